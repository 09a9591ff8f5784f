#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>

#include "core/point.h"

class MapDrawingArea;
class MapSession;

// The map with the keyboard alone: the session's keyboard cursor and the keys that act at it, as
// the pointer would at that cell.
// - The arrows move the cursor one cell; Page Up and Page Down by a screen; Home and End to the
//   row's ends (with Ctrl, the map's first and last cell). The view scrolls to keep it shown.
// - Space or Enter: a click of the current tool at the cursor (Pen: the stamp; Fill: a fill;
//   Zoom: in, with Shift out).
// - Shift with an arrow, for Rectangle, Circle, Select and the Eraser: the first press starts the
//   action where the cursor is, and the arrows drag it; Space or Enter ends it there, Escape
//   cancels it.
// - Ctrl+Space, for Pen, Rectangle, Circle and Fill: takes the tile under the cursor as the
//   stamp, as a right click does.
// - Menu or Shift+F10: the Select tool's menu at the cursor.
// After each move the canvas's accessible description says where the cursor is; after an
// action, what changed ("Filled 240 cells. Lower layer, x 3, y 2, tile 7"), which is also
// announced (ATK's "announcement", which the accessibility bridge hands to screen readers).
class MapKeyboard {
  public:
    MapKeyboard(MapDrawingArea& canvas, MapSession& session);

    // A key the canvas received on a tile layer; whether it was used.
    bool key(const GdkEventKey* event);
    // Whether a Shift+arrow action is in progress.
    bool dragging() const { return dragging_; }
    // Says where the cursor is, through the canvas's accessible description.
    void describe(const std::string& before = "");
    // Says what an action did (`done`, without a final full stop), then where the cursor is,
    // and announces `done`.
    void announce(const std::string& done);
    // Scrolls the canvas's view so that the cursor's cell shows.
    void scroll_to_cursor();

  private:
    bool move(int dx, int dy, bool extend);
    bool move_to(Point cell, bool extend);
    void click(unsigned button);
    void finish_drag();

    MapDrawingArea& canvas_;
    MapSession& session_;
    bool dragging_ = false;
    // Whether announce() ran since the key began to act.
    bool announced_ = false;
};
