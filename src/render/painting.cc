#include "render/painting.h"

#include <algorithm>

#include "core/autotile.h"
#include "render/lower_cell.h"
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

namespace {

// The painting of `ids`, each lower cell drawn with the neighbour bits `neighbours_of(c, r)`
// gives for block cell (c, r).
template <typename Neighbours>
Painting paint_ids(const Tileset& tileset, LayerType layer, const TileGrid& ids, Scale scale,
                   const Neighbours& neighbours_of) {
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
            if (!Tileset::is_valid_tile_id(id, sheet)) {
                // As the layer shows an empty cell: black below, transparent above.
                if (sheet != LAYER_TYPE_LOWER) continue;
                ctx->rectangle(c * tile_size, r * tile_size, tile_size, tile_size);
                ctx->set_source_rgb(0, 0, 0);
                ctx->fill();
            } else if (sheet == LAYER_TYPE_LOWER) {
                draw_lower_cell(tileset, id, neighbours_of(c, r), painting.surface,
                                Tileset::TILE_SIZE * c, Tileset::TILE_SIZE * r, scale);
            } else {
                draw_tile(tileset.get_tile(id, sheet), painting.surface, Tileset::TILE_SIZE * c,
                          Tileset::TILE_SIZE * r, scale);
            }
        }
    return painting;
}

}  // namespace

Painting make_painting_of_ids(const Tileset& tileset, LayerType layer, const TileGrid& ids,
                              Scale scale) {
    // A block on its own: its terrain joins only its own cells (and the block's edge).
    return paint_ids(tileset, layer, ids, scale,
                     [&](int c, int r) { return autotile::neighbours(ids, c, r); });
}

Painting make_joined_painting(const Tileset& tileset, const TileGrid& ids, Scale scale,
                              const TileGrid& lower, Point at) {
    const auto id_at = [&](int x, int y) {
        const int c = x - at.x, r = y - at.y;
        if (ids.contains(c, r)) return ids.at(c, r);
        return lower.at(x, y);
    };
    // The map as far as it goes, and the block where it reaches past the map.
    const int left = std::min(0, at.x), top = std::min(0, at.y);
    const int right = std::max(lower.columns, at.x + ids.columns);
    const int bottom = std::max(lower.rows, at.y + ids.rows);
    return paint_ids(tileset, LAYER_TYPE_LOWER, ids, scale, [&](int c, int r) {
        const int x = at.x + c, y = at.y + r;
        // Outside both the map and the block counts as joined, as beyond the map's edge.
        return autotile::neighbours(
            ids.at(c, r), x - left, y - top, right - left, bottom - top, [&](int nx, int ny) {
                const int mx = nx + left, my = ny + top;
                if (!ids.contains(mx - at.x, my - at.y) && !lower.contains(mx, my))
                    return ids.at(c, r);
                return id_at(mx, my);
            });
    });
}

void draw_painting(const Cairo::RefPtr<Cairo::Context>& ctx, const Painting& painting, double x,
                   double y) {
    if (!ctx || painting.empty()) return;
    ctx->save();
    ctx->rectangle(x, y, painting.surface->get_width(), painting.surface->get_height());
    set_fast_source(ctx, painting.surface, x, y);
    ctx->set_operator(Cairo::OPERATOR_OVER);
    ctx->fill();
    ctx->restore();
}
