/*
 * Turns the text of a TMX document into a TmxMap, or into one message saying why it cannot be
 * used. read_file loads the text and hands it to read_text, which runs a TmxParser over it. The
 * parser tracks the open elements on a stack and, with a few flags, picks the handler for each new
 * one; the handlers collect tilesets, raw tile ids, properties and objects. When the whole
 * document has been parsed, finish picks the lower and upper layer and translate turns global ids
 * into the editor's ids, so tilesets and layers may stand in any order.
 */
#include "core/tmx_reader.h"

#include <glibmm/fileutils.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/autotile.h"
#include "core/bounded_file.h"
#include "core/file_limits.h"
#include "core/map.h"
#include "core/tmx_layer_data.h"
#include "core/utils.h"

namespace tmx_reader {
namespace {

constexpr uint32_t FLIP_FLAGS = 0xF0000000u;  // horizontal, vertical, diagonal, hexagonal turn
constexpr size_t MAX_DEPTH = 64;              // TMX nests a handful of levels; groups a few more

// The sheet a tileset stands for, judged in start_tileset by its shape alone. OTHER is a tileset
// of another shape: it may stay in the map as long as no cell uses it, because translate refuses
// its tiles on both layers.
enum class Sheet { LOWER, UPPER, TERRAIN, OTHER };

struct TilesetInfo {
    std::string name;
    // The tileset covers the global ids from first_gid up to, but not including, first_gid +
    // tile_count. start_tileset refuses a first id below 1, which leaves 0 free for the empty
    // cell.
    uint32_t first_gid = 0;
    int tile_count = 0;
    Sheet sheet = Sheet::OTHER;
};

struct LayerInfo {
    std::string name;
    // Global ids row by row from the top left, still with their flip bits; 0 is an empty cell.
    std::vector<uint32_t> gids;
};

std::string quoted(const std::string& text) { return "“" + text + "”"; }
std::string sheet_name(Sheet sheet) {
    return sheet == Sheet::LOWER ? "lower" : sheet == Sheet::UPPER ? "upper" : "terrain";
}
// Column and row, counted from 0, of a cell for messages: index 45 in a map 20 tiles wide gives
// “(5, 2)”.
std::string cell(size_t index, int width) {
    return "(" + std::to_string(index % static_cast<size_t>(width)) + ", " +
           std::to_string(index / static_cast<size_t>(width)) + ")";
}

// Builds what the document says while the markup parser walks it. A problem is thrown as a
// MarkupError, which stops the parser; `refusal` then holds the message for the user.
class TmxParser : public Glib::Markup::Parser {
  public:
    std::string refusal;
    bool have_map = false;
    int width = 0;
    int height = 0;
    std::vector<TilesetInfo> tilesets;
    std::vector<LayerInfo> layers;
    std::vector<TmxMap::Property> properties;
    std::vector<TmxMap::Object> objects;

  private:
    // The message is stored before the throw because read_text tells its own refusals from the
    // markup parser's syntax errors by whether `refusal` is empty.
    [[noreturn]] void refuse(std::string message) {
        refusal = std::move(message);
        throw Glib::MarkupError(Glib::MarkupError::INVALID_CONTENT, refusal);
    }

    static const Glib::ustring* find(const AttributeMap& attributes, const char* name) {
        auto it = attributes.find(name);
        return it == attributes.end() ? nullptr : &it->second;
    }

    // A whole number written as plain decimal digits; `required` refuses a missing one, else
    // `fallback` is taken.
    int number(const AttributeMap& attributes, const char* element, const char* name, bool required,
               int fallback = 0) {
        const Glib::ustring* value = find(attributes, name);
        if (!value) {
            if (required)
                refuse(std::string("The <") + element + "> element has no " + name + " attribute.");
            return fallback;
        }
        const std::string& text = value->raw();
        int parsed = 0;
        // from_chars takes no leading blank or plus sign and reports a value too large for int.
        // Comparing ptr with the end of the text refuses trailing characters too: “16.5” stops at
        // the point and is turned down.
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || parsed < 0)
            refuse(std::string("The ") + name + " of the <" + element + "> element is " +
                   quoted(text) + ", not a whole number.");
        return parsed;
    }

