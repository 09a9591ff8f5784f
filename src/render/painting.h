#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "core/enums.h"
#include "core/point.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "render/tileset.h"

class SheetCache;

// A pending painting: a block of tiles (the Pen's stamp, or copied cells waiting to be pasted),
// as an image at the canvas's cell size and as the grid of the tiles' ids. The map canvas shows
// it under the pointer until the tools write it through the document or drop it.
struct Painting {
    // ARGB32, (tiles.columns * tile_size) x (tiles.rows * tile_size) pixels: the block of the
    // sheet, each tile scaled to the canvas's cell size. Null when nothing is pending.
    Cairo::RefPtr<Cairo::ImageSurface> surface;
    // The block's tile ids, rows x columns, row-major.
    TileGrid tiles;
    // Pixels per cell the image was made for (32, 16, 8 or 4).
    int tile_size = 0;

    bool empty() const { return !surface || tiles.empty(); }
};

// Builds the painting of `selector` (sheet cells; a signed extent counting the anchor cell is
// normalised) from the sheet of `layer` (the upper-layer sheet for the event layer) at `scale`.
// Cells of the selector outside the sheet are dropped, so the block never names a tile the
// sheet does not have. Empty when nothing of the selector lies on the sheet, when the tileset
// has no sheets (after Tileset::clear) or `scale` is outside Scale.
Painting make_painting(const Tileset& tileset, LayerType layer, Rect selector, Scale scale);

// Builds the painting of the block `ids` (tile ids of `layer`, as picked from a map or copied)
// at `scale`. Empty cells (id 0) and ids of no tile show as the layer shows them: black on the
// lower layer, transparent on the upper one. Empty when `ids` has no cells, the tileset has no
// sheets or `scale` is outside Scale. The tiles are copied from `sheets`, the tileset's sheets
// scaled to `scale` (the map renderer's, so that a stamp scales nothing of its own).
Painting make_painting_of_ids(const Tileset& tileset, LayerType layer, const TileGrid& ids,
                              Scale scale, SheetCache& sheets);

// The same for a block of the lower layer shown with its top-left cell at map cell `at` of a map
// whose lower layer is `lower`: each terrain cell looks as it will once the block is written,
// joined to the block's other cells, to the map's cells around the block and to the map's
// edge. Cells of the block outside the map are drawn as if the map went on.
Painting make_joined_painting(const Tileset& tileset, const TileGrid& ids, Scale scale,
                              const TileGrid& lower, Point at, SheetCache& sheets);

// Draws the painting with its top-left corner at canvas pixel (x, y), over what is there, with
// hard pixel edges on a context of more device pixels than canvas pixels. Nothing when
// `painting` is empty.
void draw_painting(const Cairo::RefPtr<Cairo::Context>& ctx, const Painting& painting, double x,
                   double y);
