#include "render/painting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/autotile.h"
#include "render/lower_cell.h"
#include "render/sheet_cache.h"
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

constexpr int BYTES_PER_PIXEL = 4;

// Copies tile (column, row) of `sheet`, `size` x `size` pixels, to `dst`.
void copy_tile(const ScaledSheet& sheet, int column, int row, int size, uint8_t* dst, int stride) {
    const int row_bytes = size * BYTES_PER_PIXEL;
    const uint8_t* src = sheet.tile(column, row);
    for (int r = 0; r < size; ++r) std::memcpy(dst + r * stride, src + r * sheet.stride, row_bytes);
}

// Makes `size` x `size` pixels at `dst` opaque black.
void fill_black(int size, uint8_t* dst, int stride) {
    constexpr uint32_t black = 0xff000000u;  // ARGB32 in the machine's byte order
    for (int r = 0; r < size; ++r) {
        uint8_t* row = dst + r * stride;
        for (int c = 0; c < size; ++c) std::memcpy(row + c * BYTES_PER_PIXEL, &black, 4);
    }
}

// The painting of `ids`, each lower cell drawn with the neighbour bits `neighbours_of(c, r)`
// gives for block cell (c, r). A fresh image surface is transparent: a cell left alone stays so.
template <typename Neighbours>
Painting paint_ids(const Tileset& tileset, LayerType layer, const TileGrid& ids, Scale scale,
                   SheetCache& sheets, const Neighbours& neighbours_of) {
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
    const ScaledSheet tiles = sheets.get(&tileset, sheet, scale);
    const ScaledSheet terrain =
        sheet == LAYER_TYPE_LOWER ? sheets.get_terrain(&tileset, scale) : ScaledSheet{};
    painting.surface->flush();
    uint8_t* data = painting.surface->get_data();
    const int stride = painting.surface->get_stride();
    for (int r = 0; r < ids.rows; ++r)
        for (int c = 0; c < ids.columns; ++c) {
            const int id = ids.at(c, r);
            uint8_t* dst = data + static_cast<ptrdiff_t>(r) * tile_size * stride +
                           c * tile_size * BYTES_PER_PIXEL;
            if (!Tileset::is_valid_tile_id(id, sheet)) {
                // As the layer shows an empty cell: black below, transparent above.
                if (sheet == LAYER_TYPE_LOWER) fill_black(tile_size, dst, stride);
            } else if (sheet == LAYER_TYPE_LOWER) {
                const LowerCellTile tile =
                    lower_cell_tile(id, autotile::is_autotile(id) ? neighbours_of(c, r) : 0);
                const ScaledSheet& from = tile.sheet == LowerCellTile::TERRAIN ? terrain : tiles;
                if (tile.sheet != LowerCellTile::NONE && from.data)
                    copy_tile(from, tile.column, tile.row, tile_size, dst, stride);
            } else if (tiles.data && id <= tiles.tile_count) {
                copy_tile(tiles, (id - 1) % tiles.columns, (id - 1) / tiles.columns, tile_size, dst,
                          stride);
            }
        }
    painting.surface->mark_dirty();
    return painting;
}

}  // namespace

Painting make_painting_of_ids(const Tileset& tileset, LayerType layer, const TileGrid& ids,
                              Scale scale, SheetCache& sheets) {
    // A block on its own: its terrain joins only its own cells (and the block's edge).
    return paint_ids(tileset, layer, ids, scale, sheets,
                     [&](int c, int r) { return autotile::neighbours(ids, c, r); });
}

Painting make_joined_painting(const Tileset& tileset, const TileGrid& ids, Scale scale,
                              const TileGrid& lower, Point at, SheetCache& sheets) {
    const auto id_at = [&](int x, int y) {
        const int c = x - at.x, r = y - at.y;
        if (ids.contains(c, r)) return ids.at(c, r);
        return lower.at(x, y);
    };
    // The map as far as it goes, and the block where it reaches past the map.
    const int left = std::min(0, at.x), top = std::min(0, at.y);
    const int right = std::max(lower.columns, at.x + ids.columns);
    const int bottom = std::max(lower.rows, at.y + ids.rows);
    return paint_ids(tileset, LAYER_TYPE_LOWER, ids, scale, sheets, [&](int c, int r) {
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
