#pragma once

#include <gtkmm/scrolledwindow.h>

#include "core/rect.h"
#include "core/tile_grid.h"
#include "render/map_renderer.h"
#include "ui/tiled_drawing_area.h"

// The part of the map canvas that holds the shown map: the working copies of its lower and
// upper layers (the layer schemes) with their rendered surfaces (a MapRenderer), the editing
// layer and the drawing tool, and the visible part of the map, read from the scrolled window
// that shows the canvas.
class TiledMapDrawingArea : public TiledDrawingArea {
  public:
    LayerType get_current_layer() const { return current_layer_; }
    virtual void set_current_layer(LayerType layer);
    DrawingTool get_current_drawing_tool() const { return current_drawing_tool_; }
    virtual void set_current_drawing_tool(DrawingTool tool);

    void set_tileset(std::shared_ptr<Tileset> tileset) override;

    // Copies the map's two layers (rows = map height, columns = map width, in cells); the map
    // size becomes the lower layer's, and an upper layer of another shape is cut or padded to
    // it. Set the zoom after every load: that builds the surfaces the layers are drawn into.
    void load_layer_schemes(const TileGrid& lower, const TileGrid& upper);
    // The working copy of the lower or upper layer; an empty grid for the event layer.
    const TileGrid& get_layer_scheme(LayerType layer) const;
    // Replaces the working copy of the lower or upper layer and redraws the bounding rectangle
    // of the cells that changed. A grid not of the map's size, or the event layer, is refused
    // (false).
    bool set_layer_scheme(LayerType layer, const TileGrid& scheme);

    // Size of the shown map in cells (0 × 0 when none is shown).
    int get_map_width() const { return renderer_.width(); }
    int get_map_height() const { return renderer_.height(); }
    // Pixels per map cell at the current zoom: 32, 16, 8 or 4 (0 before the first zoom).
    int get_tile_size() const { return renderer_.tile_size(); }
    // The cells the scrolled window shows (the whole map when the page holds the canvas).
    Rect get_visible_rect() const;
    // The layers and their rendered pixels.
    const MapRenderer& get_renderer() const { return renderer_; }
    MapRenderer& get_renderer() { return renderer_; }

    // Drops the tileset, the layers and the surfaces.
    void clear() override;

  protected:
    explicit TiledMapDrawingArea(const Gtk::ScrolledWindow& scrolled_window);

    // The visible cells if each cell were `tile_size` pixels.
    Rect visible_rect_at(int tile_size) const;
    MapRenderer renderer_;

  private:
    const Gtk::ScrolledWindow& scrolled_window_;
    LayerType current_layer_ = LAYER_TYPE_LOWER;
    DrawingTool current_drawing_tool_ = DRAWING_TOOL_SELECT;
};
