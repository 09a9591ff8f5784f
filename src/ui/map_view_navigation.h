#pragma once

#include <gtkmm.h>

#include <functional>

#include "core/enums.h"

class TiledMapDrawingArea;

// Zooming and panning the map view with the mouse, and zooming that keeps a chosen point of the
// map in place:
// - Ctrl+wheel over the canvas zooms in (wheel up) or out one step around the cell under the
//   pointer; the wheel alone scrolls and Shift+wheel scrolls sideways, as the scrolled window
//   does by itself;
// - dragging with the middle button pans the map.
class MapViewNavigation {
  public:
    // `scrolled_window` shows `canvas` through a viewport. `current_scale` reads and
    // `set_scale` changes the window's zoom (the zoom radio items follow, and the window passes
    // the new zoom on to the canvas when a map is shown). All must outlive this object.
    MapViewNavigation(Gtk::ScrolledWindow& scrolled_window, TiledMapDrawingArea& canvas,
                      std::function<Scale()> current_scale, std::function<void(Scale)> set_scale);

    // One zoom step in (+1: 1/8 → 1/4 → 1/2 → 1/1) or out (-1), or 1/1 (0). The map point at
    // canvas pixel (x, y) stays at the same place of the view; the overloads without a point
    // keep the middle of the view in place.
    void zoom(int step, double x, double y);
    void zoom(int step);
    // Shows `scale`, keeping the map point at canvas pixel (x, y) (pixels at the old zoom) where
    // it is in the view.
    void zoom_to(Scale scale, double x, double y);

    // While `dragging` answers true (a tool's drag with the left button is in progress), a
    // drag past the view's edge scrolls the view by as much, so that the drag reaches the
    // cells beyond it.
    void set_drag_in_progress(std::function<bool()> dragging) {
        drag_in_progress = std::move(dragging);
    }

    // The zoom one step in or out from `scale` (+1 or -1), or 1/1 for step 0; the same zoom at
    // either end.
    static Scale stepped(Scale scale, int step);

  private:
    bool on_scroll(GdkEventScroll* event);
    bool on_button_press(GdkEventButton* event);
    bool on_button_release(GdkEventButton* event);
    bool on_motion(GdkEventMotion* event);
    void scroll_towards(double x, double y);

    Gtk::ScrolledWindow& scrolled_window;
    TiledMapDrawingArea& canvas;
    std::function<Scale()> current_scale;
    std::function<void(Scale)> set_scale;
    // Smooth wheel deltas not yet turned into a zoom step.
    double pending_scroll = 0.0;
    std::function<bool()> drag_in_progress;
    bool panning = false;
    double pan_root_x = 0.0, pan_root_y = 0.0;
    double pan_value_x = 0.0, pan_value_y = 0.0;
};
