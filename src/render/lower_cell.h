#pragma once

#include <cairomm/surface.h>

#include <cstdint>

#include "core/autotile.h"
#include "core/enums.h"

class Tileset;

// How a lower-layer cell is drawn: a plain id is its tile of the lower sheet; an autotile id is
// the look its neighbours give it, a tile of the terrain sheet (Tileset::get_terrain_tiles),
// which is composed quarter by quarter from the blocks by compose_quarters. Every drawer of
// lower cells (the layer surfaces, map images, paintings and previews) goes through
// lower_cell_tile, so that they all show a cell alike.

// A tile of one of the sheets a lower cell is drawn from (cells of that sheet).
struct LowerCellTile {
    enum Sheet { NONE, LOWER, TERRAIN };
    Sheet sheet = NONE;  // NONE: the cell is empty (id 0, or an id of no tile)
    int column = 0;
    int row = 0;
};

// The tile that draws a lower cell holding `id` with neighbour bits `neighbours`
// (autotile::neighbours; read only for an autotile id).
inline LowerCellTile lower_cell_tile(int32_t id, uint8_t neighbours) {
    constexpr int columns = 6, tiles = 6 * 27;  // the lower sheet
    if (const int terrain = autotile::terrain_index(id); terrain >= 0)
        return {LowerCellTile::TERRAIN, autotile::look_index(neighbours), terrain};
    if (id < 1 || id > tiles) return {};
    return {LowerCellTile::LOWER, (id - 1) % columns, (id - 1) / columns};
}

// Copies the four 8 x 8 quarters `quarters` of the 48 x 64 pixel `block` into the 16 x 16 pixels
// at (x, y) of `target`. Both are ARGB32 image surfaces; the caller flushes them before and
// marks `target` dirty after.
void compose_quarters(const Cairo::RefPtr<Cairo::ImageSurface>& block,
                      const autotile::Quarters& quarters,
                      const Cairo::RefPtr<Cairo::ImageSurface>& target, int x, int y);

// Draws the lower cell holding `id` with neighbour bits `neighbours` onto `surface` with its
// top-left corner at (x, y), in unscaled pixels (16 per cell) at `scale`, as draw_tile does:
// its pixels replace the target's. An empty cell is cleared (black on a surface without alpha,
// transparent otherwise).
void draw_lower_cell(const Tileset& tileset, int32_t id, uint8_t neighbours,
                     const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, Scale scale);
