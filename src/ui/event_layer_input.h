#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <array>

#include "core/game_file.h"
#include "core/point.h"

class MapSession;

// The pointer and the keys of the map canvas on the event layer, whatever drawing tool is
// chosen, handed on in map cells to the session's EventLayerTool: a click selects an event, a
// drag moves it, a double-click opens it (or a new one on an empty cell), Delete, Ctrl+C,
// Ctrl+X and Ctrl+V (at the cell under the pointer) act on the selected event, Escape ends a
// drag. The right button opens a menu: New Event…, Edit Event…, Cut, Copy, Paste, Delete, and
// Set Start Position (Party, Boat, Ship, Airship) at the cell clicked.
class EventLayerInput {
  public:
    // `canvas` is the widget the menu pops up over; both must outlive this object.
    EventLayerInput(MapSession& session, Gtk::Widget& canvas);

    bool press(const GdkEventButton* event, Point cell, bool on_map);
    bool motion(Point cell, bool on_map);
    bool release(unsigned button, Point cell, bool on_map);
    // `pointer`: the cell the keys act at (the pointer's, or the keyboard cursor's), where
    // Space selects, Enter opens and Ctrl+V pastes; `on_map` whether there is one. Ctrl+arrows
    // move the selected event, and the keyboard cursor with it.
    bool key(const GdkEventKey* event, Point pointer, bool on_map);
    // Opens the menu at map cell `cell` (cells of `cell_size` pixels), as the Menu key does.
    void popup_menu_at_cell(Point cell, int cell_size);
    void cancel();

    // The Event dialog is asked for at `cell`: for the event there, or a new one.
    sigc::signal<void(Point cell)>& signal_open_event() { return signal_open_event_; }

    // For tests: the menu of the right button, and its Set Start Position sub-menu.
    Gtk::Menu& get_menu() { return menu_; }
    Gtk::Menu& get_start_menu() { return start_menu_; }
    // Sets the items' sensitivity for a menu opened at `cell`, as the right button does.
    void prepare_menu(Point cell);

  private:
    void build_menu();

    MapSession& session_;
    Gtk::Widget& canvas_;
    // The cell the menu was opened at.
    Point menu_cell_;
    Gtk::Menu menu_;
    Gtk::MenuItem new_item_, edit_item_, cut_item_, copy_item_, paste_item_, delete_item_,
        start_item_;
    Gtk::Menu start_menu_;
    std::array<Gtk::MenuItem, game_file::START_KINDS> start_items_;
    sigc::signal<void(Point)> signal_open_event_;
};
