#include "render/painting.h"

#include "render/tile_drawing.h"

Painting make_painting(const Tileset& tileset, LayerType layer, Rect selector, Scale scale) {
    const int tile_size = cell_size(scale);
    auto sheet = tileset.get_layer_tiles(layer);
    if (!sheet || tile_size == 0) return {};
    selector.normalize();
    Rect block =
        selector.intersect(Rect{0, 0, Tileset::SHEET_COLUMNS, Tileset::get_sheet_rows(layer)});
    if (block.width == 0) return {};

    Painting painting;
    painting.tile_size = tile_size;
    painting.surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, block.width * tile_size,
                                                   block.height * tile_size);
    auto ctx = Cairo::Context::create(painting.surface);
    ctx->rectangle(0, 0, painting.surface->get_width(), painting.surface->get_height());
    const double factor = zoom_factor(scale);
    ctx->scale(factor, factor);
    set_fast_source(ctx, sheet, -Tileset::TILE_SIZE * block.x, -Tileset::TILE_SIZE * block.y);
    ctx->set_operator(Cairo::OPERATOR_SOURCE);
    ctx->fill();
    painting.tiles = Tileset::get_tiles_ids(block);
    return painting;
}

Painting make_painting_of_ids(const Tileset& tileset, LayerType layer, const TileGrid& ids,
                              Scale scale) {
    const int tile_size = cell_size(scale);
    if (!tileset.get_layer_tiles(layer) || tile_size == 0 || ids.rows <= 0 || ids.columns <= 0 ||
        !ids.well_formed())
        return {};
    Painting painting;
    painting.tile_size = tile_size;
    painting.tiles = ids;
    painting.surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, ids.columns * tile_size,
                                                   ids.rows * tile_size);
    const LayerType sheet = layer == LAYER_TYPE_LOWER ? LAYER_TYPE_LOWER : LAYER_TYPE_UPPER;
    auto ctx = Cairo::Context::create(painting.surface);
    for (int r = 0; r < ids.rows; ++r)
        for (int c = 0; c < ids.columns; ++c) {
            const int id = ids.at(c, r);
            if (Tileset::is_valid_tile_id(id, sheet)) {
                draw_tile(tileset.get_tile(id, sheet), painting.surface, Tileset::TILE_SIZE * c,
                          Tileset::TILE_SIZE * r, scale);
            } else if (sheet == LAYER_TYPE_LOWER) {
                ctx->rectangle(c * tile_size, r * tile_size, tile_size, tile_size);
                ctx->set_source_rgb(0, 0, 0);
                ctx->fill();
            }
        }
    return painting;
}

void draw_painting(const Cairo::RefPtr<Cairo::Context>& ctx, const Painting& painting, double x,
                   double y) {
    if (!ctx || painting.empty()) return;
    ctx->save();
    ctx->rectangle(x, y, painting.surface->get_width(), painting.surface->get_height());
    ctx->set_source(painting.surface, x, y);
    ctx->set_operator(Cairo::OPERATOR_OVER);
    ctx->fill();
    ctx->restore();
}