    // True when exactly `levels` elements are open and the outermost is <map>. on_start_element
    // asks before it pushes the new element, so 1 means a direct child of <map> and 2 a
    // grandchild.
    bool inside_map_only(size_t levels) const {
        return stack_.size() == levels && !stack_.empty() && stack_.front() == "map";
    }

    void on_start_element(Glib::Markup::ParseContext&, const Glib::ustring& element_name,
                          const AttributeMap& attributes) override {
        // The new name is pushed only at the end, so in each test below stack_ holds just the
        // ancestors of the element. The empty-stack case must stay first: later branches call
        // stack_.back(). An element that matches no branch is pushed and otherwise ignored.
        const std::string& name = element_name.raw();
        if (stack_.size() >= MAX_DEPTH) refuse("The TMX document is nested too deeply.");
        if (stack_.empty()) {
            if (name != "map")
                refuse("The document is not a TMX map: its top element is <" + name + ">.");
            start_map(attributes);
        } else if (inside_map_only(1) && name == "properties") {
            in_map_properties_ = true;
        } else if (in_map_properties_ && stack_.size() == 2 && name == "property") {
            start_property(attributes);
        } else if (inside_map_only(1) && name == "objectgroup") {
            const Glib::ustring* group = find(attributes, "name");
            // Only the object group named “events” counts. The flag is assigned rather than just
            // set, so a group with another name, or none, leaves its objects unread.
            in_events_ = group && group->raw() == "events";
        } else if (in_events_ && stack_.size() == 2 && name == "object") {
            start_object(attributes);
        } else if (object_ && stack_.size() == 3 && name == "properties") {
            in_object_properties_ = true;
        } else if (in_object_properties_ && stack_.size() == 4 && name == "property") {
            start_object_property(attributes);
        } else if (inside_map_only(1) && name == "tileset") {
            start_tileset(attributes);
        } else if (inside_map_only(2) && stack_.back() == "tileset" && name == "image") {
            // start_tileset has run for the enclosing element by now, so tilesets.back() is the
            // tileset that this image belongs to.
            check_image(attributes);
        } else if (name == "layer" && in_layer_container()) {
            start_layer(attributes);
        } else if (name == "data" && stack_.back() == "layer" && in_layer_) {
            start_data(attributes);
        } else if (in_data_ && stack_.back() == "data") {
            if (name == "chunk") refuse("The map is an infinite map, made of chunks.");
            // <tile> elements carry the cells only when <data> names no encoding; with CSV or
            // base64 the cells come from the text, and finish_data decodes them.
            if (name == "tile" && encoding_.empty()) add_tile_element(attributes);
        }
        stack_.push_back(name);
    }

    void on_end_element(Glib::Markup::ParseContext&, const Glib::ustring& element_name) override {
        const std::string& name = element_name.raw();
        // Popping first makes the stack as deep as it was when this element started, so the sizes
        // compared below match those used in on_start_element and those saved in data_depth_ and
        // layer_depth_.
        stack_.pop_back();
        if (name == "properties" && stack_.size() == 1) in_map_properties_ = false;
        if (name == "property") property_ = nullptr;
        if (name == "objectgroup" && stack_.size() == 1) in_events_ = false;
        if (name == "object" && stack_.size() == 2) object_ = nullptr;
        if (name == "properties" && stack_.size() == 3) in_object_properties_ = false;
        // An element inside <data> ends one level deeper than data_depth_, so only </data> itself
        // gets here. finish_layer follows at </layer>, when the cells have been decoded and
        // counted.
        if (in_data_ && stack_.size() == data_depth_) finish_data();
        if (in_layer_ && stack_.size() == layer_depth_) finish_layer();
    }

