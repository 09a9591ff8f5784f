#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rect.h"
#include "core/tile_grid.h"

// Dungeons written into a map: rooms joined by corridors, or caves. Everything follows from the
// settings and the seed, on every machine: the random numbers come from Xoshiro256.
//
// Rooms: binary space partitioning. The map is split, again and again, into regions that share
// their border walls, each split keeping room for rooms of the smallest size on both sides,
// until there is one region per room; each region gets one room inside its walls, and the two
// halves of every split are joined by an L-shaped corridor between a room of each. So rooms
// never overlap, every room has a wall around it, and every floor cell reaches every other.
// Caves: a cellular automaton. The cells inside the map's border start as wall with the chance
// of the density, then four rounds make a cell wall where five or more of the nine cells around
// it (itself included; outside the map counts as wall) are wall. Only the largest cave joined
// edge to edge stays floor.
namespace dungeon {

enum class Style { ROOMS, CAVES };

struct Settings {
    Style style = Style::ROOMS;
    int rooms = 6;           // ROOMS_MIN … ROOMS_MAX
    int min_room = 4;        // cells per side, ROOM_SIZE_MIN … max_room
    int max_room = 9;        // min_room … ROOM_SIZE_MAX
    int corridor_width = 1;  // CORRIDOR_MIN … min_room
    int cave_density = 45;   // percent of wall at the start, DENSITY_MIN … DENSITY_MAX
    uint64_t seed = 1;
    int32_t floor_tile = 0;       // lower-layer id of floor cells
    int32_t wall_tile = 0;        // lower-layer id of wall cells
    int32_t decoration_tile = 0;  // upper-layer id put on some floor cells along walls; 0: none

    bool operator==(const Settings&) const = default;
};

constexpr int ROOMS_MIN = 1, ROOMS_MAX = 64;
constexpr int ROOM_SIZE_MIN = 3, ROOM_SIZE_MAX = 40;
constexpr int CORRIDOR_MIN = 1, CORRIDOR_MAX = 3;
constexpr int DENSITY_MIN = 30, DENSITY_MAX = 70;
// The last ids of the tileset's lower and upper sheets; 0 leaves a cell empty.
constexpr int LOWER_TILE_MAX = 162, UPPER_TILE_MAX = 144;

// Which cells are floor, and the rooms (empty for caves).
struct Layout {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> floor;  // row-major, 1 for floor
    std::vector<Rect> rooms;

    bool is_floor(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && floor[size_t(y) * width + x] != 0;
    }
};

// Why the settings cannot make a dungeon in a map of `width` × `height` cells, as a sentence for
// the user ("The map is too small for 8 rooms of at least 5 × 5 cells: it has room for 4."); ""
// when they can.
std::string problem(const Settings& settings, int width, int height);

// The dungeon of `settings` in a `width` × `height` map; problem() must be "".
Layout generate_layout(const Settings& settings, int width, int height);

// The layers to write: `lower` the floor and wall tiles; `upper` the decorations and empty cells
// elsewhere, or no cells at all without a decoration tile.
struct Layers {
    TileGrid lower;
    TileGrid upper;
};
Layers generate(const Settings& settings, int width, int height);

}  // namespace dungeon
