/*
 * Converts a map record to its TMX form and back, and finds tile ids that lie outside their
 * layer's sheet. The table in fields() ties a property name to a getter and a setter of Map;
 * from_map walks it to write and apply_to walks it to check and set, so one entry serves both
 * directions. apply_to validates the size, layers, properties and events before its first change
 * to the map. lower_gid stands apart from that path and works out the global id for drawing one
 * lower cell.
 */
#include "core/tmx_map.h"

#include <charconv>
#include <cstdint>
#include <functional>

#include "core/autotile.h"
#include "core/file_limits.h"
#include "core/map.h"
#include "core/tmx_events.h"
#include "core/utils.h"

namespace {

// Decides the property's type attribute and which values check() lets through.
enum class Kind { TEXT, INTEGER, FLAG };

// One field of the map record that travels as a property.
struct Field {
    const char* name;
    Kind kind;
    // Both functions deal in text whatever the field's type, so that one loop can handle the whole
    // table.
    std::function<std::string(const Map&)> get;
    // Expects a value that check() has accepted; it does no checking and has no way to report a
    // failure.
    std::function<void(Map&, const std::string&)> set;
};

// Get and Set are pointers to members of Map. Deducing their types lets one helper serve getters
// and setters whose return and parameter types differ in detail.
template <typename Get, typename Set>
Field text(const char* name, Get get, Set set) {
    return {name, Kind::TEXT, [get](const Map& m) { return (m.*get)(); },
            [set](Map& m, const std::string& v) { (m.*set)(v); }};
}

// The value has passed is_whole_number() by the time the setter runs, so int_parse gets a plain
// number within 32 bits.
template <typename Get, typename Set>
Field integer(const char* name, Get get, Set set) {
    return {name, Kind::INTEGER, [get](const Map& m) { return std::to_string((m.*get)()); },
            [set](Map& m, const std::string& v) { (m.*set)(int_parse(v)); }};
}

// Anything but "true" would set false; check() makes sure that the only other word arriving here
// is "false".
template <typename Get, typename Set>
Field flag(const char* name, Get get, Set set) {
    return {name, Kind::FLAG, [get](const Map& m) { return bool_to_string((m.*get)()); },
            [set](Map& m, const std::string& v) { (m.*set)(v == "true"); }};
}

// Every field of the record except the size and the layers, which TMX carries itself, and
// panorama_use, which the map file does not store (loading derives it from the file name).
const std::vector<Field>& fields() {
    // Built on the first call and unchanged afterwards, so apply_to may keep pointers to its
    // entries. Its order is the order in which properties are written, checked and set.
    static const std::vector<Field> table = {
        text("name", &Map::get_name, &Map::set_name),
        text("tileset", &Map::get_tileset, &Map::set_tileset),
        integer("scroll_type", &Map::get_scroll_type, &Map::set_scroll_type),
        text("panorama_filename", &Map::get_panorama_filename, &Map::set_panorama_filename),
        flag("panorama_horizontal_loop", &Map::get_panorama_horizontal_loop,
             &Map::set_panorama_horizontal_loop),
        flag("panorama_horizontal_autoscroll", &Map::get_panorama_horizontal_autoscroll,
             &Map::set_panorama_horizontal_autoscroll),
        integer("panorama_horizontal_autoscroll_speed",
                &Map::get_panorama_horizontal_autoscroll_speed,
                &Map::set_panorama_horizontal_autoscroll_speed),
        flag("panorama_vertical_loop", &Map::get_panorama_vertical_loop,
             &Map::set_panorama_vertical_loop),
        flag("panorama_vertical_autoscroll", &Map::get_panorama_vertical_autoscroll,
             &Map::set_panorama_vertical_autoscroll),
        integer("panorama_vertical_autoscroll_speed", &Map::get_panorama_vertical_autoscroll_speed,
                &Map::set_panorama_vertical_autoscroll_speed),
        integer("bgm_type", &Map::get_bgm_type, &Map::set_bgm_type),
        text("bgm_filename", &Map::get_bgm_filename, &Map::set_bgm_filename),
        integer("backdrop_type", &Map::get_backdrop_type, &Map::set_backdrop_type),
        text("backdrop_filename", &Map::get_backdrop_filename, &Map::set_backdrop_filename),
        integer("teleport_type", &Map::get_teleport_type, &Map::set_teleport_type),
        flag("teleport_allow", &Map::get_teleport_allow, &Map::set_teleport_allow),
        integer("escape_type", &Map::get_escape_type, &Map::set_escape_type),
        flag("escape_allow", &Map::get_escape_allow, &Map::set_escape_allow),
        integer("save_type", &Map::get_save_type, &Map::set_save_type),
        flag("save_allow", &Map::get_save_allow, &Map::set_save_allow),
        integer("enemy_encounter_steps", &Map::get_enemy_encounter_steps,
                &Map::set_enemy_encounter_steps),
        integer("save_time", &Map::get_save_time, &Map::set_save_time),
    };
    return table;
}

const char* type_name(Kind kind) {
    switch (kind) {
        case Kind::INTEGER:
            return "int";
        case Kind::FLAG:
            return "bool";
        case Kind::TEXT:
            break;
    }
    return "";
}

// A whole number in the record's 32-bit range, written plainly: an optional minus and digits.
bool is_whole_number(const std::string& value) {
    // The type of this variable sets the range: 2147483648 fails through ec, while "5 " parses but
    // fails because ptr stops before the end.
    int32_t parsed = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, parsed);
    return ec == std::errc() && ptr == end && !value.empty();
}

