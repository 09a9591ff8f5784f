#pragma once

#include <gtkmm/drawingarea.h>

#include <memory>

#include "core/enums.h"

class Tileset;

// Common base of the map canvas and the tile palette: a drawing area that shares a Tileset with
// its sibling, knows the current zoom, and draws only while its draw handler is enabled (the
// editor enables it while a map is shown and disables it when the map is taken away).
class TiledDrawingArea : public Gtk::DrawingArea {
  public:
    ~TiledDrawingArea() override;

    Scale get_current_scale() const { return current_scale_; }
    // Stores the zoom. The map canvas also rebuilds its surfaces and its size request.
    virtual void set_current_scale(Scale scale);

    // The tileset drawn from, shared with the other tile widget; may be null.
    const std::shared_ptr<Tileset>& get_tileset() const { return tileset_; }
    virtual void set_tileset(std::shared_ptr<Tileset> tileset);
    // Drops this widget's reference to the tileset.
    void clear_tileset() { set_tileset(nullptr); }

    // Forgets what the widget shows; each subclass extends it.
    virtual void clear();

    // Connects or disconnects the widget's handler of the "draw" signal. Enabling an enabled
    // widget, or disabling a disabled one, changes nothing.
    void enable_draw();
    void disable_draw();
    bool is_draw_enabled() const { return draw_connection_.connected(); }

  protected:
    TiledDrawingArea();

    // The widget's drawing, run by the "draw" signal while drawing is enabled; `ctx` is in
    // widget pixels. Returns true when it drew the widget.
    virtual bool draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) = 0;

  private:
    std::shared_ptr<Tileset> tileset_;
    Scale current_scale_ = SCALE_1_1;
    sigc::connection draw_connection_;
};
