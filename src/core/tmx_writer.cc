#include "core/tmx_writer.h"

#include <glib.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <charconv>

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
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_tileset(std::string& out, int first_gid, const std::string& name, int tile_count,
                    const std::string& image, int image_height) {
    const std::string size = std::to_string(TmxMap::TILE_SIZE);
    out += " <tileset firstgid=\"" + std::to_string(first_gid) + "\" name=\"" + attribute(name) +
           "\" tilewidth=\"" + size + "\" tileheight=\"" + size + "\" tilecount=\"" +
           std::to_string(tile_count) + "\" columns=\"" + std::to_string(TmxMap::SHEET_COLUMNS) +
           "\">\n";
    out += "  <image source=\"" + attribute(image) + "\" width=\"" +
           std::to_string(TmxMap::SHEET_COLUMNS * TmxMap::TILE_SIZE) + "\" height=\"" +
           std::to_string(image_height) + "\"/>\n";
    out += " </tileset>\n";
}

void append_layer(std::string& out, int id, const char* name, const TileGrid& ids, int first_gid) {
    out += " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"" +
           std::to_string(ids.columns) + "\" height=\"" + std::to_string(ids.rows) + "\">\n";
    out += "  <data encoding=\"csv\">\n";
    out.reserve(out.size() + ids.size() * 5);
    for (int y = 0; y < ids.rows; ++y) {
        for (int x = 0; x < ids.columns; ++x) {
            const int32_t id = ids.at(x, y);
            append_number(out, id > 0 ? id + first_gid - 1 : 0);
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
        if (!property.type.empty()) out += " type=\"" + property.type + "\"";
        out += " value=\"" + attribute(property.value) + "\"/>\n";
    }
    out += indent + "</properties>\n";
}

void append_events(std::string& out, const std::vector<TmxMap::Object>& events) {
    if (events.empty()) return;
    const std::string size = std::to_string(TmxMap::TILE_SIZE);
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

std::string to_text(const TmxMap& map, const SheetImages& images) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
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
                   TmxMap::LOWER_TILE_COUNT, images.lower,
                   TmxMap::LOWER_TILE_COUNT / TmxMap::SHEET_COLUMNS * TmxMap::TILE_SIZE);
    append_tileset(out, TmxMap::UPPER_FIRST_GID, images.tileset_name + " upper",
                   TmxMap::UPPER_TILE_COUNT, images.upper,
                   TmxMap::UPPER_TILE_COUNT / TmxMap::SHEET_COLUMNS * TmxMap::TILE_SIZE);
    append_layer(out, 1, "lower", map.lower, TmxMap::LOWER_FIRST_GID);
    append_layer(out, 2, "upper", map.upper, TmxMap::UPPER_FIRST_GID);
    append_events(out, map.events);
    out += "</map>\n";
    return out;
}

}  // namespace tmx_writer
