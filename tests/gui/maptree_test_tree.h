#pragma once
// A small map tree shared by the map tree tests, and drag data as a real drag carries it.
#include <gtkmm.h>

#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "ui/maptree_tree_view.h"

// Project row 0 "Game" holding: 1 A (2 A1 (3 A1a), 4 A2), 5 B, 6 C.
inline void fill_test_tree(const Glib::RefPtr<MaptreeTreeStore>& store) {
    auto root = store->append_row({}, 0, {}, "Game");
    auto a = store->append_row(root, 1, {}, "A");
    auto a1 = store->append_row(a, 2, {}, "A1");
    store->append_row(a1, 3, {}, "A1a");
    store->append_row(a, 4, {}, "A2");
    store->append_row(root, 5, {}, "B");
    store->append_row(root, 6, {}, "C");
}

// Every row as (id, path text), depth first.
inline std::vector<std::pair<int, std::string>> rows_of(
    const Glib::RefPtr<MaptreeTreeStore>& store) {
    std::vector<std::pair<int, std::string>> rows;
    store->for_each_row([&](const Gtk::TreeModel::const_iterator& row, int) {
        auto path = store->get_path(row);
        rows.emplace_back(MaptreeTreeStore::get_map_id(row), path.to_string());
    });
    return rows;
}

// The drag data a tree view hands over for `path` of `model`. GtkSelectionData cannot be made
// directly, so it comes back through a selection private to this process.
inline Gtk::SelectionData row_drag_data(const Glib::RefPtr<Gtk::TreeModel>& model,
                                        const std::string& path) {
    static const std::string name = "ORV_MAPTREE_TEST_" + std::to_string(getpid());
    auto selection = Gtk::Clipboard::get(gdk_atom_intern(name.c_str(), false));
    const Gtk::TreeModel::Path row(path);
    selection->set(
        {Gtk::TargetEntry("GTK_TREE_MODEL_ROW")},
        [&](Gtk::SelectionData& data, guint) { row.set_in_selection_data(data, model); }, [] {});
    Gtk::SelectionData data = selection->wait_for_contents("GTK_TREE_MODEL_ROW");
    selection->clear();
    return data;
}
