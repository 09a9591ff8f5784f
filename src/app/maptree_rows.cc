/*
 * Fills and edits the map tree's store and keeps a table of row references beside it, so that a
 * map's row is found by id without walking the tree. The store holds the rows and the table only
 * points at them, so adding or removing a map has to change both. The project row must be added
 * first, since the maps hang below it.
 */
#include "app/maptree_rows.h"

#include <algorithm>

#include "ui/maptree_tree_view.h"
#include "ui/resources.h"

namespace {
constexpr int kIconSize = 16;
}  // namespace

MaptreeRows::MaptreeRows(MaptreeTreeView& view) : view_(view) {}

void MaptreeRows::add_root(const Glib::ustring& title) {
    view_.get_store()->append_row(Gtk::TreeModel::iterator(), 0,
                                  resources_load_icon_as_pixbuf("gtk-directory", kIconSize), title);
}

Gtk::TreeModel::iterator MaptreeRows::row(int map_id) const {
    auto store = view_.get_store();
    // The project row has no entry in the table. In an empty store begin() tests false, as the
    // empty iterator for an unknown id does.
    if (map_id == 0) return store->children().begin();
    auto it = references_.find(map_id);
    if (it == references_.end() || !it->second.is_valid()) return Gtk::TreeModel::iterator();
    return store->get_iter(it->second.get_path());
}

void MaptreeRows::add_maps(const std::vector<maptree_file::Entry>& entries,
                           const std::function<Glib::ustring(const maptree_file::Entry&)>& label) {
    auto store = view_.get_store();
    auto root = row(0);
    if (!root) return;
    const auto icon = resources_load_icon_as_pixbuf("old_map", kIconSize);
    // last[d] is the row filled last at depth d; the project row is depth 0.
    std::vector<Gtk::TreeModel::iterator> last{root};
    std::vector<std::pair<int, Gtk::TreeModel::iterator>> added;
    added.reserve(entries.size());
    for (const auto& entry : entries) {
        // A row can be at most one level below the one before it, so a depth that skips levels is
        // cut: depth 4 right after a depth 1 row finds two entries in `last` and becomes 2, a
        // child of that row. Depths 1, 2, 2, 1 give a map with two children, then its sibling.
        const size_t depth = std::clamp<size_t>(entry.depth, 1, last.size());
        last.resize(depth);
        added.emplace_back(entry.id, store->append_row(last.back(), entry.id, icon, label(entry)));
        last.push_back(added.back().second);
    }
    // Every reference hears of every later insertion, so they are made once all rows stand.
    for (const auto& [id, row] : added) {
        // When an id comes twice, both rows stay but the table finds only the later one.
        references_[id] = Gtk::TreeRowReference(store, store->get_path(row));
    }
}

bool MaptreeRows::add_map(int parent_id, int map_id, const Glib::ustring& name) {
    auto parent = row(parent_id);
    if (!parent) return false;
    auto store = view_.get_store();
    auto added = store->append_row(parent, map_id,
                                   resources_load_icon_as_pixbuf("old_map", kIconSize), name);
    references_[map_id] = Gtk::TreeRowReference(store, store->get_path(added));
    return true;
}

// With false only the project row opens; deeper levels stay folded.
void MaptreeRows::expand_root() { view_.expand_row(Gtk::TreeModel::Path("0"), false); }

std::vector<maptree_file::Entry> MaptreeRows::entries() const {
    std::vector<maptree_file::Entry> entries;
    int top_level_rows = 0;
    view_.get_store()->for_each_row([&](const Gtk::TreeModel::const_iterator& it, int depth) {
        // Only the first top-level row, the project row, holds the maps.
        if (depth == 0) {
            ++top_level_rows;
            return;
        }
        // The count is 1 only between the first top-level row and the second, which relies on a
        // row being visited before its children.
        if (top_level_rows != 1) return;
        entries.push_back(
            {MaptreeTreeStore::get_map_id(it), MaptreeTreeStore::get_label(it).raw(), depth});
    });
    return entries;
}

bool MaptreeRows::contains(int map_id) const { return static_cast<bool>(row(map_id)); }

int MaptreeRows::largest_id() const {
    int largest = 0;
    for (const auto& [id, reference] : references_) {
        // An entry can outlive its row; such an id no longer counts.
        if (reference.is_valid()) largest = std::max(largest, id);
    }
    return largest;
}

Glib::ustring MaptreeRows::label(int map_id) const {
    auto it = row(map_id);
    return it ? MaptreeTreeStore::get_label(it) : Glib::ustring();
}

void MaptreeRows::set_label(int map_id, const Glib::ustring& name) {
    if (auto it = row(map_id)) (*it)[MaptreeTreeStore::columns().label] = name;
}

// Walks with a stack instead of recursion. A parent comes before its descendants, but the last
// child is taken first, so the order is not the one on screen. Id 0 gives the whole tree, 0
// included.
std::vector<int> MaptreeRows::subtree_ids(int map_id) const {
    std::vector<int> ids;
    auto top = row(map_id);
    if (!top) return ids;
    std::vector<Gtk::TreeModel::iterator> pending{top};
    while (!pending.empty()) {
        auto it = pending.back();
        pending.pop_back();
        ids.push_back((*it)[MaptreeTreeStore::columns().id]);
        for (auto child : it->children()) pending.push_back(child);
    }
    return ids;
}

std::vector<int> MaptreeRows::remove_subtree(int map_id) {
    auto it = row(map_id);
    // The project row is never removed here; clear() does that.
    if (!it || map_id == 0) return {};
    std::vector<int> removed = view_.get_store()->remove_all(it);
    for (int id : removed) references_.erase(id);
    return removed;
}

void MaptreeRows::renew_reference(int map_id, const Gtk::TreeRowReference& reference) {
    references_[map_id] = reference;
}

void MaptreeRows::clear() {
    // Without rows the references are all invalid, and dropping them costs nothing more.
    view_.clear();
    references_.clear();
}