    void on_text(Glib::Markup::ParseContext&, const Glib::ustring& text) override {
        if (stack_.empty()) return;
        if (in_data_ && stack_.back() == "data") {
            // The parser may deliver one run of text in several pieces, so the text is appended
            // here and decoded only at </data>.
            data_text_ += text.raw();
        } else if (property_ && stack_.back() == "property") {
            // A string with line breaks is written as the property's text.
            property_->value += text.raw();
        }
    }

    bool in_layer_container() const {
        if (stack_.empty() || stack_.front() != "map") return false;
        // Tile layers may sit directly in <map> or in groups nested to some depth: map/group/group
        // passes, map/objectgroup does not. With only <map> open the range is empty and all_of is
        // true.
        return std::all_of(stack_.begin() + 1, stack_.end(),
                           [](const std::string& name) { return name == "group"; });
    }

    void start_map(const AttributeMap& attributes) {
        have_map = true;
        // A missing orientation or infinite attribute is accepted as orthogonal and fixed in size;
        // only a different value that is written out is refused.
        if (const Glib::ustring* orientation = find(attributes, "orientation");
            orientation && orientation->raw() != "orthogonal") {
            refuse("The map is " + quoted(orientation->raw()) +
                   "; only orthogonal maps can be imported.");
        }
        if (const Glib::ustring* infinite = find(attributes, "infinite");
            infinite && infinite->raw() != "0") {
            refuse("The map is an infinite map; only maps of a fixed size can be imported.");
        }
        const int tile_width = number(attributes, "map", "tilewidth", true);
        const int tile_height = number(attributes, "map", "tileheight", true);
        if (tile_width != TmxMap::TILE_SIZE || tile_height != TmxMap::TILE_SIZE) {
            refuse("The map's tiles are " + std::to_string(tile_width) + " × " +
                   std::to_string(tile_height) + " pixels; only 16 × 16 pixel tiles can be " +
                   "imported.");
        }
        width = number(attributes, "map", "width", true);
        height = number(attributes, "map", "height", true);
        // The handlers for layers rely on this range: cell_count multiplies the two sides and
        // start_data reserves memory for that many ids. As <map> is the top element, the check
        // comes before any layer is read.
        if (width < Map::MIN_SIZE || width > Map::MAX_SIZE || height < Map::MIN_SIZE ||
            height > Map::MAX_SIZE) {
            refuse("The map is " + std::to_string(width) + " × " + std::to_string(height) +
                   " tiles; a map has from " + std::to_string(Map::MIN_SIZE) + " to " +
                   std::to_string(Map::MAX_SIZE) + " tiles a side.");
        }
    }

    void start_property(const AttributeMap& attributes) {
        add_property(attributes, properties, "A map property has no name.");
    }

    void add_property(const AttributeMap& attributes, std::vector<TmxMap::Property>& into,
                      const char* nameless) {
        const Glib::ustring* name = find(attributes, "name");
        if (!name) refuse(nameless);
        const Glib::ustring* type = find(attributes, "type");
        const Glib::ustring* value = find(attributes, "value");
        std::string kind = type ? type->raw() : std::string();
        // “string” and a missing type are both stored as an empty type, so the two spellings give
        // equal properties.
        if (kind == "string") kind.clear();
        into.push_back({name->raw(), kind, value ? value->raw() : std::string()});
        // Without a value attribute the value is the element's text, which on_text appends through
        // this pointer. It stays valid because property elements are accepted at one fixed depth,
        // so nothing is pushed onto the same vector before </property> clears it.
        property_ = value ? nullptr : &into.back();
    }

    // A position in pixels: Tiled may write fractions.
    int pixels(const AttributeMap& attributes, const char* name) {
        const Glib::ustring* value = find(attributes, name);
        if (!value) return 0;
        const std::string& text = value->raw();
        char* end = nullptr;
        // g_ascii_strtod reads a decimal point whatever the user's locale is; strtod would expect
        // a comma in some of them.
        const double parsed = g_ascii_strtod(text.c_str(), &end);
        // The range test is written as a negation so that NaN, which fails every comparison, is
        // refused as well. The limits also keep the cast to int below within its range.
        if (end == text.c_str() || *end != '\0' || !(parsed > -1e9 && parsed < 1e9))
            refuse(std::string("The ") + name + " of an event object is " + quoted(text) +
                   ", not a number.");
        // Rounds down, also left of and above the map's origin: 31.5 becomes 31 and -0.5 becomes
        // -1, where a plain cast would give 0.
        return static_cast<int>(std::floor(parsed));
    }

