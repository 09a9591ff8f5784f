#include "render/sheet_cache.h"

#include <cairomm/context.h>

#include "render/tile_drawing.h"

ScaledSheet SheetCache::get(const Tileset* tileset, LayerType layer, Scale scale) {
    if (!tileset) return {};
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
        entry.pixels =
            Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, columns * size, rows * size);
        auto ctx = Cairo::Context::create(entry.pixels);
        const double factor = zoom_factor(scale);
        ctx->scale(factor, factor);
        set_fast_source(ctx, sheet, 0, 0);
        ctx->set_operator(Cairo::OPERATOR_SOURCE);
        ctx->paint();
        entry.pixels->flush();
        entry.generation = tileset.generation();
        entry.scale = scale;
        entry.tile_count = columns * rows;
        entry.columns = columns;
    }
    return ScaledSheet{entry.pixels->get_data(), entry.pixels->get_stride(), entry.tile_count,
                       entry.columns};
}
