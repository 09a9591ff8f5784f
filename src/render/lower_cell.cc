/*
 * Puts lower-layer cells onto image surfaces in two ways: by copying raw pixel quarters out of an
 * autotile block, and by painting one ready tile of a sheet through cairo at the wanted zoom.
 */
#include "render/lower_cell.h"

#include <cairomm/context.h>

#include <cstring>

#include "render/tile_drawing.h"
#include "render/tileset.h"

void compose_quarters(const Cairo::RefPtr<Cairo::ImageSurface>& block,
                      const autotile::Quarters& quarters,
                      const Cairo::RefPtr<Cairo::ImageSurface>& target, int x, int y) {
    constexpr int half = Tileset::TILE_SIZE / 2, bytes = 4;
    const uint8_t* source = block->get_data();
    uint8_t* destination = target->get_data();
    const int source_stride = block->get_stride(), target_stride = target->get_stride();
    for (const autotile::QuarterSource& q : quarters) {
        // A quarter keeps its place within the tile: quarter 3 is offset by 8, 8 in source and
        // target alike. With column 2 and row 3 it is read from 40, 56, the block's last quarter.
        const int qx = q.quarter % 2 * half, qy = q.quarter / 2 * half;
        const int sx = q.column * Tileset::TILE_SIZE + qx, sy = q.row * Tileset::TILE_SIZE + qy;
        for (int r = 0; r < half; ++r)
            std::memcpy(destination + (y + qy + r) * target_stride + (x + qx) * bytes,
                        source + (sy + r) * source_stride + sx * bytes, half * bytes);
    }
}

void draw_lower_cell(const Tileset& tileset, int32_t id, uint8_t neighbours,
                     const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, Scale scale) {
    const LowerCellTile tile = lower_cell_tile(id, neighbours);
    const auto sheet = tile.sheet == LowerCellTile::TERRAIN ? tileset.get_terrain_tiles()
                                                            : tileset.get_lower_layer_tiles();
    // A tileset without the needed sheet is treated like an empty cell, so old pixels don't stay
    // behind.
    if (tile.sheet == LowerCellTile::NONE || !sheet) {
        clear_tile(surface, x, y, scale);
        return;
    }
    auto ctx = Cairo::Context::create(surface);
    const double factor = zoom_factor(scale);
    ctx->scale(factor, factor);
    ctx->rectangle(x, y, Tileset::TILE_SIZE, Tileset::TILE_SIZE);
    set_fast_source(ctx, sheet, x - Tileset::TILE_SIZE * tile.column,
                    y - Tileset::TILE_SIZE * tile.row);
    // Transparent tile pixels must replace what was there, which the default operator would let
    // show through.
    ctx->set_operator(Cairo::OPERATOR_SOURCE);
    ctx->fill();
}
