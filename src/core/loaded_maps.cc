#include "core/loaded_maps.h"

#include <glib.h>

#include "core/map.h"
#include "core/map_edit_action.h"
#include "core/undo_stack.h"

LoadedMaps::LoadedMaps() = default;
LoadedMaps::~LoadedMaps() = default;

std::shared_ptr<UndoManager::Stack> LoadedMaps::make_stack(const std::shared_ptr<Map>& map) {
    auto stack = std::make_shared<UndoManager::Stack>(map);
    // The connections die with the stack, so a replaced history never reports again.
    stack->signal_can_undo_changed().connect([this] { signal_history_changed_.emit(); });
    stack->signal_can_redo_changed().connect([this] { signal_history_changed_.emit(); });
    return stack;
}

void LoadedMaps::insert(int map_id, std::shared_ptr<Map> map, bool changed) {
    Entry entry;
    entry.stack = make_stack(map);
    entry.map = std::move(map);
    entry.changed = changed;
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

int LoadedMaps::largest_id() const { return entries_.empty() ? 0 : entries_.rbegin()->first; }

void LoadedMaps::renew_stack(int map_id) {
    if (Entry* entry = find(map_id)) {
        entry->stack = make_stack(entry->map);
        signal_history_changed_.emit();
    }
}

void LoadedMaps::mark_changed(int map_id) {
    if (Entry* entry = find(map_id)) entry->changed = true;
}

void LoadedMaps::mark_saved(int map_id) {
    if (Entry* entry = find(map_id)) {
        entry->changed = false;
        renew_stack(map_id);
    }
}

bool LoadedMaps::is_changed(int map_id) const {
    const Entry* entry = find(map_id);
    return entry && entry->changed;
}

bool LoadedMaps::any_changed() const {
    for (const auto& [id, entry] : entries_) {
        if (entry.changed) return true;
    }
    return false;
}

bool LoadedMaps::record_painting(int map_id, LayerType layer, const TileGrid& after) {
    Entry* entry = find(map_id);
    if (entry == nullptr) return false;
    TileGrid* target = entry->map->layer(layer);
    if (target == nullptr) return false;
    // The difference is taken against the record itself, so undoing restores exactly what the
    // record held, whatever the canvas believed it showed.
    auto action = UndoManager::MapEditAction::from_change(layer, *target, after);
    if (!action || action->get_changed_cells() == 0) return false;
    *target = after;
    entry->stack->push(action);
    entry->changed = true;
    return true;
}

void LoadedMaps::undo(int map_id) {
    if (Entry* entry = find(map_id)) {
        if (!entry->stack->can_undo()) return;
        entry->stack->undo();
        entry->changed = true;
    }
}

void LoadedMaps::redo(int map_id) {
    if (Entry* entry = find(map_id)) {
        if (!entry->stack->can_redo()) return;
        entry->stack->redo();
        entry->changed = true;
    }
}
