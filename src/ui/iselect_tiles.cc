/*
 * Turns a selector in cells into pixels, both for stroking the frame and for asking GTK to redraw
 * it.
 */
#include "ui/iselect_tiles.h"

#include "render/tile_drawing.h"

namespace {

// The frame is two pixels wide and centred on the selection's border.
constexpr int kFrameOverhang = 1;

}  // namespace

void ISelectTiles::draw_selector(const Cairo::RefPtr<Cairo::Context>& ctx, int tile_size) const {
    Rect selector = get_tile_selector();
    if (selector == Rect{}) return;
    ::draw_selector(ctx, selector, tile_size);
}

void ISelectTiles::queue_selector_redraw(Gtk::Widget& widget, const Rect& selector, int tile_size) {
    if (selector.width == 0 || selector.height == 0 || tile_size <= 0) return;
    Rect cells = selector;
    cells.normalize();
    // At 16 pixels per cell, selector (3, 2, 1, 1) queues (47, 31, 18, 18): the cell plus one
    // pixel of frame on each side.
    widget.queue_draw_area(cells.x * tile_size - kFrameOverhang,
                           cells.y * tile_size - kFrameOverhang,
                           cells.width * tile_size + 2 * kFrameOverhang,
                           cells.height * tile_size + 2 * kFrameOverhang);
}