    void start_object(const AttributeMap& attributes) {
        TmxMap::Object object;
        object.id = number(attributes, "object", "id", true);
        const Glib::ustring* name = find(attributes, "name");
        if (name) object.name = name->raw();
        // Tiled 1.8 writes the type as "type", later versions as "class".
        const Glib::ustring* type = find(attributes, "type");
        if (!type) type = find(attributes, "class");
        if (type) object.type = type->raw();
        object.x = pixels(attributes, "x");
        object.y = pixels(attributes, "y");
        objects.push_back(std::move(object));
        // Properties that follow are added through this pointer. An <object> is accepted only
        // directly in the group, so `objects` cannot grow, and move its elements, before </object>
        // resets the pointer.
        object_ = &objects.back();
    }

    void start_object_property(const AttributeMap& attributes) {
        add_property(attributes, object_->properties, "A property of an event object has no name.");
    }

    void start_tileset(const AttributeMap& attributes) {
        const Glib::ustring* name = find(attributes, "name");
        TilesetInfo info;
        info.name = name ? name->raw() : std::string();
        // Tested before the required attributes: an external tileset keeps its tile count and
        // columns in its own file, so the user would otherwise be told of a missing attribute
        // instead of the real reason.
        if (const Glib::ustring* source = find(attributes, "source")) {
            refuse("The map uses the external tileset " + quoted(source->raw()) +
                   "; embed its tilesets in the map before importing it.");
        }
        const int first_gid = number(attributes, "tileset", "firstgid", true);
        if (first_gid < 1) refuse("The tileset " + quoted(info.name) + " has a first id of 0.");
        info.first_gid = static_cast<uint32_t>(first_gid);
        const int tile_width = number(attributes, "tileset", "tilewidth", false, 16);
        const int tile_height = number(attributes, "tileset", "tileheight", false, 16);
        const int spacing = number(attributes, "tileset", "spacing", false, 0);
        const int margin = number(attributes, "tileset", "margin", false, 0);
        info.tile_count = number(attributes, "tileset", "tilecount", true);
        const int columns = number(attributes, "tileset", "columns", true);
        // The sheet is recognised by its grid and tile count, not by its name, so renaming a
        // tileset does no harm. Tile size, spacing and margin have defaults that fit the sheets
        // when the attributes are missing.
        const bool sheet_grid = tile_width == TmxMap::TILE_SIZE &&
                                tile_height == TmxMap::TILE_SIZE && spacing == 0 && margin == 0;
        const bool six = sheet_grid && columns == TmxMap::SHEET_COLUMNS;
        if (six && info.tile_count == TmxMap::LOWER_TILE_COUNT) info.sheet = Sheet::LOWER;
        if (six && info.tile_count == TmxMap::UPPER_TILE_COUNT) info.sheet = Sheet::UPPER;
        if (sheet_grid && columns == TmxMap::TERRAIN_COLUMNS &&
            info.tile_count == TmxMap::TERRAIN_TILE_COUNT)
            info.sheet = Sheet::TERRAIN;
        // With two tilesets of one sheet's shape it would be unclear which one is meant, so the
        // second is refused. Tilesets of other shapes may repeat freely.
        for (const TilesetInfo& other : tilesets) {
            if (info.sheet != Sheet::OTHER && other.sheet == info.sheet) {
                refuse("The map has two tilesets of the " + sheet_name(info.sheet) +
                       " sheet's shape (" + quoted(other.name) + " and " + quoted(info.name) +
                       ").");
            }
        }
        tilesets.push_back(std::move(info));
    }

