#include "render/canvas_composer.h"

#include "render/tile_drawing.h"

namespace {

bool has_painting(const Painting* painting) { return painting && !painting->empty(); }

// The layer surfaces have one pixel per canvas pixel. On a display with a scale factor of 2 a
// canvas pixel is 2 × 2 device pixels: sampled with the FAST filter each pixel becomes a sharp
// block of device pixels where the default filter would blur the tiles' edges. At a scale factor
// of 1 both filters copy the pixels as they are.
void paint_surface(const Cairo::RefPtr<Cairo::Context>& ctx,
                   const Cairo::RefPtr<Cairo::ImageSurface>& surface, const Point& at,
                   Cairo::Operator op, double alpha = 1.0) {
    set_fast_source(ctx, surface, at.x, at.y);
    ctx->set_operator(op);
    if (alpha < 1.0)
        ctx->paint_with_alpha(alpha);
    else
        ctx->paint();
}

// The pending painting at `hover`'s origin (canvas pixels), cut to the map.
void draw_painting_on_map(const Cairo::RefPtr<Cairo::Context>& ctx, const MapRenderer& renderer,
                          const Rect& hover, const Painting& painting) {
    const int size = renderer.tile_size();
    ctx->save();
    ctx->rectangle(0, 0, renderer.width() * size, renderer.height() * size);
    ctx->clip();
    draw_painting(ctx, painting, hover.x * size, hover.y * size);
    ctx->restore();
}

// The upper layer with the pending painting laid on it, painted over what the canvas has. The
// painting is composed with the upper layer's pixels under it in a small surface of its own,
// the rest of the upper layer is painted around that: the same pixels as laying the painting
// on a full copy of the layer, without copying the layer on every redraw.
void paint_upper_with_painting(const Cairo::RefPtr<Cairo::Context>& ctx,
                               const MapRenderer& renderer, const Point& origin, const Rect& hover,
                               const Painting& painting) {
    auto upper = renderer.get_layer_surface(LAYER_TYPE_UPPER);
    const Rect& visible = renderer.last_visible_rect();
    const int size = renderer.tile_size();
    const Rect placed{(hover.x - visible.x) * size, (hover.y - visible.y) * size,
                      painting.surface->get_width(), painting.surface->get_height()};
    const Rect part = placed.intersect(Rect{0, 0, upper->get_width(), upper->get_height()});
    if (part.width == 0) {
        paint_surface(ctx, upper, origin, Cairo::OPERATOR_OVER);
        return;
    }
    auto patch = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, part.width, part.height);
    {
        auto patch_ctx = Cairo::Context::create(patch);
        patch_ctx->set_source(upper, -part.x, -part.y);
        patch_ctx->set_operator(Cairo::OPERATOR_SOURCE);
        patch_ctx->paint();
        draw_painting(patch_ctx, painting, placed.x - part.x, placed.y - part.y);
    }
    ctx->save();
    ctx->set_fill_rule(Cairo::FILL_RULE_EVEN_ODD);
    ctx->rectangle(origin.x, origin.y, upper->get_width(), upper->get_height());
    ctx->rectangle(origin.x + part.x, origin.y + part.y, part.width, part.height);
    ctx->clip();
    paint_surface(ctx, upper, origin, Cairo::OPERATOR_OVER);
    ctx->restore();
    ctx->save();
    ctx->rectangle(origin.x + part.x, origin.y + part.y, part.width, part.height);
    ctx->clip();
    paint_surface(ctx, patch, Point{origin.x + part.x, origin.y + part.y}, Cairo::OPERATOR_OVER);
    ctx->restore();
}

void draw_hover(const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& hover, int tile_size) {
    if (hover != Rect{}) draw_selector(ctx, hover, tile_size);
}

}  // namespace

bool compose_canvas(const Cairo::RefPtr<Cairo::Context>& ctx, const MapRenderer& renderer,
                    LayerType layer, const Rect& hover, const Painting* painting) {
    if (!ctx) return false;
    if (layer != LAYER_TYPE_LOWER && layer != LAYER_TYPE_UPPER && layer != LAYER_TYPE_EVENT)
        return false;
    auto lower = renderer.get_layer_surface(LAYER_TYPE_LOWER);
    auto upper = renderer.get_layer_surface(LAYER_TYPE_UPPER);
    if (!lower || !upper) return false;
    const int size = renderer.tile_size();
    const Rect& visible = renderer.last_visible_rect();
    const Point origin{visible.x * size, visible.y * size};

    ctx->save();
    ctx->set_operator(Cairo::OPERATOR_CLEAR);
    ctx->paint();
    paint_surface(ctx, lower, origin, Cairo::OPERATOR_SOURCE);
    switch (layer) {
        case LAYER_TYPE_LOWER:
            if (has_painting(painting)) draw_painting_on_map(ctx, renderer, hover, *painting);
            paint_surface(ctx, upper, origin, Cairo::OPERATOR_OVER, 0.5);
            draw_hover(ctx, hover, size);
            break;
        case LAYER_TYPE_UPPER:
            ctx->set_source_rgb(0, 0, 0);
            ctx->set_operator(Cairo::OPERATOR_OVER);
            ctx->paint_with_alpha(0.5);
            if (has_painting(painting))
                paint_upper_with_painting(ctx, renderer, origin, hover, *painting);
            else
                paint_surface(ctx, upper, origin, Cairo::OPERATOR_OVER);
            draw_hover(ctx, hover, size);
            break;
        case LAYER_TYPE_EVENT:
            paint_surface(ctx, upper, origin, Cairo::OPERATOR_OVER);
            draw_grid(ctx, Rect{origin.x, origin.y, lower->get_width(), lower->get_height()}, size);
            break;
    }
    ctx->restore();
    return true;
}

void draw_grid(const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& area, int tile_size) {
    if (!ctx || tile_size <= 0) return;
    double clip_x1, clip_y1, clip_x2, clip_y2;
    ctx->get_clip_extents(clip_x1, clip_y1, clip_x2, clip_y2);
    const double right = area.x + area.width, bottom = area.y + area.height;
    ctx->save();
    ctx->begin_new_path();
    // A line at x - 0.5 covers pixel column x - 1; lines outside the exposed area are skipped.
    for (double x = area.x - 0.5; x < right; x += tile_size)
        if (x + 0.5 >= clip_x1 && x - 0.5 <= clip_x2) {
            ctx->move_to(x, 0);
            ctx->line_to(x, bottom);
        }
    for (double y = area.y - 0.5; y < bottom; y += tile_size)
        if (y + 0.5 >= clip_y1 && y - 0.5 <= clip_y2) {
            ctx->move_to(0, y);
            ctx->line_to(right, y);
        }
    ctx->set_source_rgba(0, 0, 0, 0.7);
    ctx->set_operator(Cairo::OPERATOR_OVER);
    ctx->set_line_width(1.0);
    ctx->stroke();
    ctx->restore();
}

bool draw_palette(const Cairo::RefPtr<Cairo::Context>& ctx,
                  const Cairo::RefPtr<Cairo::ImageSurface>& sheet, const Rect& selection) {
    if (!ctx || !sheet) return false;
    ctx->save();
    ctx->scale(2.0, 2.0);
    set_fast_source(ctx, sheet, 0, 0);
    ctx->paint();
    ctx->restore();
    draw_selector(ctx, selection, PALETTE_TILE_SIZE);
    return true;
}
