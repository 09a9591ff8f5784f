#pragma once

#include <gtkmm/viewport.h>

// The margins around the map: the part of the map's viewport that the canvas, centred at the
// map's size, leaves uncovered. On a light theme they are transparent, so the window's own
// background shows; on a dark theme they take a colour (map_margin_colour) that stands apart
// from the map's dark and empty cells, which the dark window background would swallow. Follows
// changes of the theme and of its dark variant.
class MapMargins {
  public:
    // `viewport` holds the canvas; its parent (the scrolled window) is where the theme's
    // colours are read. The viewport must outlive this.
    explicit MapMargins(Gtk::Viewport& viewport);
    ~MapMargins();
    MapMargins(const MapMargins&) = delete;
    MapMargins& operator=(const MapMargins&) = delete;

    // Sets the margins' colour from the theme the viewport's parent (or the viewport) has now.
    void update();

  private:
    Gtk::Viewport& viewport_;
    sigc::connection style_connection_;
    sigc::connection parent_connection_;
};
