/*
 * Draws, clears and frames cells with cairo. cell_size() is the one table of zooms and
 * zoom_factor() derives from it, so a change there reaches both. The tile functions open their own
 * context on the target and work in unscaled tile pixels; the frame functions borrow the caller's
 * context, work in pixels of `tile_size` per cell and put its state back with restore().
 */
#include "render/tile_drawing.h"

#include <vector>

int cell_size(Scale scale) {
    switch (scale) {
        case SCALE_1_1:
            return 32;
        case SCALE_1_2:
            return 16;
        case SCALE_1_4:
            return 8;
        case SCALE_1_8:
            return 4;
    }
    return 0;
}

double zoom_factor(Scale scale) {
    const int size = cell_size(scale);
    // 32 gives 2.0 and 4 gives 0.25. A size of 0 must not become the factor, since cairo rejects a
    // scale of 0.
    return size == 0 ? 1.0 : size / 16.0;
}

void draw_tile(const Cairo::RefPtr<Cairo::Surface>& tile,
               const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, Scale scale) {
    if (!tile || !surface) return;
    auto ctx = Cairo::Context::create(surface);
    const double factor = zoom_factor(scale);
    ctx->scale(factor, factor);
    // With x and y multiples of 16 the edges fall on whole target pixels at each zoom (16 * 0.25 =
    // 4), so no edge is blended.
    ctx->rectangle(x, y, 16, 16);
    set_fast_source(ctx, tile, x, y);
    ctx->set_operator(Cairo::OPERATOR_SOURCE);
    ctx->fill();
}

void set_fast_source(const Cairo::RefPtr<Cairo::Context>& ctx,
                     const Cairo::RefPtr<Cairo::Surface>& surface, double x, double y) {
    ctx->set_source(surface, x, y);
    // set_source() installs a new pattern, so the filter has to be set after it, each time.
    cairo_pattern_set_filter(cairo_get_source(ctx->cobj()), CAIRO_FILTER_FAST);
}

void clear_tile(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, Scale scale) {
    if (!surface) return;
    auto ctx = Cairo::Context::create(surface);
    const double factor = zoom_factor(scale);
    ctx->scale(factor, factor);
    ctx->rectangle(x, y, 16, 16);
    ctx->set_operator(Cairo::OPERATOR_CLEAR);
    ctx->fill();
}

void draw_selector(const Cairo::RefPtr<Cairo::Context>& ctx, Rect selector, int tile_size) {
    if (!ctx) return;
    selector.normalize();
    ctx->save();
    ctx->rectangle(selector.x * tile_size, selector.y * tile_size, selector.width * tile_size,
                   selector.height * tile_size);
    ctx->set_source_rgb(1.0, 1.0, 1.0);
    ctx->set_line_width(2.0);
    ctx->set_operator(Cairo::OPERATOR_OVER);
    ctx->stroke();
    ctx->restore();
}

void draw_selection_frame(const Cairo::RefPtr<Cairo::Context>& ctx, Rect selection, int tile_size) {
    // Tested before normalising, so it is the caller's own (0, 0, 0, 0) that means no selection.
    if (!ctx || selection == Rect{}) return;
    selection.normalize();
    ctx->save();
    ctx->rectangle(selection.x * tile_size, selection.y * tile_size, selection.width * tile_size,
                   selection.height * tile_size);
    ctx->set_line_width(2.0);
    ctx->set_operator(Cairo::OPERATOR_OVER);
    ctx->set_source_rgb(0.0, 0.0, 0.0);
    // Keeps the path for the second stroke, whose yellow dashes leave this black line showing in
    // their gaps.
    ctx->stroke_preserve();
    ctx->set_source_rgb(1.0, 0.85, 0.0);
    ctx->set_dash(std::vector<double>{4.0, 4.0}, 0.0);
    ctx->stroke();
    ctx->restore();
}

void draw_cursor_frame(const Cairo::RefPtr<Cairo::Context>& ctx, Point cell, int tile_size) {
    if (tile_size <= 0) return;
    ctx->save();
    const double x = double(cell.x) * tile_size, y = double(cell.y) * tile_size;
    ctx->set_line_width(2);
    ctx->set_source_rgb(0.1, 0.45, 0.95);
    // A stroke is centred on its path, so the inset of 1 keeps the line on the cell's outer two
    // pixels. At a tile size of 4 it fills the whole cell, leaving no room for the white line.
    ctx->rectangle(x + 1, y + 1, tile_size - 2, tile_size - 2);
    ctx->stroke();
    if (tile_size > 6) {
        ctx->set_line_width(1);
        ctx->set_source_rgb(1, 1, 1);
        ctx->rectangle(x + 2.5, y + 2.5, tile_size - 5, tile_size - 5);
        ctx->stroke();
    }
    ctx->restore();
}
