// The map file: the `map` element tree of a record, and its text.
#include <glib.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <charconv>

#include "core/map.h"

#include "core/atomic_file.h"
#include "core/map_events_file.h"
#include "core/map_events_text.h"
#include "core/map_tile_list.h"
#include "core/utils.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

namespace {

// What a map file says, before the rules of what to apply are followed.
struct MapFileValues {
    // Every default here stands for an element the file lacks: texts stay empty, numbers stay 0
    // and flags stay false. load_data tells a missing or empty text from a filled one by testing
    // for empty.
    std::string name, tileset, panorama_filename, bgm_filename, backdrop_filename;
    int32_t width = 0, height = 0, scroll_type = 0;
    bool horizontal_loop = false, horizontal_autoscroll = false;
    bool vertical_loop = false, vertical_autoscroll = false;
    int32_t horizontal_speed = 0, vertical_speed = 0;
    int32_t bgm_type = 0, backdrop_type = 0;
    int32_t teleport_type = 0, escape_type = 0, save_type = 0;
    bool teleport_allow = false, escape_allow = false, save_allow = false;
    // Views of the layer nodes' content, so the long tile lists are not copied. They hold only
    // while the element tree does, which is why load_data parses them before it returns.
    std::string_view lower, upper;
    int32_t enemy_encounter_steps = 0, save_time = 0;
    // Points into the same tree; null when the map has no events element.
    const XmlNode* events = nullptr;
};

int32_t integer(const XmlNode& node) { return int_parse(node.content); }
bool flag(const XmlNode& node) { return bool_parse(node.content); }

// Only values the group names are assigned, and unknown names are passed over. A second panorama
// element therefore overrides just the children it repeats and leaves the rest from the first.
void read_panorama(const XmlNode& group, MapFileValues& v) {
    for (const XmlNode& child : group.children()) {
        const std::string& name = child.name;
        if (name == "filename")
            v.panorama_filename = child.content;
        else if (name == "horizontal_loop")
            v.horizontal_loop = flag(child);
        else if (name == "horizontal_autoscroll")
            v.horizontal_autoscroll = flag(child);
        else if (name == "horizontal_autoscroll_speed")
            v.horizontal_speed = integer(child);
        else if (name == "vertical_loop")
            v.vertical_loop = flag(child);
        else if (name == "vertical_autoscroll")
            v.vertical_autoscroll = flag(child);
        else if (name == "vertical_autoscroll_speed")
            v.vertical_speed = integer(child);
    }
}

// Serves bgm and backdrop alike: the caller passes the two fields to fill, and each keeps its
// value when its child is absent.
void read_type_and_file(const XmlNode& group, int32_t& type, std::string& filename) {
    for (const XmlNode& child : group.children()) {
        if (child.name == "type")
            type = integer(child);
        else if (child.name == "filename")
            filename = child.content;
    }
}

void read_type_and_allow(const XmlNode& group, int32_t& type, bool& allow) {
    for (const XmlNode& child : group.children()) {
        if (child.name == "type")
            type = integer(child);
        else if (child.name == "allow")
            allow = flag(child);
    }
}

void read_layers(const XmlNode& group, MapFileValues& v) {
    for (const XmlNode& child : group.children()) {
        if (child.name == "lower")
            v.lower = child.content;
        else if (child.name == "upper")
            v.upper = child.content;
    }
}

// Collects the values in whatever order the elements come, because some rules need several of them
// at once: the layers need the size, the filenames need their type. Where a plain element is
// repeated the last one wins, which states_loadable_size follows too. Nothing is checked against a
// range here.
MapFileValues read_values(const XmlNode& data) {
    MapFileValues v;
    for (const XmlNode& child : data.children()) {
        const std::string& name = child.name;
        if (name == "name")
            v.name = child.content;
        else if (name == "width")
            v.width = integer(child);
        else if (name == "height")
            v.height = integer(child);
        else if (name == "tileset")
            v.tileset = child.content;
        else if (name == "scroll_type")
            v.scroll_type = integer(child);
        else if (name == "panorama")
            read_panorama(child, v);
        else if (name == "bgm")
            read_type_and_file(child, v.bgm_type, v.bgm_filename);
        else if (name == "backdrop")
            read_type_and_file(child, v.backdrop_type, v.backdrop_filename);
        else if (name == "teleport")
            read_type_and_allow(child, v.teleport_type, v.teleport_allow);
        else if (name == "escape")
            read_type_and_allow(child, v.escape_type, v.escape_allow);
        else if (name == "save")
            read_type_and_allow(child, v.save_type, v.save_allow);
        else if (name == "layers")
            read_layers(child, v);
        else if (name == "enemy_encounter_steps")
            v.enemy_encounter_steps = integer(child);
        else if (name == "save_time")
            v.save_time = integer(child);
        else if (name == "events")
            v.events = &child;
    }
    return v;
}

int32_t not_negative(int32_t value) { return std::max(0, value); }

// Twelve characters are enough for any int32_t: the longest, -2147483648, takes eleven. to_chars
// writes no terminating null, so the string is built from the start of the buffer up to the end
// pointer it returns.
std::string decimal(int32_t value) {
    char digits[12];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void add_type_and_allow(XmlNode& map, const char* name, int32_t type, bool allow) {
    XmlNode& group = map.add_child(name);
    group.add_child("type", decimal(type));
    group.add_child("allow", bool_to_string(allow));
}

void add_type_and_file(XmlNode& map, const char* name, int32_t type, const std::string& file) {
    XmlNode& group = map.add_child(name);
    group.add_child("type", decimal(type));
    group.add_child("filename", file);
}

std::string tile_list(const TileGrid& layer) {
    std::string list;
    map_tile_list_format(layer, list);
    return list;
}

}  // namespace

// With a null `data` the map and `mending` both stay as they were. Otherwise the rules on the
// gathered values are applied in order: the size is settled first, since the layers and the events
// are read against it. Fields whose condition is not met keep what the map already had, so loading
// does not reset them.
void Map::load_data(const XmlNode* data, map_events_file::Mending* mending) {
    if (data == nullptr) {
        g_warning("model_map:275: broken map!");
        return;
    }
    const MapFileValues v = read_values(*data);
    name_ = v.name.empty() ? "Untitled" : v.name;
    // The layers are laid out with the size the record takes, so that a size outside the range
    // a map can have never sizes an allocation.
    const bool size_ok =
        v.width >= MIN_SIZE && v.width <= MAX_SIZE && v.height >= MIN_SIZE && v.height <= MAX_SIZE;
    // Both dimensions fall back together: with a good height but a width above MAX_SIZE, the map
    // gets DEFAULT_WIDTH and DEFAULT_HEIGHT, not a mix of the file's height and a default width.
    width_ = size_ok ? v.width : DEFAULT_WIDTH;
    height_ = size_ok ? v.height : DEFAULT_HEIGHT;
    if (!v.tileset.empty()) tileset_ = v.tileset;
    scroll_type_ = not_negative(v.scroll_type);
    // The filename decides whether the map has a panorama; without one, all other panorama values
    // in the file are ignored. Below it the settings nest: autoscroll is taken only with its loop,
    // and a speed only with its autoscroll. A file with horizontal_loop false, autoscroll true and
    // speed 5 thus changes neither the autoscroll nor the speed.
    if (!v.panorama_filename.empty()) {
        panorama_use_ = true;
        panorama_filename_ = v.panorama_filename;
        panorama_horizontal_loop_ = v.horizontal_loop;
        if (v.horizontal_loop) {
            panorama_horizontal_autoscroll_ = v.horizontal_autoscroll;
            if (v.horizontal_autoscroll) panorama_horizontal_autoscroll_speed_ = v.horizontal_speed;
        }
        panorama_vertical_loop_ = v.vertical_loop;
        if (v.vertical_loop) {
            panorama_vertical_autoscroll_ = v.vertical_autoscroll;
            if (v.vertical_autoscroll) panorama_vertical_autoscroll_speed_ = v.vertical_speed;
        }
    }
    // A negative type is stored as 0. The filename or allow flag that goes with a type is taken
    // only for type 2; for a type of 1 the file may hold a filename, but it is not applied.
    bgm_type_ = not_negative(v.bgm_type);
    if (v.bgm_type == 2) bgm_filename_ = v.bgm_filename;
    backdrop_type_ = not_negative(v.backdrop_type);
    if (v.backdrop_type == 2) backdrop_filename_ = v.backdrop_filename;
    teleport_type_ = not_negative(v.teleport_type);
    if (v.teleport_type == 2) teleport_allow_ = v.teleport_allow;
    escape_type_ = not_negative(v.escape_type);
    if (v.escape_type == 2) escape_allow_ = v.escape_allow;
    save_type_ = not_negative(v.save_type);
    if (v.save_type == 2) save_allow_ = v.save_allow;
    // Uses the settled height_ and width_, never the raw values from the file, and in the order
    // rows, then columns.
    lower_layer_ = map_tile_list_parse(v.lower, height_, width_);
    upper_layer_ = map_tile_list_parse(v.upper, height_, width_);
    enemy_encounter_steps_ = not_negative(v.enemy_encounter_steps);
    save_time_ = not_negative(v.save_time);
    // Cleared before the events are read, so that a map without an events element does not hand
    // back what an earlier load reported.
    if (mending) *mending = {};
    events_ = v.events ? map_events_file::read(*v.events, width_, height_, mending)
                       : std::vector<MapEvent>{};
}

// Tells beforehand whether load_data would keep the size the element states instead of replacing
// it, without building a map.
bool Map::states_loadable_size(const XmlNode& data) {
    // The last element of each name counts, as in load_data.
    const XmlNode* width = nullptr;
    const XmlNode* height = nullptr;
    for (const XmlNode& child : data.children()) {
        if (child.name == "width")
            width = &child;
        else if (child.name == "height")
            height = &child;
    }
    // Stating no size at all is accepted, and load_data then uses its defaults. Stating only one
    // of the two is refused, since in_range is false for a null node.
    if (width == nullptr && height == nullptr) return true;
    const auto in_range = [](const XmlNode* node) {
        return node != nullptr && integer(*node) >= MIN_SIZE && integer(*node) <= MAX_SIZE;
    };
    return in_range(width) && in_range(height);
}

std::unique_ptr<XmlNode> Map::save_data() const { return save_tree(true); }

// Builds the children in the order the file has them, which write_text depends on: lower comes
// before upper, and without events save_time is last, so the events can be put straight before the
// closing tag. With `with_layers` false both layer elements are still added, but empty, to mark
// where the tile lists go.
std::unique_ptr<XmlNode> Map::save_tree(bool with_events, bool with_layers) const {
    auto map = std::make_unique<XmlNode>("map");
    map->add_child("name", name_);
    map->add_child("width", decimal(width_));
    map->add_child("height", decimal(height_));
    map->add_child("tileset", tileset_);
    map->add_child("scroll_type", decimal(scroll_type_));
    XmlNode& panorama = map->add_child("panorama");
    panorama.add_child("filename", panorama_filename_);
    panorama.add_child("horizontal_loop", bool_to_string(panorama_horizontal_loop_));
    panorama.add_child("horizontal_autoscroll", bool_to_string(panorama_horizontal_autoscroll_));
    panorama.add_child("horizontal_autoscroll_speed",
                       decimal(panorama_horizontal_autoscroll_speed_));
    panorama.add_child("vertical_loop", bool_to_string(panorama_vertical_loop_));
    panorama.add_child("vertical_autoscroll", bool_to_string(panorama_vertical_autoscroll_));
    panorama.add_child("vertical_autoscroll_speed", decimal(panorama_vertical_autoscroll_speed_));
    add_type_and_file(*map, "bgm", bgm_type_, bgm_filename_);
    add_type_and_file(*map, "backdrop", backdrop_type_, backdrop_filename_);
    add_type_and_allow(*map, "teleport", teleport_type_, teleport_allow_);
    add_type_and_allow(*map, "escape", escape_type_, escape_allow_);
    add_type_and_allow(*map, "save", save_type_, save_allow_);
    XmlNode& layers = map->add_child("layers");
    layers.add_child("lower", with_layers ? tile_list(lower_layer_) : std::string());
    layers.add_child("upper", with_layers ? tile_list(upper_layer_) : std::string());
    map->add_child("enemy_encounter_steps", decimal(enemy_encounter_steps_));
    map->add_child("save_time", decimal(save_time_));
    if (!with_events) return map;
    // No events element is added when to_node gives none.
    if (auto events = map_events_file::to_node(events_)) map->add_child(std::move(events));
    return map;
}

// When the reader ends up without a root, load_data leaves the map unchanged and the result is
// false.
bool Map::load_from_text(std::string_view text) {
    XmlReader reader;
    reader.parse_text(text);
    load_data(reader.get_root());
    return reader.get_root() != nullptr;
}

bool Map::load_from_file(const std::string& path) {
    XmlReader reader;
    reader.parse_file(path);
    load_data(reader.get_root());
    return reader.get_root() != nullptr;
}

// The whole text in memory, by way of the same write_text that serves other outputs, so the two
// cannot differ.
std::string Map::save_to_text() const {
    std::string text;
    // The usual size: tile numbers of a few digits, events of a page or two.
    text.reserve(4096 + lower_layer_.cells.size() * 8 + events_.size() * 384);
    write_text(atomic_file::Append([&text](std::string_view piece) { text.append(piece); }));
    return text;
}

namespace {

// Gathers the small pieces of a file being written into large ones for `append`.
class Pieces {
  public:
    // Keeps a reference to `append`, which must outlive this object. There is no flush on
    // destruction: the owner has to call flush() or the last pieces are lost.
    explicit Pieces(const atomic_file::Append& append) : append_(append) { buffer_.reserve(SIZE); }
    // Order is kept by flushing before a piece that would not fit. With 200000 bytes held and
    // 100000 arriving, the sum passes 262144, so the 200000 go out and the new piece starts the
    // buffer. A piece of SIZE or more skips the buffer, which is empty by then.
    void add(std::string_view piece) {
        if (buffer_.size() + piece.size() > SIZE) flush();
        if (piece.size() >= SIZE)
            append_(piece);
        else
            buffer_.append(piece);
    }
    void flush() {
        if (!buffer_.empty()) append_(buffer_);
        buffer_.clear();
    }

