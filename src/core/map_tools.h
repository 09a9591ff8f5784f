#pragma once

#include <sigc++/sigc++.h>

#include <optional>
#include <string>

#include "core/point.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "core/tool_action.h"

class MapSession;

// The drawing tools at work on the session's shown map: one state machine on map cells for
// every tool, fed by the canvas's thin input layer (the pointer in map cells, the buttons and
// the commands' keys). They read the cells from the document, show what an action would do as
// the session's preview, and end every action in one ProjectDocument::paint (one undo step).
// - Pen (left button): the stamp follows the pointer from the press; the release writes it
//   there, once. Nothing is written where the press was or where the pointer passed.
// - Eraser, Rectangle, Circle, Fill (left button): a ToolAction from the press to the release,
//   previewed in place of the cells it covers; the release over the map writes it.
// - Select: a left drag selects a rectangle of cells (a click clears it); Copy, Cut, Delete,
//   Select All and Paste act on it. A paste is a stamp that follows the pointer until a left
//   press places it.
// - Zoom: a left press asks to zoom in, a right press out.
// - Pen, Rectangle, Circle, Fill: a right press picks the tile under the pointer as the stamp,
//   a right drag the block it spans.
// Escape, a release off the map, and a change of layer, zoom or tool cancel what is in
// progress; so does a change of the shown map's cells under an action (an Undo while dragging).
// Only the lower and upper layers are painted.
class MapTools {
  public:
    // What a press asks of the view beyond the session's state.
    enum class Response {
        IGNORED,   // the press did nothing
        USED,      // the press was taken
        ZOOM_IN,   // one zoom step in around the pointer
        ZOOM_OUT,  // one zoom step out around the pointer
        MENU,      // the Select tool's menu at the pointer
    };
    // The keys of the tools' commands.
    enum class Key { ESCAPE, DELETE, COPY, CUT, PASTE, SELECT_ALL };

    explicit MapTools(MapSession& session);
    ~MapTools();
    MapTools(const MapTools&) = delete;
    MapTools& operator=(const MapTools&) = delete;

    // Pointer input: `cell` is the map cell under the pointer and `on_map` whether it lies on
    // the shown map; `stamp` (tile ids of the session's layer; maybe no cells) is what the
    // Pen, Rectangle, Circle and Fill paint. Each returns whether the input was used.
    Response press(unsigned button, Point cell, bool on_map, const TileGrid& stamp);
    bool move(Point cell, bool on_map);
    bool release(unsigned button, Point cell, bool on_map);
    // The pointer left the map: a stamp that follows it is no longer shown.
    void pointer_left();
    bool key(Key key);

    // Ends whatever is in progress (action, pen stamp, pick, selection drag, pending paste)
    // without a change.
    void cancel();
    // The session's layer changed: everything in progress but the Pen's stamp ends; the stamp
    // goes to the new layer, which its release writes (a tile layer) or where it is dropped.
    void layer_changed();
    // Also forgets the selection.
    void reset();
    // Whether a press started something that its release ends.
    bool busy() const { return action_.has_value() || picking_ || selecting_ || pen_; }
    bool is_paste_pending() const { return paste_.has_value(); }
    // Whether the Select tool's drag is in progress.
    bool is_selecting() const { return selecting_; }
    // The size of the stamp that follows the pointer (Pen or paste); (0, 0, 0, 0) for none.
    Rect floating_size() const;

    // The frame being dragged by the right button while picking; (0, 0, 0, 0) for none.
    Rect pick_rect() const;

    // The commands of the selection; each returns whether it acted.
    bool can_copy() const;
    bool can_paste() const;
    bool can_select_all() const;
    bool copy();
    bool cut();
    bool erase_selection();
    bool select_all();
    bool paste();

    // A right press or drag picked `ids` (cells of the session's layer) as the stamp; the view
    // shows them in the palette and makes them the session's picked stamp.
    sigc::signal<void(const TileGrid& ids)>& signal_stamp_picked() { return signal_stamp_picked_; }
    // The pick frame moved from `before` to `now` (map cells).
    sigc::signal<void(const Rect& before, const Rect& now)>& signal_pick_changed() {
        return signal_pick_changed_;
    }
    // Copy, Cut or Delete of the selection acted; what it did, for the user ("Copied 6 × 4
    // cells.", "Cut 6 × 4 cells.", "Emptied 6 × 4 cells.").
    sigc::signal<void(const std::string& done)>& signal_reported() { return signal_reported_; }

    // A left click or drag of the Pen, Eraser, Rectangle, Circle or Fill, or a paste, ended in
    // writing the map; what it did, for the user ("Filled 240 cells", "Nothing changed";
    // cell_description).
    sigc::signal<void(const std::string& done)>& signal_edited() { return signal_edited_; }

    // A drag of the Select tool ended in a selection; its size, for the user ("Selected 6 × 4
    // cells"; cell_description).
    sigc::signal<void(const std::string& done)>& signal_selected() { return signal_selected_; }

    // "6 × 4 cells": the size of `cells` (map cells), for messages.
    static std::string size_text(const Rect& cells);

  private:
    const TileGrid* shown_layer() const;
    Rect map_rect() const;
    void update_action_preview();
    void finish_action();
    void set_pick_end(Point cell);
    void finish_pick(Point cell);
    // Shows the floating stamp `ids` at `cell`.
    void float_stamp(const TileGrid& ids, Point cell);
    // Writes `block` into `layer`; how many cells that changed.
    int write(LayerType layer, const CellBlock& block);
    // Copy and Delete without a report, for Cut to make of them.
    bool keep_selection();
    bool empty_selection();
    void on_cells_changed(int map_id);

    MapSession& session_;
    std::optional<ToolAction> action_;
    // The Pen's stamp between its press and its release.
    std::optional<TileGrid> pen_;
    // The copied cells waiting for the left press that places them.
    std::optional<TileGrid> paste_;
    // Picking: the right-button drag from `pick_start_` to `pick_end_`.
    bool picking_ = false;
    Point pick_start_, pick_end_;
    // Selecting: the left-button drag from `select_start_`; `select_moved_` once it left that
    // cell, so that a plain click clears the selection.
    bool selecting_ = false;
    bool select_moved_ = false;
    Point select_start_;
    // Set while the tools write, so that their own change cancels nothing.
    bool writing_ = false;
    // The map cell under the pointer, while it is over the map.
    std::optional<Point> pointer_;

    sigc::signal<void(const TileGrid&)> signal_stamp_picked_;
    sigc::signal<void(const Rect&, const Rect&)> signal_pick_changed_;
    sigc::signal<void(const std::string&)> signal_reported_;
    sigc::signal<void(const std::string&)> signal_edited_;
    sigc::signal<void(const std::string&)> signal_selected_;
    sigc::connection cells_connection_;
    sigc::connection replaced_connection_;
    sigc::connection shown_connection_;
};
