/*
 * Scales a tileset sheet in one go and rearranges it into a strip one tile wide, so that callers
 * can copy cells without drawing. The public getters pick a sheet and its cache entry and pass
 * both to the private get(), which rebuilds a stale entry and returns a view of it. That view
 * holds a raw pointer into the entry's surface and does not keep it alive.
 */
#include "render/sheet_cache.h"

#include <cairomm/context.h>

#include <cstring>

#include "render/tile_drawing.h"

ScaledSheet SheetCache::get(const Tileset* tileset, LayerType layer, Scale scale) {
    if (!tileset) return {};
    // The event layer shares upper_ with the upper layer, because the tileset gives both the same
    // sheet.
    return get(*tileset, tileset->get_layer_tiles(layer), scale,
               layer == LAYER_TYPE_LOWER ? lower_ : upper_);
}

ScaledSheet SheetCache::get_terrain(const Tileset* tileset, Scale scale) {
    if (!tileset) return {};
    return get(*tileset, tileset->get_terrain_tiles(), scale, terrain_);
}

ScaledSheet SheetCache::get(const Tileset& tileset, const Cairo::RefPtr<Cairo::ImageSurface>& sheet,
                            Scale scale, Entry& entry) {
    const int size = cell_size(scale);
    if (!sheet || size == 0) return {};
    if (entry.generation != tileset.generation() || entry.scale != scale || !entry.pixels) {
        const int columns = sheet->get_width() / Tileset::TILE_SIZE;
        const int rows = sheet->get_height() / Tileset::TILE_SIZE;
        auto scaled =
            Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, columns * size, rows * size);
        auto ctx = Cairo::Context::create(scaled);
        const double factor = zoom_factor(scale);
        // The scale has to come before the source, because cairo ties a pattern to the user space
        // in effect when it is set.
        ctx->scale(factor, factor);
        set_fast_source(ctx, sheet, 0, 0);
        ctx->set_operator(Cairo::OPERATOR_SOURCE);
        ctx->paint();
        // Pending drawing must reach memory before the loop reads it through get_data().
        scaled->flush();
        // One tile wide, the tiles one under the other in sheet order: an ARGB32 row of one
        // tile is all its stride.
        entry.pixels =
            Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, columns * rows * size);
        uint8_t* to = entry.pixels->get_data();
        const int to_stride = entry.pixels->get_stride(), from_stride = scaled->get_stride();
        const int row_bytes = size * 4;
        for (int t = 0; t < columns * rows; ++t) {
            // With 6 columns at size 32, t = 8 is row 1, column 2: it starts 32 pixel rows down
            // and 2 * 128 bytes in.
            const uint8_t* from = scaled->get_data() +
                                  static_cast<ptrdiff_t>(t / columns) * size * from_stride +
                                  t % columns * row_bytes;
            for (int r = 0; r < size; ++r)
                std::memcpy(to + (static_cast<ptrdiff_t>(t) * size + r) * to_stride,
                            from + static_cast<ptrdiff_t>(r) * from_stride, row_bytes);
        }
        entry.pixels->mark_dirty();
        entry.generation = tileset.generation();
        entry.scale = scale;
        entry.tile_count = columns * rows;
        entry.columns = columns;
    }
    return ScaledSheet{entry.pixels->get_data(), entry.pixels->get_stride(), entry.tile_count,
                       entry.columns, size};
}
