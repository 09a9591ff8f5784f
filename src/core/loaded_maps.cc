/*
 * Holds the open maps by id, each paired with its own undo history. An edit is turned into an
 * action, pushed on that map's stack and answered with the cells it touched, so that a caller can
 * redraw just those. Undo and redo take the action back from the stack and translate it into the
 * same kind of answer, plus a record of the step. Whether a map has unsaved changes is worked out
 * from its stack's position and a flag for changes the history cannot account for.
 */
#include "core/loaded_maps.h"

#include <glib.h>

#include <algorithm>

#include "core/event_edit_action.h"
#include "core/map.h"
#include "core/map_edit_action.h"
#include "core/map_edit_group.h"
#include "core/undo_stack.h"

LoadedMaps::LoadedMaps() = default;
LoadedMaps::~LoadedMaps() = default;

// The handlers capture a bare `this`, so a stack must not report after this object is gone.
std::shared_ptr<UndoManager::Stack> LoadedMaps::make_stack(const std::shared_ptr<Map>& map) {
    auto stack = std::make_shared<UndoManager::Stack>(map);
    // The connections die with the stack, so a replaced history never reports again.
    stack->signal_can_undo_changed().connect([this] { signal_history_changed_.emit(); });
    stack->signal_can_redo_changed().connect([this] { signal_history_changed_.emit(); });
    return stack;
}

void LoadedMaps::insert(int map_id, std::shared_ptr<Map> map, bool changed) {
    Entry entry;
    // Made before `map` is moved from on the next line; the other way round the stack would get a
    // null map.
    entry.stack = make_stack(map);
    entry.map = std::move(map);
    entry.changed_outside = changed;
    entries_[map_id] = std::move(entry);
}

void LoadedMaps::remove(int map_id) { entries_.erase(map_id); }

void LoadedMaps::clear() { entries_.clear(); }

LoadedMaps::Entry* LoadedMaps::find(int map_id) {
    auto it = entries_.find(map_id);
    return it == entries_.end() ? nullptr : &it->second;
}

const LoadedMaps::Entry* LoadedMaps::find(int map_id) const {
    auto it = entries_.find(map_id);
    return it == entries_.end() ? nullptr : &it->second;
}

Map* LoadedMaps::map(int map_id) const {
    const Entry* entry = find(map_id);
    return entry ? entry->map.get() : nullptr;
}

UndoManager::Stack* LoadedMaps::stack(int map_id) const {
    const Entry* entry = find(map_id);
    return entry ? entry->stack.get() : nullptr;
}

std::vector<int> LoadedMaps::ids() const {
    std::vector<int> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    return ids;
}

// Relies on the entries being sorted by ascending id.
int LoadedMaps::largest_id() const { return entries_.empty() ? 0 : entries_.rbegin()->first; }

void LoadedMaps::renew_stack(int map_id) {
    if (Entry* entry = find(map_id)) {
        // The new history cannot lead back to the saved state.
        if (changed(*entry)) entry->changed_outside = true;
        // Has to come after the check above, which reads the old stack's position. A map three
        // steps from its saved state would otherwise count as unchanged once the new stack stands
        // at position 0.
        entry->stack = make_stack(entry->map);
        signal_history_changed_.emit();
    }
}

void LoadedMaps::mark_changed(int map_id) {
    if (Entry* entry = find(map_id)) entry->changed_outside = true;
}

// Position 0 stands for the saved state, so saving starts a new history instead of noting a
// position. Steps made before the save can no longer be undone.
void LoadedMaps::mark_saved(int map_id) {
    if (Entry* entry = find(map_id)) {
        entry->stack = make_stack(entry->map);
        entry->changed_outside = false;
        signal_history_changed_.emit();
    }
}

// Undoing back to position 0 makes a map unchanged again, unless the flag is set; of the methods
// here, only mark_saved() or a new insert() clears that.
bool LoadedMaps::changed(const Entry& entry) {
    return entry.changed_outside || entry.stack->position() != 0;
}

bool LoadedMaps::is_changed(int map_id) const {
    const Entry* entry = find(map_id);
    return entry && changed(*entry);
}

bool LoadedMaps::any_changed() const {
    for (const auto& [id, entry] : entries_) {
        if (changed(entry)) return true;
    }
    return false;
}

CellsChange LoadedMaps::paint(int map_id, LayerType layer, int x, int y, const TileGrid& ids) {
    Entry* entry = find(map_id);
    if (entry == nullptr) return {};
    TileGrid* target = entry->map->layer(layer);
    if (target == nullptr || !ids.well_formed()) return {};
    const Rect block =
        Rect{x, y, ids.columns, ids.rows}.intersect(Rect{0, 0, target->columns, target->rows});
    if (block.width <= 0 || block.height <= 0) return {};
    // The last argument is where the clipped block starts within `ids`. A 3 × 3 grid painted at x
    // = -1, y = 2 on a larger layer is clipped to 2 × 3 cells at 0, 2, and the offset 1, 0 skips
    // its first column.
    auto action = UndoManager::MapEditAction::write_block(layer, *target, block, ids,
                                                          Point{block.x - x, block.y - y});
    // A painting that alters no cell leaves no step in the history.
    if (!action || action->get_changed_cells() == 0) return {};
    entry->stack->push(action);
    return CellsChange{layer, action->get_area(), {}};
}

