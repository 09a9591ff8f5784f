#pragma once

#include <array>
#include <cstdint>

#include "core/tile_grid.h"

// Terrain on the lower layer: a cell holding an autotile id is not drawn as one sheet tile but
// as four 8 x 8 quarters taken from its 3 x 4 block, chosen from its eight neighbours, so that
// water gets its shore and a path its border. Nothing of this is stored: the map keeps the
// terrain's id in each cell, and the look is worked out whenever the cell is drawn.
//
// Autotile ids are lower-layer ids 1-3 (blocks 1-3) and 7-18 (blocks 5-16, id = key + 2); the
// top row of block 4 (ids 4-6) and every other id are plain tiles, and the upper layer has no
// terrain. The terrain index numbers the autotile ids in id order: 0-2 for ids 1-3, 3-14 for
// ids 7-18.
//
// Block layout, in 16-pixel tiles (column, row): (0, 0) the preview the palette shows, (2, 0)
// the inner corners, rows 1-3 a 3 x 3 frame whose middle (1, 2) is the fill; (1, 0) is unused.
namespace autotile {

constexpr int TERRAIN_COUNT = 15;  // autotile ids
constexpr int LOOK_COUNT = 47;     // different looks of one terrain

// Neighbour bits of a cell, clockwise from the one above. A bit is set when that neighbour is
// joined: it holds the same autotile id on the lower layer, or lies outside the map.
enum Neighbour : uint8_t {
    NORTH = 1,
    NORTH_EAST = 2,
    EAST = 4,
    SOUTH_EAST = 8,
    SOUTH = 16,
    SOUTH_WEST = 32,
    WEST = 64,
    NORTH_WEST = 128,
};

// The quarters of a cell, 8 x 8 pixels each on a 16-pixel tile.
enum Quarter : uint8_t { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3 };

// Where one quarter of a cell comes from: quarter `quarter` of the block tile at (`column`,
// `row`) (16-pixel tiles within the block).
struct QuarterSource {
    int column;
    int row;
    Quarter quarter;

    bool operator==(const QuarterSource&) const = default;
};

using Quarters = std::array<QuarterSource, 4>;  // indexed by Quarter

namespace detail {
inline constexpr int8_t TERRAIN_OF_ID[19] = {-1, 0, 1, 2, -1, -1, -1, 3,  4, 5,
                                             6,  7, 8, 9, 10, 11, 12, 13, 14};
}
// 0 ... 14 for an autotile id, -1 for any other id. A table rather than a test per range of ids:
// on a map of several terrains side by side the renderer's loop would mispredict such a branch
// at every other cell.
constexpr int terrain_index(int32_t id) {
    return static_cast<uint32_t>(id) < 19u ? detail::TERRAIN_OF_ID[id] : -1;
}
constexpr bool is_autotile(int32_t id) { return terrain_index(id) >= 0; }
// The autotile id of terrain index 0 ... 14.
constexpr int32_t terrain_id(int index) { return index < 3 ? index + 1 : index + 4; }
// The block (key 1-16) an autotile id is drawn from.
constexpr int block_key(int32_t id) { return id <= 3 ? id : id - 2; }

// The neighbour bits of cell (x, y) of `lower` (which must contain it) for the id it holds.
uint8_t neighbours(const TileGrid& lower, int x, int y);
// The same for a cell holding `id`, its neighbours' ids given by `id_at(x, y)` and the map
// being `width` x `height` cells; for drawing cells as they will be once a block is written.
template <typename IdAt>
uint8_t neighbours(int32_t id, int x, int y, int width, int height, const IdAt& id_at);

// The neighbour bits of a cell at column x of `row` that lies inside the map with a column on
// each side and a row above and below it (`above`, `below`): the renderer's fast path, free of
// branches.
inline uint8_t neighbours_inside(const int32_t* above, const int32_t* row, const int32_t* below,
                                 int x) {
    const int32_t id = row[x];
    return static_cast<uint8_t>((above[x] == id) | (above[x + 1] == id) << 1 |
                                (row[x + 1] == id) << 2 | (below[x + 1] == id) << 3 |
                                (below[x] == id) << 4 | (below[x - 1] == id) << 5 |
                                (row[x - 1] == id) << 6 | (above[x - 1] == id) << 7);
}

// Sets bits[x - from] to the neighbour bits of each cell of columns from ... to - 1 of `row`
// that holds terrain, as neighbours_inside() would, for a whole run of cells at a time (several
// cells per instruction). Every cell of the run must have a column on each side and a row above
// and below. The bits of cells holding a plain tile are left unspecified.
void neighbours_of_run(const int32_t* above, const int32_t* row, const int32_t* below, int from,
                       int to, uint8_t* bits);

// The four quarters of a cell with neighbour bits `mask`.
Quarters quarters(uint8_t mask);

namespace detail {
struct LookTable {
    uint8_t look_of_mask[256] = {};
    uint8_t mask_of_look[LOOK_COUNT] = {};
};
// A corner neighbour matters only when both neighbours beside it are joined.
constexpr uint8_t canonical(uint8_t mask) {
    uint8_t result = mask & (NORTH | EAST | SOUTH | WEST);
    constexpr uint8_t corners[4][3] = {{WEST, NORTH, NORTH_WEST},
                                       {EAST, NORTH, NORTH_EAST},
                                       {WEST, SOUTH, SOUTH_WEST},
                                       {EAST, SOUTH, SOUTH_EAST}};
    for (const auto& c : corners)
        if ((mask & c[0]) && (mask & c[1]) && (mask & c[2])) result |= c[2];
    return result;
}
// Walking the masks upwards meets each canonical mask first as itself, so the looks come out
// numbered in the order of their smallest mask.
constexpr LookTable make_look_table() {
    LookTable table;
    int looks = 0;
    int look_of_canonical[256] = {};
    for (int& look : look_of_canonical) look = -1;
    for (int mask = 0; mask < 256; ++mask) {
        const uint8_t c = canonical(static_cast<uint8_t>(mask));
        if (look_of_canonical[c] < 0) {
            look_of_canonical[c] = looks;
            table.mask_of_look[looks] = c;
            ++looks;
        }
        table.look_of_mask[mask] = static_cast<uint8_t>(look_of_canonical[c]);
    }
    return table;
}
inline constexpr LookTable LOOKS = make_look_table();
}  // namespace detail

// Which of the 47 looks `mask` gives (0 ... 46): masks that give the same quarters share it.
// The looks are numbered by the smallest mask that gives each, counting a corner neighbour
// only when both neighbours beside it are joined (see the user guide's table).
inline int look_index(uint8_t mask) { return detail::LOOKS.look_of_mask[mask]; }
// The smallest mask of look `look` (0 ... 46).
inline uint8_t look_mask(int look) {
    return look >= 0 && look < LOOK_COUNT ? detail::LOOKS.mask_of_look[look] : 0;
}

template <typename IdAt>
uint8_t neighbours(int32_t id, int x, int y, int width, int height, const IdAt& id_at) {
    static constexpr int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        const int nx = x + dx[i], ny = y + dy[i];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height || id_at(nx, ny) == id)
            mask |= static_cast<uint8_t>(1u << i);
    }
    return mask;
}

}  // namespace autotile
