#pragma once

#include <gtkmm/treerowreference.h>

#include <functional>
#include <unordered_map>
#include <vector>

#include "core/maptree_file.h"

class MaptreeTreeView;

// The rows of the map tree as the editor keeps them: the project row (id 0, the only top-level
// row while a project is open) with the maps below it, and for every map row a row reference
// that follows the row through insertions, moves and removals.
class MaptreeRows {
  public:
    explicit MaptreeRows(MaptreeTreeView& view);

    // Adds the project row, labelled with the game's title.
    void add_root(const Glib::ustring& title);
    // Adds a row per entry below the project row, nested by depth; `label` names each map.
    void add_maps(const std::vector<maptree_file::Entry>& entries,
                  const std::function<Glib::ustring(const maptree_file::Entry&)>& label);
    // Adds a map row as the last child of the row of `parent_id` (the project row for 0).
    // Returns false, adding nothing, when that row does not exist.
    bool add_map(int parent_id, int map_id, const Glib::ustring& name);
    // Opens the project row so that the top-level maps show.
    void expand_root();

    // The maps below the project row in depth-first order, as the map tree file stores them.
    std::vector<maptree_file::Entry> entries() const;

    bool contains(int map_id) const;
    // The largest id of any map row; 0 when there is none.
    int largest_id() const;
    Glib::ustring label(int map_id) const;
    void set_label(int map_id, const Glib::ustring& name);
    // The ids of the map's subtree, the map itself included; empty when there is no such row.
    std::vector<int> subtree_ids(int map_id) const;
    // Removes the map's row with its subtree and their references; returns the removed ids.
    std::vector<int> remove_subtree(int map_id);
    // The map's row moved: `reference` points at its new place.
    void renew_reference(int map_id, const Gtk::TreeRowReference& reference);

    // Removes every row and reference.
    void clear();

  private:
    Gtk::TreeModel::iterator row(int map_id) const;

    MaptreeTreeView& view_;
    std::unordered_map<int, Gtk::TreeRowReference> references_;
};
