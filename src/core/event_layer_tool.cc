/*
 * Turns presses, drags and key commands on map cells into event changes made by the document, and
 * keeps the selection, the drag and one copied event between calls. The selection is only an id,
 * looked up in the map on each use. frames_changed() compares the frames' cells taken before a
 * change with those it finds after, so callers must read them before they touch the state. Reports
 * go out once the change has succeeded.
 */
#include "core/event_layer_tool.h"

#include "core/cell_description.h"
#include "core/map.h"
#include "core/project_document.h"

EventLayerTool::EventLayerTool(ProjectDocument& document) : document_(document) {}

EventLayerTool::~EventLayerTool() = default;

// The drag and selection are cleared while map_id_ still names the old map, because their cells
// are looked up there. The copied event stays, so it can be pasted on another map.
void EventLayerTool::set_map(int map_id) {
    if (map_id == map_id_) return;
    cancel();
    select(0);
    map_id_ = map_id;
}

const MapEvent* EventLayerTool::selected_event() const {
    const Map* map = document_.map(map_id_);
    return map && selected_ != 0 ? map->find_event(selected_) : nullptr;
}

// selected_ keeps its id when the event goes, so an event that returns under that id, as after an
// undo, counts as selected again.
int EventLayerTool::selected() const { return selected_event() ? selected_ : 0; }

std::optional<Point> EventLayerTool::selected_cell() const {
    const MapEvent* event = selected_event();
    if (!event) return std::nullopt;
    return Point{event->x, event->y};
}

// Equal to the event's own cell right after a press, so there is no target until the pointer
// reaches another cell.
std::optional<Point> EventLayerTool::drag_target() const {
    const std::optional<Point> from = selected_cell();
    if (!dragging_ || !from || *from == drag_to_) return std::nullopt;
    return drag_to_;
}

// Collects each cell once. After a drop that moved an event from (1, 1) to (2, 1), the second cell
// is both the old target and the new selection, yet is listed once.
void EventLayerTool::frames_changed(std::optional<Point> selected_before,
                                    std::optional<Point> target_before) {
    std::vector<Point> cells;
    const auto add = [&cells](const std::optional<Point>& cell) {
        if (cell && std::find(cells.begin(), cells.end(), *cell) == cells.end())
            cells.push_back(*cell);
    };
    const std::optional<Point> selected_now = selected_cell(), target_now = drag_target();
    if (selected_before != selected_now) {
        add(selected_before);
        add(selected_now);
    }
    if (target_before != target_now) {
        add(target_before);
        add(target_now);
    }
    if (!cells.empty()) signal_frames_changed_.emit(cells);
}

void EventLayerTool::select(int event_id) {
    const auto selected_before = selected_cell(), target_before = drag_target();
    selected_ = event_id;
    frames_changed(selected_before, target_before);
}

bool EventLayerTool::is_free(Point cell) const {
    const Map* map = document_.map(map_id_);
    return map && cell.x >= 0 && cell.y >= 0 && cell.x < map->get_width() &&
           cell.y < map->get_height() && map->event_at(cell.x, cell.y) == nullptr;
}

// Pressing an empty cell also returns true: it clears the selection and starts no drag.
bool EventLayerTool::press(Point cell) {
    const Map* map = document_.map(map_id_);
    if (!map) return false;
    const MapEvent* event = map->event_at(cell.x, cell.y);
    select(event ? event->id : 0);
    dragging_ = event != nullptr;
    drag_to_ = cell;
    return true;
}

bool EventLayerTool::motion(Point cell) {
    if (!dragging_) return false;
    const auto selected_before = selected_cell(), target_before = drag_target();
    drag_to_ = cell;
    frames_changed(selected_before, target_before);
    return true;
}

bool EventLayerTool::release(Point cell, bool on_map) {
    if (!dragging_) return false;
    const auto selected_before = selected_cell(), target_before = drag_target();
    // The drag ends whether or not the event moves, and before frames_changed() runs, so that the
    // target's frame is seen as gone.
    dragging_ = false;
    const MapEvent* event = selected_event();
    // The event's own cell is not free, so a plain click makes no move and no undo step.
    const bool moved = event && on_map && is_free(cell) &&
                       document_.move_event(map_id_, event->id, cell.x, cell.y);
    frames_changed(selected_before, target_before);
    if (moved)
        if (const MapEvent* now = selected_event())
            signal_reported_.emit(
                cell_description::of_event_change(cell_description::EventChange::MOVED, *now));
    return true;
}

bool EventLayerTool::select_at(Point cell) {
    const Map* map = document_.map(map_id_);
    if (!map) return false;
    // Ends the drag while the old selection still stands, so the old target's frame is found and
    // drawn again.
    cancel();
    const MapEvent* event = map->event_at(cell.x, cell.y);
    select(event ? event->id : 0);
    if (event) signal_reported_.emit("Selected " + cell_description::of_event(*event));
    return true;
}

