/*
 * Writes a TmxMap as TMX text that tmx_reader can read back. sheet_images derives the names of the
 * three sheet images from the tileset's name, and to_text takes them and appends each section to
 * one string: the map's properties, the tilesets, the lower and upper layer, then the events. Free
 * text such as names and values passes through attribute, which throws Glib::MarkupError on
 * invalid UTF-8, so to_text either returns a whole document or throws.
 */
#include "core/tmx_writer.h"

#include <glib.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <charconv>

#include "core/project_layout.h"

namespace tmx_writer {
namespace {

// An attribute value: the markup specials as entities, and tabs and line breaks as character
// references, which a reader must keep (raw ones in an attribute are read as spaces).
std::string attribute(const std::string& value) {
    if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) {
        throw Glib::MarkupError(Glib::MarkupError::BAD_UTF8,
                                "A map property is not valid UTF-8 and cannot be written.");
    }
    const std::string escaped = Glib::Markup::escape_text(value).raw();
    std::string out;
    out.reserve(escaped.size());
    // Runs after escape_text, which would otherwise turn the ampersand of “&#10;” into “&amp;”.
    // Going byte by byte is fine in UTF-8: the bytes of longer characters are never equal to these
    // three.
    for (char c : escaped) {
        if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else if (c == '\t')
            out += "&#9;";
        else
            out += c;
    }
    return out;
}

void append_number(std::string& out, int value) {
    // Sixteen bytes hold any 32-bit int, whose longest form, -2147483648, has 11 characters.
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_tileset(std::string& out, int first_gid, const std::string& name, int tile_count,
                    int columns, const std::string& image) {
    const std::string size = std::to_string(TmxMap::TILE_SIZE);
    out += " <tileset firstgid=\"" + std::to_string(first_gid) + "\" name=\"" + attribute(name) +
           "\" tilewidth=\"" + size + "\" tileheight=\"" + size + "\" tilecount=\"" +
           std::to_string(tile_count) + "\" columns=\"" + std::to_string(columns) + "\">\n";
    // The image size follows from the grid: 162 tiles in 6 columns make 27 rows, so 96 × 432
    // pixels. tile_count has to be a multiple of columns, as the division drops a partial row.
    out += "  <image source=\"" + attribute(image) + "\" width=\"" +
           std::to_string(columns * TmxMap::TILE_SIZE) + "\" height=\"" +
           std::to_string(tile_count / columns * TmxMap::TILE_SIZE) + "\"/>\n";
    out += " </tileset>\n";
}

// `gid(x, y)` gives the global id of each cell.
template <typename Gid>
void append_layer(std::string& out, int id, const char* name, const TileGrid& ids, Gid gid) {
    out += " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"" +
           std::to_string(ids.columns) + "\" height=\"" + std::to_string(ids.rows) + "\">\n";
    out += "  <data encoding=\"csv\">\n";
    // Room for four digits and a comma per cell. It only saves reallocations; longer numbers still
    // fit.
    out.reserve(out.size() + ids.size() * 5);
    for (int y = 0; y < ids.rows; ++y) {
        for (int x = 0; x < ids.columns; ++x) {
            append_number(out, static_cast<int>(gid(x, y)));
            // Each cell but the very last is followed by a comma, also at the end of a row: a 2 ×
            // 2 layer reads “1,2,”, then “3,4”.
            if (x + 1 < ids.columns || y + 1 < ids.rows) out += ',';
        }
        out += '\n';
    }
    out += "</data>\n";
    out += " </layer>\n";
}

void append_properties(std::string& out, const std::vector<TmxMap::Property>& properties,
                       const std::string& indent) {
    if (properties.empty()) return;
    out += indent + "<properties>\n";
    for (const TmxMap::Property& property : properties) {
        out += indent + " <property name=\"" + attribute(property.name) + "\"";
        // An empty type means a string, the default in TMX, and is left out. The reader stores
        // “string” as empty too, so both sides agree.
        if (!property.type.empty()) out += " type=\"" + property.type + "\"";
        out += " value=\"" + attribute(property.value) + "\"/>\n";
    }
    out += indent + "</properties>\n";
}

void append_events(std::string& out, const std::vector<TmxMap::Object>& events) {
    if (events.empty()) return;
    const std::string size = std::to_string(TmxMap::TILE_SIZE);
    // The reader looks for an object group of exactly this name. Its id follows the layers' 1 and
    // 2, which is why to_text announces 4 as the next layer id when there are events and 3 when
    // there are none.
    out += " <objectgroup id=\"3\" name=\"events\">\n";
    for (const TmxMap::Object& object : events) {
        out += "  <object id=\"" + std::to_string(object.id) + "\" name=\"" +
               attribute(object.name) + "\" type=\"" + attribute(object.type) + "\" x=\"" +
               std::to_string(object.x) + "\" y=\"" + std::to_string(object.y) + "\" width=\"" +
               size + "\" height=\"" + size + "\">\n";
        append_properties(out, object.properties, "   ");
        out += "  </object>\n";
    }
    out += " </objectgroup>\n";
}

}  // namespace

SheetImages sheet_images(const std::string& tileset_name) {
    std::string stem = "no-tileset";
    // Only a name that passes this check becomes part of a file name; others fall back to the
    // fixed stem. The name shown for the tilesets is returned unchanged in both cases.
    if (project_layout::is_safe_tileset_name(tileset_name)) {
        const std::string suffix = ".png";
        stem = tileset_name;
        // “forest.png” gives “forest-lower.png”. The size test keeps a name that is just “.png”
        // from shrinking to an empty stem.
        if (stem.size() > suffix.size() && stem.ends_with(suffix))
            stem.resize(stem.size() - suffix.size());
    }
    return {stem + "-lower.png", stem + "-upper.png", stem + "-terrain.png", tileset_name};
}

std::string to_text(const TmxMap& map, const SheetImages& images) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // One more than the largest object id, so that an editor can number new objects without a
    // clash: ids 4 and 9 give 10, no events give 1.
    int next_object = 1;
    for (const TmxMap::Object& object : map.events)
        next_object = std::max(next_object, object.id + 1);
    out += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(map.width) + "\" height=\"" + std::to_string(map.height) +
           "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"" +
           (map.events.empty() ? "3" : "4") + "\" nextobjectid=\"" + std::to_string(next_object) +
           "\">\n";
    append_properties(out, map.properties, " ");
    append_tileset(out, TmxMap::LOWER_FIRST_GID, images.tileset_name + " lower",
                   TmxMap::LOWER_TILE_COUNT, TmxMap::SHEET_COLUMNS, images.lower);
    append_tileset(out, TmxMap::UPPER_FIRST_GID, images.tileset_name + " upper",
                   TmxMap::UPPER_TILE_COUNT, TmxMap::SHEET_COLUMNS, images.upper);
    append_tileset(out, TmxMap::TERRAIN_FIRST_GID, images.tileset_name + " terrain",
                   TmxMap::TERRAIN_TILE_COUNT, TmxMap::TERRAIN_COLUMNS, images.terrain);
    append_layer(out, 1, "lower", map.lower,
                 [&](int x, int y) { return TmxMap::lower_gid(map.lower, x, y); });
    append_layer(out, 2, "upper", map.upper, [&](int x, int y) {
        const int32_t id = map.upper.at(x, y);
        // The reverse of the reader's tile + 1: with a first id of 163, id 8 is written as 170.
        // Ids of 0 or less become 0, the empty cell.
        return id > 0 ? id + TmxMap::UPPER_FIRST_GID - 1 : 0;
    });
    append_events(out, map.events);
    out += "</map>\n";
    return out;
}

}  // namespace tmx_writer
