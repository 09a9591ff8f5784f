/*
 * Carries out a change of one event by swapping whole events in the map, so undoing is the same
 * replace() with its two sides exchanged.
 */
#include "core/event_edit_action.h"

#include <glib.h>

#include "core/map.h"

namespace UndoManager {

EventEditAction::EventEditAction(std::optional<MapEvent> before, std::optional<MapEvent> after)
    : before_(std::move(before)), after_(std::move(after)) {}

void EventEditAction::replace(Map& map, const std::optional<MapEvent>& from,
                              const std::optional<MapEvent>& to) {
    // The old state goes first, because the new one can have the same id and cell.
    if (from) map.remove_event(from->id);
    if (to && !map.put_event(*to))
        g_warning("event_edit_action:%d: event %d no longer fits its map", __LINE__, to->id);
}

void EventEditAction::apply(Map& map) { replace(map, before_, after_); }

void EventEditAction::unapply(Map& map) { replace(map, after_, before_); }

std::vector<Point> EventEditAction::cells() const {
    std::vector<Point> cells;
    if (before_) cells.push_back({before_->x, before_->y});
    // An edit in place lists its cell once; a move from (1, 1) to (2, 1) lists both.
    if (after_ && !(before_ && before_->x == after_->x && before_->y == after_->y))
        cells.push_back({after_->x, after_->y});
    return cells;
}

}  // namespace UndoManager