// A step of (0, 0) gives nullopt as well, since the event itself occupies that cell.
std::optional<Point> EventLayerTool::step_target(int dx, int dy) const {
    const MapEvent* event = selected_event();
    if (!event) return std::nullopt;
    const Point to{event->x + dx, event->y + dy};
    return is_free(to) ? std::optional<Point>(to) : std::nullopt;
}

bool EventLayerTool::move_selected_by(int dx, int dy) {
    const std::optional<Point> to = step_target(dx, dy);
    if (!to) return false;
    cancel();
    // Taken after cancel(), which has already dealt with the drag target's frame; that is why
    // nullopt is passed for it below.
    const auto selected_before = selected_cell();
    if (!document_.move_event(map_id_, selected_, to->x, to->y)) return false;
    frames_changed(selected_before, std::nullopt);
    if (const MapEvent* now = selected_event())
        signal_reported_.emit(
            cell_description::of_event_change(cell_description::EventChange::MOVED, *now));
    return true;
}

void EventLayerTool::cancel() {
    if (!dragging_) return;
    const auto selected_before = selected_cell(), target_before = drag_target();
    dragging_ = false;
    frames_changed(selected_before, target_before);
}

// Returns a copy or a fresh event and puts nothing in the map; store() does that. `is_new` is left
// untouched when the result is nullopt.
std::optional<MapEvent> EventLayerTool::event_to_open(Point cell, bool& is_new) const {
    const Map* map = document_.map(map_id_);
    if (!map || cell.x < 0 || cell.y < 0 || cell.x >= map->get_width() ||
        cell.y >= map->get_height())
        return std::nullopt;
    if (const MapEvent* event = map->event_at(cell.x, cell.y)) {
        is_new = false;
        return *event;
    }
    is_new = true;
    return MapEvent::make(map->next_event_id(), cell.x, cell.y);
}

bool EventLayerTool::store(const MapEvent& edited, bool is_new) {
    // When the document refuses the event, the selection stays as it was and nothing is reported.
    if (!(is_new ? document_.add_event(map_id_, edited) : document_.update_event(map_id_, edited)))
        return false;
    select(edited.id);
    using cell_description::EventChange;
    signal_reported_.emit(cell_description::of_event_change(
        is_new ? EventChange::ADDED : EventChange::CHANGED, edited));
    return true;
}

bool EventLayerTool::remove_selected() {
    const MapEvent* event = selected_event();
    if (!event) return false;
    cancel();
    return document_.delete_event(map_id_, event->id);
}

bool EventLayerTool::delete_selected() {
    const MapEvent* event = selected_event();
    if (!event) return false;
    // Copied because the pointer leads into the map and must not be used once the event is
    // deleted, while the report still needs its details.
    const MapEvent gone = *event;
    if (!remove_selected()) return false;
    signal_reported_.emit(
        cell_description::of_event_change(cell_description::EventChange::DELETED, gone));
    return true;
}

bool EventLayerTool::copy() {
    const MapEvent* event = selected_event();
    if (!event) return false;
    clipboard_ = *event;
    signal_reported_.emit(
        cell_description::of_event_change(cell_description::EventChange::COPIED, *event));
    return true;
}

bool EventLayerTool::cut() {
    const MapEvent* event = selected_event();
    if (!event) return false;
    // Must come before the removal, which ends the event the pointer refers to. The report then
    // reads the copy.
    clipboard_ = *event;
    if (!remove_selected()) return false;
    signal_reported_.emit(
        cell_description::of_event_change(cell_description::EventChange::CUT, *clipboard_));
    return true;
}

bool EventLayerTool::can_paste(Point cell) const { return clipboard_ && is_free(cell); }

bool EventLayerTool::paste(Point cell) {
    if (!can_paste(cell)) return false;
    // Only this copy gets the new id and cell; clipboard_ is unchanged, so the same event can be
    // pasted again.
    MapEvent event = *clipboard_;
    event.id = document_.new_event_id(map_id_);
    event.x = cell.x;
    event.y = cell.y;
    if (!document_.add_event(map_id_, event)) return false;
    select(event.id);
    signal_reported_.emit(
        cell_description::of_event_change(cell_description::EventChange::PASTED, event));
    return true;
}

// Needs no free cell here: the document alone decides, and a refusal is not reported.
bool EventLayerTool::set_start(game_file::StartKind kind, Point cell) {
    if (!document_.set_start(kind, map_id_, cell.x, cell.y)) return false;
    signal_reported_.emit(cell_description::of_start(kind, cell.x, cell.y));
    return true;
}
