#pragma once

#include <gtkmm/treestore.h>

#include <functional>
#include <vector>

class MaptreeTreeView;

// The rows of the map tree: one top-level row for the project (id 0) and one row per map,
// nested as the maps are nested. Its own logic is moving a map with its sub-maps by drag and
// drop inside the view, and announcing where every moved map now lies.
class MaptreeTreeStore : public Gtk::TreeStore {
  public:
    struct Columns : Gtk::TreeModel::ColumnRecord {
        Gtk::TreeModelColumn<int> id;  // map id; 0 in the project row
        Gtk::TreeModelColumn<Glib::RefPtr<Gdk::Pixbuf>> icon;
        Gtk::TreeModelColumn<Glib::ustring> label;  // game title or map name
        Columns() {
            add(id);
            add(icon);
            add(label);
        }
    };
    static const Columns& columns();

    // The view is expanded and given the cursor after a drop; it must outlive the store or
    // call detach_view() before it goes.
    static Glib::RefPtr<MaptreeTreeStore> create(MaptreeTreeView& treeview);
    void detach_view() { treeview = nullptr; }

    // Adds a row as the last child of `parent`; a null iterator (Gtk::TreeModel::iterator())
    // adds a top-level row. Returns the new row.
    iterator append_row(const iterator& parent, int map_id, const Glib::RefPtr<Gdk::Pixbuf>& icon,
                        const Glib::ustring& label);

    // The first row, depth first, whose id column holds `map_id`; a null iterator when none.
    iterator find_row(int map_id);

    // Visits every row depth first: a row, then its children in order, then its next sibling.
    // `depth` is 0 for top-level rows. Rows must not be added or removed during the walk.
    using RowVisitor = std::function<void(const const_iterator& row, int depth)>;
    void for_each_row(const RowVisitor& visit) const;

    static int get_map_id(const const_iterator& row) { return (*row)[columns().id]; }
    static Glib::ustring get_label(const const_iterator& row) { return (*row)[columns().label]; }

    // Removes the row with all its descendants. Returns their map ids in post-order:
    // descendants before their parent, siblings in their order, the row's own id last.
    std::vector<int> remove_all(const iterator& row);

    // With a move handler, a drop moves nothing itself: it asks the handler to move the map
    // `map_id` with its sub-maps to position `index` among the sub-maps of `parent_id` (counted
    // without the moved map), and whoever owns the tree moves the rows. The handler answers
    // whether the map was moved. Without one the store moves the rows on its own.
    using MoveHandler = std::function<bool(int map_id, int parent_id, int index)>;
    void set_move_handler(MoveHandler handler) { move_handler = std::move(handler); }

    // Emitted, when the store moved rows itself, after a drop once for every row of the moved
    // subtree, children before their parent, with the row's id and its new path.
    using SignalMapPathChanged = sigc::signal<void(int, const Gtk::TreeModel::Path&)>;
    SignalMapPathChanged& signal_map_path_changed() { return map_path_changed; }

  protected:
    explicit MaptreeTreeStore(MaptreeTreeView& treeview);

    bool row_draggable_vfunc(const Gtk::TreeModel::Path& path) const override;
    bool row_drop_possible_vfunc(const Gtk::TreeModel::Path& dest,
                                 const Gtk::SelectionData& selection_data) const override;
    bool drag_data_received_vfunc(const Gtk::TreeModel::Path& dest,
                                  const Gtk::SelectionData& selection_data) override;
    bool drag_data_delete_vfunc(const Gtk::TreeModel::Path& path) override;

  private:
    bool drop_possible(const Gtk::TreeModel::Path& source, const Gtk::TreeModel::Path& dest) const;
    bool dragged_row(const Gtk::SelectionData& selection_data, Gtk::TreeModel::Path& source) const;
    void map_position_update(const iterator& row);
    // Asks the move handler to carry out the drop of `source` at `dest`; returns the moved
    // map's row afterwards, or a null iterator when it was not moved.
    iterator request_move(const Gtk::TreeModel::Path& source, const Gtk::TreeModel::Path& dest);
    void select_row(const iterator& row);

    MaptreeTreeView* treeview;
    // The row whose drag began last, in the text form of a tree path ("0:2:1").
    mutable Glib::ustring drag_source_path;
    SignalMapPathChanged map_path_changed;
    MoveHandler move_handler;
    // The handler moved the rows of the last drop: the view must not delete its source row.
    bool drop_moved_rows = false;
};
