#include "core/map_copy.h"

#include <map>

#include "core/event_command.h"
#include "core/map.h"
#include "core/map_event.h"
#include "core/project_document.h"

namespace map_copy {

CopiedMaps copy(const ProjectDocument& document, int map_id) {
    CopiedMaps copied;
    const Map* top = document.map(map_id);
    if (top == nullptr) return copied;
    const MapTree& tree = document.get_tree();
    // Depth-first, so that a map comes before its sub-maps; `depth` counts only copied maps.
    const auto visit = [&](auto& self, int id, int depth) -> void {
        const Map* record = document.map(id);
        if (record != nullptr) copied.push_back({id, depth, std::make_shared<const Map>(*record)});
        const int below = record != nullptr ? depth + 1 : depth;
        for (int child : tree.children(id)) self(self, child, below);
    };
    visit(visit, map_id, 0);
    return copied;
}

namespace {

// Teleports to a map of the copy go to its new copy; others stay as they are.
void repoint_teleports(Map& map, const std::map<int, int>& new_ids) {
    std::vector<MapEvent> events = map.get_events();
    for (MapEvent& event : events) {
        bool changed = false;
        for (EventPage& page : event.pages) {
            for (EventCommand& command : page.commands) {
                if (command.kind() != CommandKind::TELEPORT) continue;
                const auto target = new_ids.find(command.number("map"));
                if (target == new_ids.end()) continue;
                command.set_number("map", target->second);
                changed = true;
            }
        }
        if (changed) map.put_event(std::move(event));
    }
}

}  // namespace

std::vector<int> paste(ProjectDocument& document, int parent_id, const CopiedMaps& maps) {
    std::vector<int> added;
    const std::vector<int> ids = document.new_map_ids(maps.size());
    if (ids.size() != maps.size()) return added;
    std::map<int, int> new_ids;
    for (size_t i = 0; i < maps.size(); ++i) new_ids[maps[i].id] = ids[i];
    // The new parent of each depth: the last map pasted one level up.
    std::vector<int> parents{parent_id};
    for (size_t i = 0; i < maps.size(); ++i) {
        const CopiedMap& copied = maps[i];
        if (copied.depth >= int(parents.size())) break;  // not in tree order
        parents.resize(copied.depth + 1);
        auto map = std::make_shared<Map>(*copied.map);
        repoint_teleports(*map, new_ids);
        if (!document.add_map(parents.back(), ids[i], std::move(map))) break;
        added.push_back(ids[i]);
        parents.push_back(ids[i]);
    }
    return added;
}

}  // namespace map_copy
