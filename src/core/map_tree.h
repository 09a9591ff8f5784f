#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/maptree_file.h"

// The map tree of an open project as plain data: the project node (id 0) and below it the maps,
// each with its ordered sub-maps. The name kept here is the one the map tree file gave; the
// label of a loaded map is its record's name (see ProjectDocument::map_name).
class MapTree {
  public:
    static constexpr int ROOT = 0;

    MapTree();

    // Replaces the whole tree by `entries` (in the order maptree_file::read_entries gives).
    // An entry deeper than one below the previous one is taken one level below it.
    void assign(const std::vector<maptree_file::Entry>& entries);
    void clear();

    bool contains(int map_id) const { return nodes_.count(map_id) != 0; }
    // The number of maps, the project node not counted.
    size_t size() const { return nodes_.size() - 1; }
    // The largest map id; 0 when there is no map.
    int largest_id() const;
    // -1 for the project node and for ids not in the tree.
    int parent(int map_id) const;
    // Empty for ids not in the tree.
    const std::vector<int>& children(int map_id) const;
    // The position of the map among its parent's children; -1 when it is not in the tree.
    int index_of(int map_id) const;
    const std::string& stored_name(int map_id) const;
    void set_stored_name(int map_id, std::string name);

    // Adds the map as the last child of `parent_id`. False when the parent is missing or the
    // id is not a new positive one.
    bool add(int parent_id, int map_id, std::string name);
    // Removes the map and its sub-maps; returns their ids with descendants before their parent,
    // siblings in order, the map itself last. Empty for the project node or an unknown id.
    std::vector<int> remove_subtree(int map_id);
    // Moves the map with its sub-maps to position `index` among the children of `parent_id`
    // (counted without the map itself; past the end appends). Refused (false) for the project
    // node, unknown ids, or a parent inside the moved subtree.
    bool move(int map_id, int parent_id, int index);
    // Whether `map_id` is `ancestor_id` or lies below it.
    bool is_within(int map_id, int ancestor_id) const;
    // The ids of the map's subtree in pre-order, the map first; empty for an unknown id.
    std::vector<int> subtree(int map_id) const;

    // Every map in pre-order with its depth (1 for a top-level map); `name` gives each map's
    // name to store.
    template <typename NameOf>
    std::vector<maptree_file::Entry> entries(NameOf name) const {
        std::vector<maptree_file::Entry> out;
        out.reserve(size());
        walk([&](int id, int depth) { out.push_back({id, name(id), depth}); });
        return out;
    }
    // Visits every map in pre-order; `visit(id, depth)`.
    template <typename Visit>
    void walk(Visit visit) const {
        std::vector<std::pair<int, int>> pending;  // (id, depth), next to visit last
        const auto& top = children(ROOT);
        for (auto it = top.rbegin(); it != top.rend(); ++it) pending.emplace_back(*it, 1);
        while (!pending.empty()) {
            const auto [id, depth] = pending.back();
            pending.pop_back();
            visit(id, depth);
            const auto& below = children(id);
            for (auto it = below.rbegin(); it != below.rend(); ++it)
                pending.emplace_back(*it, depth + 1);
        }
    }

  private:
    struct Node {
        int parent = -1;
        std::vector<int> children;
        std::string name;
    };
    void detach(int map_id);

    std::unordered_map<int, Node> nodes_;
};