    void check_image(const AttributeMap& attributes) {
        const Glib::ustring* source = find(attributes, "source");
        const std::string path = source ? source->raw() : std::string();
        // An empty path, a leading slash and any backslash or colon are refused outright; the last
        // two cover Windows separators, drive letters and URLs.
        bool outside =
            path.empty() || path.front() == '/' || path.find_first_of("\\:") != std::string::npos;
        // Walks the parts between slashes and looks for one that is exactly “..”: “a/../b.png” is
        // refused at its second part, while “..b.png” passes. For the last part `end` is the size
        // of the path, so `start` moves past it and the loop ends.
        for (size_t start = 0; !outside && start <= path.size();) {
            const size_t end = std::min(path.find('/', start), path.size());
            if (path.compare(start, end - start, "..") == 0) outside = true;
            start = end + 1;
        }
        if (outside) {
            refuse("The tileset " + quoted(tilesets.back().name) + " takes its image from " +
                   quoted(path) +
                   ", which is not a path inside the TMX file's folder; keep the TMX file "
                   "beside (or above) its sheet images.");
        }
    }

    void start_layer(const AttributeMap& attributes) {
        // Stops at the third layer before anything of it is stored; fewer than two are noticed
        // only in finish, once the document has ended.
        if (layers.size() == 2) refuse("The map has more than two tile layers.");
        const int layer_width = number(attributes, "layer", "width", false, width);
        const int layer_height = number(attributes, "layer", "height", false, height);
        const Glib::ustring* name = find(attributes, "name");
        LayerInfo layer;
        layer.name = name ? name->raw() : std::string();
        if (layer_width != width || layer_height != height) {
            refuse("The layer " + quoted(layer.name) + " is " + std::to_string(layer_width) +
                   " × " + std::to_string(layer_height) + " tiles, the map " +
                   std::to_string(width) + " × " + std::to_string(height) + ".");
        }
        layers.push_back(std::move(layer));
        in_layer_ = true;
        // The layer's own name is not on the stack yet, so this is the depth that on_end_element
        // sees again right after popping </layer>.
        layer_depth_ = stack_.size();
        layer_has_data_ = false;
    }

    void finish_layer() {
        in_layer_ = false;
        if (!layer_has_data_) refuse("The layer " + quoted(layers.back().name) + " has no data.");
    }

    void start_data(const AttributeMap& attributes) {
        if (layer_has_data_)
            refuse("The layer " + quoted(layers.back().name) + " has more than one <data>.");
        const Glib::ustring* encoding = find(attributes, "encoding");
        const Glib::ustring* compression = find(attributes, "compression");
        // An empty encoding_ stands for one <tile> element per cell. These strings outlive the
        // start tag because finish_data passes them to the decoder at </data>.
        encoding_ = encoding ? encoding->raw() : std::string();
        compression_ = compression ? compression->raw() : std::string();
        if (encoding_ != "" && encoding_ != "csv" && encoding_ != "base64")
            refuse("The layer data's encoding " + quoted(encoding_) + " is not CSV or base64.");
        if (!compression_.empty() && encoding_ != "base64")
            refuse("Only base64 layer data can be compressed.");
        // Comes before the general test below so that zstd, which TMX allows, gets a message
        // telling the user which formats to save in.
        if (compression_ == "zstd")
            refuse("The layer data is zstd-compressed; save it in CSV, base64, zlib or gzip.");
        if (!compression_.empty() && compression_ != "zlib" && compression_ != "gzip")
            refuse("The layer data's compression " + quoted(compression_) + " is not known.");
        in_data_ = true;
        data_depth_ = stack_.size();
        layer_has_data_ = true;
        data_text_.clear();
        layers.back().gids.reserve(cell_count());
    }

    size_t cell_count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }

    void refuse_layer(const std::string& problem) {
        refuse("The layer " + quoted(layers.back().name) + " " + problem);
    }

