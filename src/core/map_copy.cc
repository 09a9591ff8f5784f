#include "core/map_copy.h"

#include "core/map.h"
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

std::vector<int> paste(ProjectDocument& document, int parent_id, const CopiedMaps& maps) {
    std::vector<int> added;
    // The new parent of each depth: the last map pasted one level up.
    std::vector<int> parents{parent_id};
    for (const CopiedMap& copied : maps) {
        if (copied.depth >= int(parents.size())) break;  // not in tree order
        parents.resize(copied.depth + 1);
        const auto id = document.new_map_id();
        if (!id || !document.add_map(parents.back(), *id, std::make_shared<Map>(*copied.map)))
            break;
        added.push_back(*id);
        parents.push_back(*id);
    }
    return added;
}

}  // namespace map_copy