// Returns "" for an acceptable value. The length is tested first and for every kind, and that
// message gives the size alone, so an overlong value is never quoted back.
std::string check(const Field& field, const std::string& value) {
    const std::string quoted = std::string("The map property “") + field.name + "”";
    if (value.size() > file_limits::TEXT_FIELD) {
        return quoted + " is " + std::to_string(value.size()) + " bytes long; at most " +
               std::to_string(file_limits::TEXT_FIELD) + " are taken.";
    }
    if (field.kind == Kind::INTEGER && !is_whole_number(value))
        return quoted + " is “" + value + "”, which is not a whole number.";
    if (field.kind == Kind::FLAG && value != "true" && value != "false")
        return quoted + " is “" + value + "”; it must be “true” or “false”.";
    return {};
}

}  // namespace

// The header spells these counts out as numbers. If autotile gains a look or a terrain, the build
// stops here instead of lower_gid pointing at the wrong tiles.
static_assert(TmxMap::TERRAIN_COLUMNS == autotile::LOOK_COUNT &&
              TmxMap::TERRAIN_TILE_COUNT == autotile::LOOK_COUNT * autotile::TERRAIN_COUNT);

uint32_t TmxMap::lower_gid(const TileGrid& lower, int x, int y) {
    const int32_t id = lower.at(x, y);
    // A negative id is treated like an empty cell, which also keeps the casts below from wrapping
    // around.
    if (id <= 0) return 0;
    const int terrain = autotile::terrain_index(id);
    if (terrain < 0) return static_cast<uint32_t>(id + LOWER_FIRST_GID - 1);
    // Rows are terrains and columns are looks: terrain index 2 with look 5 gives 307 + 2 * 47 + 5
    // = 406. The look depends on the cells around (x, y), so a change to a neighbour can change
    // this id too.
    return static_cast<uint32_t>(TERRAIN_FIRST_GID + terrain * TERRAIN_COLUMNS +
                                 autotile::look_index(autotile::neighbours(lower, x, y)));
}

// The layers are taken with the record's own tile ids, not global ones. Every field in the table
// is written, even when it holds a default.
TmxMap TmxMap::from_map(const Map& map) {
    TmxMap tmx;
    tmx.width = map.get_width();
    tmx.height = map.get_height();
    tmx.lower = map.get_lower_layer();
    tmx.upper = map.get_upper_layer();
    for (const Field& field : fields())
        tmx.properties.push_back({field.name, type_name(field.kind), field.get(map)});
    tmx.events = tmx_events::to_objects(map.get_events());
    return tmx;
}