  private:
    static constexpr size_t SIZE = 256 * 1024;
    const atomic_file::Append& append_;
    std::string buffer_;
};

// Cut off the end of the tree's text and written last, so that the events land inside the map
// element.
constexpr std::string_view MAP_END = "</map>\n";

// The empty element the tree holds for a layer, and the tags around its tile list.
struct LayerTags {
    // `empty` has to match the writer's form of an element without content to the character, space
    // included, as write_text searches the tree's text for it.
    std::string name, empty, open, close;
    explicit LayerTags(const std::string& layer)
        : name(layer),
          empty("<" + layer + " />"),
          open("<" + layer + ">"),
          close("</" + layer + ">") {}
};

}  // namespace

void Map::write_text(const atomic_file::Append& append) const {
    // Many events are written on threads of their own while this one writes the rest, which
    // is given to `append` first: the file's start is on its way while they are being written.
    // The events are written straight as text, not as an element tree, which would cost many
    // times the tiles; the text is the same either way.
    map_events_text::SectionWriting events(events_);
    // So are the layers' tile lists, the bulk of the file: each in place of the empty element
    // the tree holds for it (no other text of the tree can hold a "<", which is escaped).
    const std::string tree = XmlWriter::to_text(*save_tree(false, false));
    const std::pair<LayerTags, const TileGrid*> layers[] = {{LayerTags("lower"), &lower_layer_},
                                                            {LayerTags("upper"), &upper_layer_}};
    // Where the file can be written out of order, the events go to their place as each piece
    // is written, while the tiles are still being written: the tiles' length is known first.
    const bool placed = !events_.empty() && append.can_place();
    // Starts as the place of the closing tag in the tree's text, then grows by what each filled
    // layer adds. A lower list of 300 characters swaps the 9 of its empty element for 7 + 300 + 8,
    // moving the events on by 306. Layers without cells keep their empty element and add nothing.
    size_t events_at = tree.size() - MAP_END.size();
    if (placed) {
        for (const auto& [tags, layer] : layers)
            if (!layer->cells.empty())
                events_at += tags.open.size() + map_tile_list_length(*layer) + tags.close.size() -
                             tags.empty.size();
        // Has to come before finish(). The callback can run on a writer's thread while this one
        // appends the tiles, and it refers to `append`, which outlives `events`.
        events.place_at(events_at, [&append](size_t offset, std::string&& text) {
            append.place(offset, std::move(text));
        });
    }
    // The part of the tree's text not yet written. It is a view that shrinks from the front as the
    // loop passes each layer, so each search starts after the layer before.
    std::string_view rest(tree);
    Pieces out(append);
    for (const auto& [tags, layer] : layers) {
        const size_t at = rest.find(tags.empty);
        // The tree holds both, in this order; should it ever not, nothing is written.
        if (at == std::string_view::npos)
            throw Glib::MarkupError(Glib::MarkupError::INVALID_CONTENT,
                                    "The map has no " + tags.name +
                                        " layer to write, so the document was not written.");
        out.add(rest.substr(0, at));
        rest.remove_prefix(at + tags.empty.size());
        if (layer->cells.empty()) {
            out.add(tags.empty);
            continue;
        }
        // The characters given out here must be as many as the sum for events_at counted, or
        // placed events would not meet the end of the tiles.
        out.add(tags.open);
        map_tile_list_write(*layer, [&out](std::string_view run) { out.add(run); });
        out.add(tags.close);
    }
    // Nothing goes between the tree's text and its closing tag, so the remainder is written whole,
    // closing tag included.
    if (events_.empty()) {
        out.add(rest);
        out.flush();
        return;
    }
    out.add(rest.substr(0, rest.size() - MAP_END.size()));
    // Needed before finish(), which gives its pieces to `append` directly: text still in the
    // buffer would otherwise come out after the events.
    out.flush();
    // When the events are placed, this waits until the last of them is, and neither function given
    // here is used for them. The returned length is what locates the closing tag.
    const size_t length =
        events.finish([&append](std::string_view text) { append(text); },
                      [&append](std::string&& text) { append.take(std::move(text)); });
    // Placed events do not pass through the appending call, so the closing tag is placed too, by
    // its own offset: events starting at 5000 and 1200 long put it at 6200.
    if (placed)
        append.place(events_at + length, std::string(MAP_END));
    else
        append(MAP_END);
}

// The text is complete before replace() is called, so an exception while writing it, such as for a
// name that is not UTF-8, comes before the file at `path` is touched.
void Map::save_to_file(const std::string& path) const {
    atomic_file::replace(path, save_to_text());
}