// Paints several layers as a single undo step. A block that has no layer, does not fit its own
// size, lies wholly outside or changes nothing is skipped, and the rest still go in.
std::vector<CellsChange> LoadedMaps::paint_layers(int map_id,
                                                  const std::vector<LayerBlock>& blocks) {
    Entry* entry = find(map_id);
    if (entry == nullptr) return {};
    std::vector<std::shared_ptr<UndoManager::MapEditAction>> parts;
    std::vector<CellsChange> changes;
    for (const LayerBlock& each : blocks) {
        TileGrid* target = entry->map->layer(each.layer);
        const TileGrid& ids = each.block.ids;
        if (target == nullptr || ids.cells.size() != size_t(ids.rows) * size_t(ids.columns))
            continue;
        const Rect area = Rect{each.block.x, each.block.y, ids.columns, ids.rows}.intersect(
            Rect{0, 0, target->columns, target->rows});
        if (area.width <= 0 || area.height <= 0) continue;
        auto action = UndoManager::MapEditAction::write_block(
            each.layer, *target, area, ids, Point{area.x - each.block.x, area.y - each.block.y});
        if (!action || action->get_changed_cells() == 0) continue;
        // The area is read before the action is moved into `parts`.
        changes.push_back(CellsChange{each.layer, action->get_area(), {}});
        parts.push_back(std::move(action));
    }
    if (!parts.empty())
        entry->stack->push(std::make_shared<UndoManager::MapEditGroup>(std::move(parts)));
    return changes;
}

namespace {

// Tells the kinds of action apart by their dynamic type. An event change names single cells, a
// painting names an area, and a group gives one entry per part. A null action or one of another
// kind gives an empty list.
std::vector<CellsChange> cells_of(const std::shared_ptr<UndoManager::Action>& action) {
    if (auto events = std::dynamic_pointer_cast<UndoManager::EventEditAction>(action))
        return {CellsChange{LAYER_TYPE_EVENT, {}, events->cells()}};
    if (auto edit = std::dynamic_pointer_cast<UndoManager::MapEditAction>(action))
        return {CellsChange{edit->get_layer(), edit->get_area(), {}}};
    std::vector<CellsChange> changes;
    if (auto group = std::dynamic_pointer_cast<UndoManager::MapEditGroup>(action)) {
        for (const auto& part : group->parts())
            changes.push_back(CellsChange{part->get_layer(), part->get_area(), {}});
    }
    return changes;
}

// `before` and `after` are not swapped for an undo: for a newly added event that is undone,
// `before` is still empty and `after` filled, and only `redone` tells the direction.
HistoryStep step_of(const std::shared_ptr<UndoManager::Action>& action, bool redone) {
    HistoryStep step;
    step.redone = redone;
    const auto add = [&step](const UndoManager::MapEditAction& edit) {
        if (edit.get_changed_cells() > 0)
            step.tiles.push_back({edit.get_layer(), edit.get_changed_cells()});
    };
    if (auto events = std::dynamic_pointer_cast<UndoManager::EventEditAction>(action)) {
        step.before = events->get_before();
        step.after = events->get_after();
    } else if (auto edit = std::dynamic_pointer_cast<UndoManager::MapEditAction>(action)) {
        add(*edit);
    } else if (auto group = std::dynamic_pointer_cast<UndoManager::MapEditGroup>(action)) {
        for (const auto& part : group->parts()) add(*part);
    }
    return step;
}

LoadedMaps::Stepped stepped(const std::shared_ptr<UndoManager::Action>& action, bool redone) {
    return LoadedMaps::Stepped{cells_of(action), step_of(action, redone)};
}

}  // namespace

LoadedMaps::Stepped LoadedMaps::undo(int map_id) {
    Entry* entry = find(map_id);
    if (entry == nullptr || !entry->stack->can_undo()) return {};
    return stepped(entry->stack->undo(), false);
}

LoadedMaps::Stepped LoadedMaps::redo(int map_id) {
    Entry* entry = find(map_id);
    if (entry == nullptr || !entry->stack->can_redo()) return {};
    return stepped(entry->stack->redo(), true);
}

// Adds, alters or removes an event, depending on which of `before` (what the map holds under
// `event_id`) and `after` is present. Every check comes before the action is made, so a refused
// change leaves map and history alone and returns an empty result.
CellsChange LoadedMaps::change_event(int map_id, int event_id,
                                     const std::optional<MapEvent>& after) {
    Entry* entry = find(map_id);
    if (entry == nullptr) return {};
    Map& map = *entry->map;
    std::optional<MapEvent> before;
    // Copied, not pointed to, because the action must keep the old event after the map has
    // changed.
    if (const MapEvent* event = map.find_event(event_id)) before = *event;
    if (!before && !after) return {};
    if (before && after && *before == *after) return {};
    if (after) {
        // An event keeps its id; a new one may not take another's.
        if (before ? after->id != before->id : map.find_event(after->id) != nullptr) return {};
        if (!map.can_put_event(*after)) return {};
    }
    // `before` is moved from here, so the cells returned below are asked of the action.
    auto action = std::make_shared<UndoManager::EventEditAction>(std::move(before), after);
    action->apply(map);
    entry->stack->push(action);
    return CellsChange{LAYER_TYPE_EVENT, {}, action->cells()};
}
