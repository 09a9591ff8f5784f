#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/map_event.h"
#include "core/tile_grid.h"

class Map;

// A map as TMX files carry it: orthogonal, 16 x 16 pixel tiles, a tile layer "lower" and a tile
// layer "upper", three tilesets holding the tileset image's lower, upper and terrain sheets, and
// every other field of the map record as a map property. Sizes in cells.
//
// The terrain sheet has one row per autotile id (core/autotile.h) in id order and one column
// per look: a lower cell holding an autotile id is written as the tile of the look its
// neighbours give it, so that other editors show the map as this one does, and any tile of a
// terrain row reads back as that row's id.
struct TmxMap {
    static constexpr int TILE_SIZE = 16;  // pixels
    static constexpr int SHEET_COLUMNS = 6;
    static constexpr int LOWER_TILE_COUNT = 162;  // 6 x 27 tiles
    static constexpr int UPPER_TILE_COUNT = 144;  // 6 x 24 tiles
    // Global tile ids: lower-layer ids keep their numbers, upper-layer ids follow the lower sheet.
    static constexpr int LOWER_FIRST_GID = 1;
    static constexpr int UPPER_FIRST_GID = LOWER_FIRST_GID + LOWER_TILE_COUNT;
    static constexpr int TERRAIN_COLUMNS = 47;                       // looks
    static constexpr int TERRAIN_TILE_COUNT = TERRAIN_COLUMNS * 15;  // 15 autotile ids
    static constexpr int TERRAIN_FIRST_GID = UPPER_FIRST_GID + UPPER_TILE_COUNT;

    // The global id that draws lower cell (x, y) of `lower` (which must contain it): its own id,
    // or for an autotile id the terrain sheet's tile of the cell's look; 0 for an empty cell.
    static uint32_t lower_gid(const TileGrid& lower, int x, int y);

    // One map property. `type` is "" for a string (TMX's default), "int" or "bool".
    struct Property {
        std::string name;
        std::string type;
        std::string value;

        bool operator==(const Property&) const = default;
    };

    // One object of the object layer "events" (see tmx_events.h). Positions in pixels.
    struct Object {
        int id = 0;
        std::string name;
        std::string type;
        int x = 0;
        int y = 0;
        std::vector<Property> properties;

        bool operator==(const Object&) const = default;
    };

    int width = 0;
    int height = 0;
    // The editor's tile ids (0 empty, 1 ... 162 lower, 1 ... 144 upper), height rows x width
    // columns each.
    TileGrid lower;
    TileGrid upper;
    std::vector<Property> properties;
    std::vector<Object> events;

    // The map's size, layers and fields (named as the record's fields, in the map file's order).
    static TmxMap from_map(const Map& map);
    // Puts the size, the layers, the events and every property naming a field of the record
    // into `map`;
    // fields without a property keep their value, properties of other names are ignored.
    // Returns "" or, changing nothing, why a property cannot be taken (a value longer than
    // file_limits::TEXT_FIELD, a number that is not a whole number, a flag that is neither
    // "true" nor "false"), or why the size or the layers do not fit.
    std::string apply_to(Map& map) const;
    // "" when every id names a tile of its layer's sheet (or is 0); otherwise which cell holds
    // the first that does not, since TMX would show it as a tile of the other sheet.
    std::string tile_problem() const;

    // The cells of two layers whose ids name no tile of their layer's sheet (terrain ids are
    // tiles of the lower sheet): how many in both layers, and the first of them (the lower
    // layer before the upper, row by row) worded as tile_problem words it ("" for none).
    struct StrayTiles {
        size_t count = 0;
        std::string first;
    };
    static StrayTiles stray_tiles(const TileGrid& lower, const TileGrid& upper);
};
