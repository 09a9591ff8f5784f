#pragma once

#include <sigc++/sigc++.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/game_file.h"
#include "core/map_event.h"
#include "core/point.h"

class ProjectDocument;

// What the pointer and the keys do on the event layer, whatever drawing tool is chosen, in map
// cells: a press selects the event under it (or nothing), dragging it onto an empty cell and
// releasing there moves it; Delete removes the selected event; Copy and Cut keep it, Paste puts
// a copy with a new id on an empty cell. Every change goes through the document as one undo
// step. A double-click is the caller's: event_to_open() says which event to open in the Event
// dialog, a new one for an empty cell.
class EventLayerTool {
  public:
    explicit EventLayerTool(ProjectDocument& document);
    ~EventLayerTool();
    EventLayerTool(const EventLayerTool&) = delete;
    EventLayerTool& operator=(const EventLayerTool&) = delete;

    // The map the tool works on (0: none); another map forgets the selection and the drag.
    void set_map(int map_id);
    int map() const { return map_id_; }

    // The selected event's id (0: none, also once the event is gone).
    int selected() const;
    const MapEvent* selected_event() const;
    void select(int event_id);

    // The left button. press() selects the event at `cell` (nothing for an empty cell) and
    // starts dragging it; motion() follows; release() moves it to the cell under the pointer
    // when that is an empty cell of the map. Each answers whether it did anything.
    bool press(Point cell);
    bool motion(Point cell);
    bool release(Point cell, bool on_map);
    // The keys: selects the event at `cell` (nothing for an empty cell), saying which; moves the
    // selected event by (dx, dy) cells when that cell is an empty one of the map.
    bool select_at(Point cell);
    bool move_selected_by(int dx, int dy);
    // Where move_selected_by(dx, dy) would put the selected event; nullopt when it cannot go.
    std::optional<Point> step_target(int dx, int dy) const;
    // Ends a drag without moving anything.
    void cancel();
    bool dragging() const { return dragging_; }
    // Where a drag would put the selected event; nullopt while nothing is dragged off its cell.
    std::optional<Point> drag_target() const;

    // The event for the Event dialog at `cell`: the one standing there, or a new one (the next
    // id, "Event N"), with `is_new` telling which. nullopt off the map or without a map.
    std::optional<MapEvent> event_to_open(Point cell, bool& is_new) const;

    // Takes `edited` as the Event dialog leaves it: a new event (`is_new`) or the new state of
    // the one of its id; it becomes the selection.
    bool store(const MapEvent& edited, bool is_new);

    bool delete_selected();
    bool copy();
    bool cut();
    bool can_paste(Point cell) const;
    // A copy of the kept event at `cell`, with the map's next id; it becomes the selection.
    bool paste(Point cell);
    const std::optional<MapEvent>& clipboard() const { return clipboard_; }
    // Whether `cell` lies on the map and holds no event.
    bool is_free(Point cell) const;

    // The party or a vehicle starts at `cell` of the map.
    bool set_start(game_file::StartKind kind, Point cell);

    // A move, Delete, Copy, Cut, Paste or start position acted; what it did, for the user
    // ("Moved Door (event 3) to x 5, y 6"; cell_description).
    sigc::signal<void(const std::string& done)>& signal_reported() { return signal_reported_; }

    // Cells whose frames (the selection's, the drag target's) must be drawn again.
    sigc::signal<void(const std::vector<Point>& cells)>& signal_frames_changed() {
        return signal_frames_changed_;
    }

  private:
    std::optional<Point> selected_cell() const;
    // Delete without a report, for Cut to make of it.
    bool remove_selected();
    // Emits the frames that changed from before to now.
    void frames_changed(std::optional<Point> selected_before, std::optional<Point> target_before);

    ProjectDocument& document_;
    int map_id_ = 0;
    int selected_ = 0;
    bool dragging_ = false;
    Point drag_to_;
    std::optional<MapEvent> clipboard_;
    sigc::signal<void(const std::vector<Point>&)> signal_frames_changed_;
    sigc::signal<void(const std::string&)> signal_reported_;
};
