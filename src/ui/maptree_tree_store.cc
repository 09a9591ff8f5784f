#include "ui/maptree_tree_store.h"

#include "ui/maptree_tree_view.h"

const MaptreeTreeStore::Columns& MaptreeTreeStore::columns() {
    static const Columns instance;
    return instance;
}

Glib::RefPtr<MaptreeTreeStore> MaptreeTreeStore::create(MaptreeTreeView& treeview) {
    return Glib::RefPtr<MaptreeTreeStore>(new MaptreeTreeStore(treeview));
}

MaptreeTreeStore::MaptreeTreeStore(MaptreeTreeView& treeview)
    // No custom type name: with one, gtkmm would not route the drag interfaces to the
    // overrides below.
    : Gtk::TreeStore(columns()), treeview(&treeview) {}

MaptreeTreeStore::iterator MaptreeTreeStore::append_row(const iterator& parent, int map_id,
                                                        const Glib::RefPtr<Gdk::Pixbuf>& icon,
                                                        const Glib::ustring& label) {
    iterator row = parent ? append(parent->children()) : append();
    (*row)[columns().id] = map_id;
    (*row)[columns().icon] = icon;
    (*row)[columns().label] = label;
    return row;
}

MaptreeTreeStore::iterator MaptreeTreeStore::find_row(int map_id) {
    iterator found;
    foreach_iter([&](const iterator& row) {
        if (get_map_id(row) != map_id) return false;
        found = row;
        return true;
    });
    return found;
}

void MaptreeTreeStore::for_each_row(const RowVisitor& visit) const {
    // foreach_iter is not const, although walking changes nothing.
    auto self = const_cast<MaptreeTreeStore*>(this);
    self->foreach_iter([&](const iterator& row) {
        visit(row, static_cast<int>(self->get_path(row).size()) - 1);
        return false;
    });
}

std::vector<int> MaptreeTreeStore::remove_all(const iterator& row) {
    std::vector<int> ids;
    while (!row->children().empty()) {
        std::vector<int> below = remove_all(row->children().begin());
        ids.insert(ids.end(), below.begin(), below.end());
    }
    ids.push_back(get_map_id(row));
    erase(row);
    return ids;
}

bool MaptreeTreeStore::row_draggable_vfunc(const Gtk::TreeModel::Path& path) const {
    if (path.size() <= 1) return false;  // the project row stays where it is
    drag_source_path = path.to_string();
    return true;
}

bool MaptreeTreeStore::row_drop_possible_vfunc(const Gtk::TreeModel::Path& dest,
                                               const Gtk::SelectionData& selection_data) const {
    Gtk::TreeModel::Path source;
    return dragged_row(selection_data, source) && drop_possible(source, dest);
}

// The dragged row is the one whose drag began last. The drag data must name that same row of
// this store: the tree store copies the row named there, so a mismatch could copy a row into
// its own subtree.
bool MaptreeTreeStore::dragged_row(const Gtk::SelectionData& selection_data,
                                   Gtk::TreeModel::Path& source) const {
    if (drag_source_path.empty() || !selection_data.gobj()) return false;
    Glib::RefPtr<Gtk::TreeModel> model;
    Gtk::TreeModel::Path named;
    if (!Gtk::TreeModel::Path::get_from_selection_data(selection_data, model, named)) return false;
    source = Gtk::TreeModel::Path(drag_source_path);
    return model.get() == this && named == source;
}

bool MaptreeTreeStore::drop_possible(const Gtk::TreeModel::Path& source,
                                     const Gtk::TreeModel::Path& dest) const {
    if (dest.size() <= 1) return false;  // nothing may stand beside the project row
    if (source.is_ancestor(dest) || dest == source) return false;
    Gtk::TreeModel::Path after_source = source;
    after_source.next();
    if (dest == after_source) return false;  // the row would land where it already is
    // The tree store can only insert among the existing children of an existing row.
    Gtk::TreeModel::Path parent = dest;
    parent.up();
    const_iterator parent_row = const_cast<MaptreeTreeStore*>(this)->get_iter(parent);
    return parent_row && dest.back() <= static_cast<int>(parent_row->children().size());
}

bool MaptreeTreeStore::drag_data_received_vfunc(const Gtk::TreeModel::Path& dest,
                                                const Gtk::SelectionData& selection_data) {
    drop_moved_rows = false;
    Gtk::TreeModel::Path source;
    if (!dragged_row(selection_data, source) || !drop_possible(source, dest)) return false;
    if (move_handler) {
        iterator moved = request_move(source, dest);
        if (!moved) return false;
        drop_moved_rows = true;
        select_row(moved);
        return true;
    }
    if (!Gtk::TreeStore::drag_data_received_vfunc(dest, selection_data)) return false;
    select_row(get_iter(dest));
    if (iterator moved = get_iter(dest)) map_position_update(moved);
    return true;
}

bool MaptreeTreeStore::drag_data_delete_vfunc(const Gtk::TreeModel::Path& path) {
    // The rows were moved by the tree's owner; the source path may now name another row.
    if (drop_moved_rows) {
        drop_moved_rows = false;
        return true;
    }
    return Gtk::TreeStore::drag_data_delete_vfunc(path);
}

MaptreeTreeStore::iterator MaptreeTreeStore::request_move(const Gtk::TreeModel::Path& source,
                                                          const Gtk::TreeModel::Path& dest) {
    const iterator source_row = get_iter(source);
    Gtk::TreeModel::Path parent_path = dest;
    parent_path.up();
    const iterator parent_row = get_iter(parent_path);
    if (!source_row || !parent_row) return iterator();
    const int map_id = get_map_id(source_row);
    int index = dest.back();
    // The position is counted among the parent's children once the moved row has left them.
    Gtk::TreeModel::Path source_parent = source;
    source_parent.up();
    if (source_parent == parent_path && source.back() < index) --index;
    if (!move_handler(map_id, get_map_id(parent_row), index)) return iterator();
    return find_row(map_id);
}

void MaptreeTreeStore::select_row(const iterator& row) {
    if (!treeview || !row) return;
    const Gtk::TreeModel::Path path = get_path(row);
    treeview->expand_to_path(path);
    treeview->set_cursor(path, *treeview->get_column(1), false);
}

void MaptreeTreeStore::map_position_update(const iterator& row) {
    const Children children = row->children();
    for (iterator child = children.begin(); child != children.end(); ++child) {
        map_position_update(child);
    }
    map_path_changed.emit(get_map_id(row), get_path(row));
}
