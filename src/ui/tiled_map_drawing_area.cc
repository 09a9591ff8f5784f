#include "ui/tiled_map_drawing_area.h"

#include <gtkmm/adjustment.h>

#include <algorithm>

TiledMapDrawingArea::TiledMapDrawingArea(const Gtk::ScrolledWindow& scrolled_window)
    : scrolled_window_(scrolled_window) {
    set_size_request(-1, -1);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
}

void TiledMapDrawingArea::set_current_layer(LayerType layer) { current_layer_ = layer; }

void TiledMapDrawingArea::set_current_drawing_tool(DrawingTool tool) {
    current_drawing_tool_ = tool;
}

void TiledMapDrawingArea::set_tileset(std::shared_ptr<Tileset> tileset) {
    renderer_.set_tileset(tileset);
    TiledDrawingArea::set_tileset(std::move(tileset));
}

void TiledMapDrawingArea::load_layer_schemes(const TileGrid& lower, const TileGrid& upper) {
    renderer_.load_layer_schemes(lower, upper);
}

const TileGrid& TiledMapDrawingArea::get_layer_scheme(LayerType layer) const {
    return renderer_.get_layer_scheme(layer);
}

bool TiledMapDrawingArea::set_layer_scheme(LayerType layer, const TileGrid& scheme) {
    const TileGrid& current = renderer_.get_layer_scheme(layer);
    if (current.rows != scheme.rows || current.columns != scheme.columns ||
        scheme.cells.size() != current.cells.size())
        return false;
    int left = scheme.columns, top = scheme.rows, right = -1, bottom = -1;
    for (int y = 0; y < scheme.rows; ++y) {
        for (int x = 0; x < scheme.columns; ++x) {
            if (current.at(x, y) == scheme.at(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (!renderer_.set_layer_scheme(layer, scheme)) return false;
    int size = get_tile_size();
    if (right >= 0 && size > 0)
        queue_draw_area(left * size, top * size, (right - left + 1) * size,
                        (bottom - top + 1) * size);
    return true;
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
    renderer_.clear_schemes();
}
