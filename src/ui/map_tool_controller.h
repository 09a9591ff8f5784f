#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include "core/point.h"
#include "core/rect.h"

class MapDrawingArea;
class MapTools;

// The map canvas's keys and the Select tool's menu for the session's tools (MapTools): it turns
// the keys the canvas receives into the tools' commands and offers those commands in the menu
// of the right button. The tools themselves, their state and their previews are the session's.
// - Escape (no modifier) cancels whatever is in progress (with Select, clears the selection);
// - with Select: Delete empties the selection, Ctrl+C copies it, Ctrl+X cuts it, Ctrl+V
//   pastes, Ctrl+A selects the whole map.
class MapToolController {
  public:
    explicit MapToolController(MapDrawingArea& canvas);

    // A key the canvas received; whether it was used.
    bool key(const GdkEventKey* event);
    // Opens the menu of the right button at the pointer of `event`.
    void popup_menu(const GdkEventButton* event);
    // Opens it beside the map cell `cell` (the keyboard cursor's).
    void popup_menu_at_cell(Point cell);

    // The session's selection in map cells, normalised; (0, 0, 0, 0) for none.
    const Rect& selection() const;
    bool is_paste_pending() const;
    MapTools& tools();
    const MapTools& tools() const;

    // The menu of the right button with the Select tool (for tests).
    Gtk::Menu& get_menu() { return menu_; }

  private:
    void build_menu();
    // Sets the items' sensitivity for the session's selection, after ending what is in progress.
    void update_menu();

    MapDrawingArea& canvas_;
    Gtk::Menu menu_;
    Gtk::MenuItem copy_item_, cut_item_, delete_item_, select_all_item_, paste_item_;
};