    void add_tile_element(const AttributeMap& attributes) {
        // A <tile> without a gid attribute keeps this 0 and becomes an empty cell; it still counts
        // as a cell.
        uint32_t gid = 0;
        if (const Glib::ustring* text = find(attributes, "gid");
            text && !tmx_layer_data::parse_gid(text->raw(), gid)) {
            refuse_layer("holds “" + text->raw().substr(0, 20) + "”, which is not a tile id.");
        }
        auto& gids = layers.back().gids;
        // Tested before the push, so a layer never holds more ids than the map has cells, however
        // many <tile> elements follow.
        if (gids.size() == cell_count())
            refuse_layer(tmx_layer_data::too_many_cells(width, height));
        gids.push_back(gid);
    }

    void finish_data() {
        in_data_ = false;
        const std::string problem = tmx_layer_data::decode(data_text_, encoding_, compression_,
                                                           width, height, layers.back().gids);
        // decode returns an empty string on success and otherwise the rest of a sentence, which
        // refuse_layer puts after the layer's name.
        if (!problem.empty()) refuse_layer(problem);
        data_text_.clear();
        // Gives the text's memory back before the next layer; clear alone would keep the capacity.
        data_text_.shrink_to_fit();
        const size_t count = layers.back().gids.size();
        // Catches layers with too few cells in each of the encodings. translate and the grids
        // built in finish rely on both layers having exactly width × height ids.
        if (count != cell_count()) {
            refuse_layer("has " + std::to_string(count) + " cells; a map of " +
                         std::to_string(width) + " × " + std::to_string(height) + " tiles has " +
                         std::to_string(cell_count()) + ".");
        }
    }

    // Names of the open elements, the top element first.
    std::vector<std::string> stack_;
    bool in_map_properties_ = false;
    bool in_events_ = false;
    // The open event object, or null outside of one; it points into `objects`.
    TmxMap::Object* object_ = nullptr;
    bool in_object_properties_ = false;
    // The property still waiting for its text, or null; it points into the map's or an object's
    // properties.
    TmxMap::Property* property_ = nullptr;
    // The depth of the open tile layer and of its <data> element (elements open around them).
    bool in_layer_ = false;
    size_t layer_depth_ = 0;
    bool layer_has_data_ = false;
    bool in_data_ = false;
    size_t data_depth_ = 0;
    std::string encoding_;
    std::string compression_;
    std::string data_text_;
};

// The editor's ids of one layer from its global ids.
std::string translate(const LayerInfo& layer, const char* which, Sheet sheet,
                      const std::vector<TilesetInfo>& tilesets, int width, TileGrid& ids) {
    // Returns an empty string on success, else the message for the first cell that cannot be used;
    // `ids` is then only partly filled and the caller drops the whole map.
    ids.cells.resize(layer.gids.size());
    const std::string named = std::string("The ") + which + " layer";
    for (size_t i = 0; i < layer.gids.size(); ++i) {
        const uint32_t gid = layer.gids[i];
        if (gid == 0) {
            ids.cells[i] = 0;
            continue;
        }
        // This must come before the search for the tileset: the flags are the top bits of the id,
        // so a flipped tile would look like a huge id that belongs to no tileset.
        if (gid & FLIP_FLAGS) {
            return named + " holds a flipped or rotated tile at cell " + cell(i, width) +
                   "; the editor cannot show flipped tiles.";
        }
        // The owner is the tileset with the largest first id not above gid, whatever their order.
        // With first ids 1 and 163, gid 170 belongs to the second as its tile 7. The count is
        // tested afterwards, since ids may have gaps between or after the tilesets.
        const TilesetInfo* from = nullptr;
        for (const TilesetInfo& tileset : tilesets)
            if (tileset.first_gid <= gid && (!from || tileset.first_gid > from->first_gid))
                from = &tileset;
        if (!from || gid - from->first_gid >= static_cast<uint32_t>(from->tile_count)) {
            return named + " holds the tile " + std::to_string(gid) + " at cell " + cell(i, width) +
                   ", which belongs to no tileset of the map.";
        }
        const uint32_t tile = gid - from->first_gid;
        if (sheet == Sheet::LOWER && from->sheet == Sheet::TERRAIN) {
            // Every look of a terrain row is that row's autotile id.
            ids.cells[i] = autotile::terrain_id(static_cast<int>(tile) / TmxMap::TERRAIN_COLUMNS);
            continue;
        }
        // On the upper layer this also refuses terrain tiles, since the branch above takes them
        // for the lower layer only.
        if (from->sheet != sheet) {
            const char* expected = sheet == Sheet::LOWER ? "lower or terrain" : "upper";
            return named + " holds a tile of the tileset " + quoted(from->name) + " at cell " +
                   cell(i, width) + "; it may only hold tiles of the " + expected + " sheet" +
                   (sheet == Sheet::LOWER ? "s." : ".");
        }
        // The editor's ids start at 1 because 0 is the empty cell, so tile 7 of a sheet becomes id
        // 8.
        ids.cells[i] = static_cast<int32_t>(tile + 1);
    }
    return {};
}

