#pragma once

#include <cstdint>

#include "core/autotile.h"
#include "core/tile_grid.h"

// The terrain rule as a tileset artist reads it in the user guide, written out again for tests
// so that they check the editor's code against the rule and not against itself.
namespace autotile_rule {

// Whether the neighbour of (x, y) at (dx, dy) joins it: it holds the same id or lies outside.
inline bool joined(const TileGrid& map, int x, int y, int dx, int dy) {
    const int nx = x + dx, ny = y + dy;
    return !map.contains(nx, ny) || map.at(nx, ny) == map.at(x, y);
}

// Quarter q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) looks at the neighbour
// beside it (h), the one above or below it (v) and the corner between them (d), and takes
// quarter q of the fill (1, 2), the inner corners (2, 0), the left or right edge (0, 2) /
// (2, 2), the top or bottom edge (1, 1) / (1, 3), or the frame corner on its side.
inline autotile::Quarters expected_quarters(const TileGrid& map, int x, int y) {
    autotile::Quarters result{};
    for (int q = 0; q < 4; ++q) {
        const bool left = q % 2 == 0, top = q < 2;
        const int sx = left ? -1 : 1, sy = top ? -1 : 1;
        const bool h = joined(map, x, y, sx, 0), v = joined(map, x, y, 0, sy),
                   d = joined(map, x, y, sx, sy);
        int column, row;
        if (v && h && d) {
            column = 1, row = 2;
        } else if (v && h) {
            column = 2, row = 0;
        } else if (v) {
            column = left ? 0 : 2, row = 2;
        } else if (h) {
            column = 1, row = top ? 1 : 3;
        } else {
            column = left ? 0 : 2, row = top ? 1 : 3;
        }
        result[q] = {column, row, static_cast<autotile::Quarter>(q)};
    }
    return result;
}

// The top-left pixel of block `key` (1-16) in the tileset image: two columns of eight blocks,
// each walked left to right, top to bottom.
inline void block_origin(int key, int& x, int& y) {
    const int k = key - 1;
    x = 48 * (2 * (k / 8) + k % 2);
    y = 64 * ((k / 2) % 4);
}

}  // namespace autotile_rule
