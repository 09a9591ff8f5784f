#pragma once

#include <gtkmm/scrolledwindow.h>

#include "core/rect.h"
#include "render/map_renderer.h"
#include "ui/tiled_drawing_area.h"

// The part of the map canvas that draws the shown map: the rendered surfaces of its layers (a
// MapRenderer, which keeps no cells: they are read from the document through the editing
// session) and the visible part of the map, read from the scrolled window that shows the
// canvas.
class TiledMapDrawingArea : public TiledDrawingArea {
  public:
    void set_tileset(std::shared_ptr<Tileset> tileset) override;

    // Size of the shown map in cells (0 × 0 when none is shown).
    int get_map_width() const { return renderer_.width(); }
    int get_map_height() const { return renderer_.height(); }
    // Pixels per map cell at the current zoom: 32, 16, 8 or 4 (0 before the first zoom).
    int get_tile_size() const { return renderer_.tile_size(); }
    // The cells the scrolled window shows (the whole map when the page holds the canvas).
    Rect get_visible_rect() const;
    // The layers' rendered pixels.
    const MapRenderer& get_renderer() const { return renderer_; }
    MapRenderer& get_renderer() { return renderer_; }

    // Drops the tileset, the map size and the surfaces; the scaled sheets and the surfaces'
    // memory stay for the next map.
    void clear() override;
    // Lets go of the scaled sheets and the surfaces kept for the next map too: no map of the
    // tilesets drawn so far comes back soon.
    void release_caches() { renderer_.release_caches(); }

  protected:
    explicit TiledMapDrawingArea(const Gtk::ScrolledWindow& scrolled_window);

    // The visible cells if each cell were `tile_size` pixels.
    Rect visible_rect_at(int tile_size) const;
    MapRenderer renderer_;

  private:
    const Gtk::ScrolledWindow& scrolled_window_;
};