// Runs only after the whole document was accepted, and moves the properties and objects out of the
// parser, which is of no use afterwards.
Result finish(TmxParser& parser) {
    Result result;
    if (parser.layers.size() != 2) {
        const size_t count = parser.layers.size();
        result.error = "The map has " + std::to_string(count) +
                       (count == 1 ? " tile layer" : " tile layers") +
                       "; it must have two, “lower” and “upper”.";
        return result;
    }
    // Layers keep their names through other editors; without them the first is the lower one.
    size_t lower = 0;
    // The order is swapped only if both names are exactly reversed. When one is renamed or
    // missing, the order in the document decides.
    if (parser.layers[0].name == "upper" && parser.layers[1].name == "lower") lower = 1;
    TmxMap map;
    map.width = parser.width;
    map.height = parser.height;
    map.lower = TileGrid(parser.height, parser.width);
    map.upper = TileGrid(parser.height, parser.width);
    result.error = translate(parser.layers[lower], "lower", Sheet::LOWER, parser.tilesets,
                             parser.width, map.lower);
    if (result.error.empty()) {
        result.error = translate(parser.layers[1 - lower], "upper", Sheet::UPPER, parser.tilesets,
                                 parser.width, map.upper);
    }
    // The map is put into the result only below, so a Result with an error has no map.
    if (!result.error.empty()) return result;
    map.properties = std::move(parser.properties);
    map.events = std::move(parser.objects);
    result.map = std::move(map);
    return result;
}

}  // namespace

Result read_text(std::string_view text) {
    text = utils_skip_byte_order_mark(text);
    TmxParser parser;
    Glib::Markup::ParseContext context(parser);
    try {
        context.parse(text.data(), text.data() + text.size());
        // end_parse reports a document that stops early, with elements still open; parse alone
        // would accept it as unfinished input.
        context.end_parse();
    } catch (const Glib::MarkupError& error) {
        Result result;
        if (!parser.refusal.empty()) {
            result.error = parser.refusal;
        } else {
            std::string message = error.what();
            // The parser's message can quote bytes of the document, which need not be UTF-8.
            // g_utf8_make_valid returns a new string that belongs to the caller, so it is freed
            // once copied.
            if (!g_utf8_validate(message.data(), static_cast<gssize>(message.size()), nullptr)) {
                gchar* valid =
                    g_utf8_make_valid(message.data(), static_cast<gssize>(message.size()));
                message = valid;
                g_free(valid);
            }
            result.error = "The file is not a well-formed TMX document: " + message;
        }
        return result;
    }
    if (!parser.have_map) return Result{std::nullopt, "The file holds no TMX map."};
    return finish(parser);
}

Result read_file(const std::string& path) {
    std::string text;
    try {
        text = bounded_file::read_or_throw(path, file_limits::TMX_FILE);
    } catch (const Glib::FileError& error) {
        return Result{std::nullopt, error.what()};
    }
    // read_text works on a view of `text` and returns a Result that owns its strings, so the
    // buffer only has to last for this call.
    return read_text(text);
}

}  // namespace tmx_reader
