#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <optional>

#include "core/point.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "core/tool_action.h"

class MapDrawingArea;

// What the drawing tools other than the Pen do on the map canvas, and picking a stamp from
// the map. The canvas hands it the pointer in map cells and the keys; it previews actions on
// the canvas and hands every finished action to the canvas's signal_cells_painted() as one
// block.
// - Eraser, Rectangle, Circle, Fill (left button, lower or upper layer): a ToolAction from the
//   press to the release, previewed on the canvas; the release over the map writes it.
// - Select: a left drag selects a rectangle of cells (a click clears it); Copy, Cut, Delete,
//   Select All and Paste by key (Ctrl+C, Ctrl+X, Delete, Ctrl+A, Ctrl+V) or from the menu of
//   the right button. A paste is a pending stamp that follows the pointer; a left click
//   places it.
// - Zoom: a left click zooms in, a right click out, around the pointer.
// - Pen, Rectangle, Circle, Fill: a right click picks the tile under the pointer as the stamp,
//   a right drag the block it spans.
// Escape cancels whatever is in progress (with Select, clears the selection too); so do
// cancel() and a release off the map.
class MapToolController {
  public:
    explicit MapToolController(MapDrawingArea& canvas);

    // Pointer events, `cell` being the map cell under the pointer and `on_map` whether it lies
    // on the map. Return whether the event was used. (x, y) are canvas pixels.
    bool press(unsigned button, Point cell, bool on_map, const GdkEventButton* event);
    bool motion(Point cell, bool on_map);
    bool release(unsigned button, Point cell, bool on_map);
    bool key(const GdkEventKey* event);

    // Ends whatever is in progress (action, pick, selection drag, pending paste) without a
    // change.
    void cancel();
    // Also forgets the selection (another map, or no map).
    void reset();
    bool busy() const { return action_.has_value() || picking_ || selecting_; }

    // The session's selection in map cells, normalised; (0, 0, 0, 0) for none.
    const Rect& selection() const;
    // The frame being dragged by the right button while picking; (0, 0, 0, 0) for none.
    Rect pick_rect() const;
    bool is_paste_pending() const { return paste_pending_; }

    // The commands of the selection; each returns whether it acted.
    bool can_copy() const;
    bool can_paste() const;
    bool can_select_all() const;
    bool copy();
    bool cut();
    bool erase_selection();
    bool select_all();
    bool paste();

    // The menu of the right button with the Select tool (for tests).
    Gtk::Menu& get_menu() { return menu_; }

  private:
    void set_selection(const Rect& selection);
    void update_preview();
    void finish_action();
    void finish_pick(Point cell);
    void build_menu();
    void popup_menu(const GdkEventButton* event);
    bool on_paintable_layer() const;

    MapDrawingArea& canvas_;
    std::optional<ToolAction> action_;
    // Picking: the right-button drag from `pick_start_` to `pick_end_`.
    bool picking_ = false;
    Point pick_start_, pick_end_;
    // Selecting: the left-button drag from `select_start_`; `select_moved_` once it left that
    // cell, so that a plain click clears the selection.
    bool selecting_ = false;
    bool select_moved_ = false;
    Point select_start_;
    bool paste_pending_ = false;

    Gtk::Menu menu_;
    Gtk::MenuItem copy_item_, cut_item_, delete_item_, select_all_item_, paste_item_;
};
