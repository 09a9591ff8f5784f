/*
 * Ties the map's renderer to the widget: the tileset goes to both, and the visible cells come from
 * the scrolled window's adjustments and the canvas's allocation.
 */
#include "ui/tiled_map_drawing_area.h"

#include <gtkmm/adjustment.h>

TiledMapDrawingArea::TiledMapDrawingArea(const Gtk::ScrolledWindow& scrolled_window)
    : scrolled_window_(scrolled_window) {
    set_size_request(-1, -1);
    // Centred rather than filling, the canvas gets no more than its requested size in a larger
    // view.
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
}

void TiledMapDrawingArea::set_tileset(std::shared_ptr<Tileset> tileset) {
    // The renderer takes its copy first, because the move below leaves `tileset` null.
    renderer_.set_tileset(tileset);
    TiledDrawingArea::set_tileset(std::move(tileset));
}

Rect TiledMapDrawingArea::get_visible_rect() const { return visible_rect_at(get_tile_size()); }

Rect TiledMapDrawingArea::visible_rect_at(int tile_size) const {
    auto h = scrolled_window_.get_hadjustment();
    auto v = scrolled_window_.get_vadjustment();
    ViewportGeometry view;
    view.hvalue = static_cast<int>(h->get_value());
    view.vvalue = static_cast<int>(v->get_value());
    view.hpage = static_cast<int>(h->get_page_size());
    view.vpage = static_cast<int>(v->get_page_size());
    view.allocated_width = get_allocated_width();
    view.allocated_height = get_allocated_height();
    return MapRenderer::visible_rect(get_map_width(), get_map_height(), tile_size, view);
}

void TiledMapDrawingArea::clear() {
    TiledDrawingArea::clear();
    renderer_.set_tileset(nullptr);
    renderer_.clear_surfaces();
    renderer_.set_map_size(0, 0);
}