std::string TmxMap::apply_to(Map& map) const {
    // Comes first because the grid below allocates width × height cells; past this point both
    // sides are within the map's limits.
    if (width < Map::MIN_SIZE || width > Map::MAX_SIZE || height < Map::MIN_SIZE ||
        height > Map::MAX_SIZE) {
        return "The map is " + std::to_string(width) + " × " + std::to_string(height) +
               " tiles; a map has from " + std::to_string(Map::MIN_SIZE) + " to " +
               std::to_string(Map::MAX_SIZE) + " tiles a side.";
    }
    // TileGrid takes rows before columns, hence height before width.
    const TileGrid shape(height, width);
    if (lower.rows != shape.rows || lower.columns != shape.columns || upper.rows != shape.rows ||
        upper.columns != shape.columns) {
        return "The layers do not have the map's size.";
    }
    // Checked in full before anything is set, so that a refusal leaves the record as it was.
    std::vector<std::pair<const Field*, const std::string*>> taken;
    // Walks the table, not the properties, so unknown names are never looked at, and with several
    // bad values the one earliest in the table is reported.
    for (const Field& field : fields()) {
        const Property* found = nullptr;
        // A later property of the same name wins, as a later element does in the map file.
        for (const Property& property : properties)
            if (property.name == field.name) found = &property;
        if (!found) continue;
        if (std::string problem = check(field, found->value); !problem.empty()) return problem;
        // Both pointers stay valid until the setters run, as neither the table nor this object's
        // properties change in between.
        taken.emplace_back(&field, &found->value);
    }
    // Read into a local list because from_objects can fail after some events have been read; the
    // map must not see those.
    std::vector<MapEvent> read_events;
    if (std::string problem; !tmx_events::from_objects(events, width, height, read_events, problem))
        return problem;
    map.set_size(width, height);
    // The map's former events are dropped, so the events read replace them and are not merged with
    // them.
    map.clear_events();
    for (MapEvent& event : read_events) map.put_event(std::move(event));
    map.set_lower_layer(lower);
    map.set_upper_layer(upper);
    for (const auto& [field, value] : taken) field->set(map, *value);
    // Has to follow the setters, since the file name may just have changed. When no property gave
    // one, the name the map already had decides.
    map.set_panorama_use(!map.get_panorama_filename().empty());
    return {};
}

namespace {

// Adds the cells of `ids` beyond 1 ... tile_count to `stray`, naming the first when none was named.
void add_stray_tiles(const TileGrid& ids, const char* layer, int tile_count,
                     TmxMap::StrayTiles& stray) {
    for (int y = 0; y < ids.rows; ++y) {
        for (int x = 0; x < ids.columns; ++x) {
            const int32_t id = ids.at(x, y);
            // 0 is an empty cell and passes, as does the last tile: in the upper layer 144 is
            // accepted, while 145 and negative ids are stray.
            if (id >= 0 && id <= tile_count) continue;
            ++stray.count;
            // Counting goes on after the first stray cell; just the wording is done once.
            if (!stray.first.empty()) continue;
            stray.first = std::string("The ") + layer + " layer holds the tile id " +
                          std::to_string(id) + " at cell (" + std::to_string(x) + ", " +
                          std::to_string(y) + "), which names no tile of its sheet (1 to " +
                          std::to_string(tile_count) + ").";
        }
    }
}

}  // namespace

// Both passes share one result, so the counts add up and a text set by the lower layer is kept
// through the upper one.
TmxMap::StrayTiles TmxMap::stray_tiles(const TileGrid& lower, const TileGrid& upper) {
    StrayTiles stray;
    add_stray_tiles(lower, "lower", LOWER_TILE_COUNT, stray);
    add_stray_tiles(upper, "upper", UPPER_TILE_COUNT, stray);
    return stray;
}

// Scans both layers to the end and drops the count; a caller that needs both should call
// stray_tiles once.
std::string TmxMap::tile_problem() const { return stray_tiles(lower, upper).first; }
