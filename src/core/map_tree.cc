/*
 * Keeps the tree as a hash map from id to node, where each link is stored twice: as the child's
 * parent id and as an entry in the parent's ordered child list. Adding, moving and removing update
 * both sides, since climbing uses the first and walking down the second. The downward walks keep
 * their own stacks, so deep nesting costs heap memory rather than call stack.
 */
#include "core/map_tree.h"

#include <algorithm>

namespace {
// Lookups return these by reference for unknown ids, so they must outlive every call.
const std::vector<int> kNoChildren;
const std::string kNoName;
}  // namespace

MapTree::MapTree() { clear(); }

void MapTree::clear() {
    nodes_.clear();
    // The project node must be present at all times: size() subtracts it, and add() refuses id 0,
    // so nothing else would create it.
    nodes_[ROOT] = Node{};
}

void MapTree::assign(const std::vector<maptree_file::Entry>& entries) {
    clear();
    nodes_.reserve(entries.size() + 1);
    // parents[d - 1] takes the maps of depth d.
    std::vector<int> parents{ROOT};
    for (const auto& entry : entries) {
        // Depth is limited to one below the previous kept map: after a first map at depth 1,
        // parents holds two ids, so an entry of depth 5 becomes depth 2.
        const size_t depth =
            std::clamp<size_t>(entry.depth < 1 ? 1 : entry.depth, 1, parents.size());
        parents.resize(depth);
        // A refused entry pushes no parent, so entries nested below it are clamped to its own
        // depth and join its parent.
        if (!add(parents.back(), entry.id, entry.name)) continue;
        parents.push_back(entry.id);
    }
}

int MapTree::largest_id() const {
    int largest = 0;
    for (const auto& [id, node] : nodes_) largest = std::max(largest, id);
    return largest;
}

int MapTree::parent(int map_id) const {
    auto it = nodes_.find(map_id);
    return it == nodes_.end() ? -1 : it->second.parent;
}

const std::vector<int>& MapTree::children(int map_id) const {
    auto it = nodes_.find(map_id);
    return it == nodes_.end() ? kNoChildren : it->second.children;
}

int MapTree::index_of(int map_id) const {
    const int parent_id = parent(map_id);
    if (parent_id < 0) return -1;
    const auto& siblings = children(parent_id);
    auto it = std::find(siblings.begin(), siblings.end(), map_id);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

const std::string& MapTree::stored_name(int map_id) const {
    auto it = nodes_.find(map_id);
    return it == nodes_.end() ? kNoName : it->second.name;
}

void MapTree::set_stored_name(int map_id, std::string name) {
    auto it = nodes_.find(map_id);
    if (it != nodes_.end() && map_id != ROOT) it->second.name = std::move(name);
}

bool MapTree::add(int parent_id, int map_id, std::string name) {
    if (map_id <= 0 || contains(map_id)) return false;
    auto parent_it = nodes_.find(parent_id);
    if (parent_it == nodes_.end()) return false;
    parent_it->second.children.push_back(map_id);
    // The reference above may not survive the insertion.
    nodes_.emplace(map_id, Node{parent_id, {}, std::move(name)});
    return true;
}

// Unlinks the map from its parent's list only; the caller must then erase the node or set its new
// parent. The map must be in the tree and not be the project node, because operator[] would insert
// a missing id.
void MapTree::detach(int map_id) {
    auto& siblings = nodes_[nodes_[map_id].parent].children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), map_id));
}

std::vector<int> MapTree::remove_subtree(int map_id) {
    if (map_id == ROOT || !contains(map_id)) return {};
    std::vector<int> removed = subtree(map_id);
    // Pre-order reversed puts every descendant before its parent but also reverses siblings;
    // a post-order walk keeps siblings in order.
    std::vector<int> post;
    post.reserve(removed.size());
    // Each pair is a map and the position of its next child to visit. For map 1 with children 2
    // and 3, and 4 below 2, the result is 4, 2, 3, 1.
    std::vector<std::pair<int, size_t>> stack{{map_id, 0}};
    while (!stack.empty()) {
        auto& [id, next] = stack.back();
        const auto& below = children(id);
        if (next < below.size()) {
            // Advance and copy before emplace_back, which may reallocate the stack and leave `id`
            // and `next` dangling.
            const int child = below[next++];
            stack.emplace_back(child, 0);
            continue;
        }
        post.push_back(id);
        stack.pop_back();
    }
    // Must come before the erasing, as it looks up the parent through the map's own node.
    detach(map_id);
    for (int id : post) nodes_.erase(id);
    return post;
}

bool MapTree::is_within(int map_id, int ancestor_id) const {
    for (int id = map_id; id >= 0; id = parent(id)) {
        if (id == ancestor_id) return true;
        if (id == ROOT) break;
    }
    return false;
}

bool MapTree::move(int map_id, int parent_id, int index) {
    if (map_id == ROOT || !contains(map_id) || !contains(parent_id)) return false;
    // Also refuses the map as its own parent; either case would form a loop cut off from the
    // project node.
    if (is_within(parent_id, map_id)) return false;
    detach(map_id);
    auto& siblings = nodes_[parent_id].children;
    // Measured after detaching: with children 5, 6, 7, moving 5 to index 1 gives 6, 5, 7. A
    // negative index appends.
    const size_t at =
        index < 0 ? siblings.size() : std::min(static_cast<size_t>(index), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), map_id);
    nodes_[map_id].parent = parent_id;
    return true;
}

std::vector<int> MapTree::subtree(int map_id) const {
    std::vector<int> ids;
    if (!contains(map_id)) return ids;
    std::vector<int> pending{map_id};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        ids.push_back(id);
        const auto& below = children(id);
        for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(*it);
    }
    return ids;
}
