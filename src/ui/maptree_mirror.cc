#include "ui/maptree_mirror.h"

#include "ui/maptree_tree_view.h"
#include "ui/resources.h"

namespace {
constexpr int kIconSize = 16;
}  // namespace

MaptreeMirror::MaptreeMirror(MaptreeTreeView& view, ProjectDocument& document)
    : view_(view),
      document_(document),
      map_icon_(resources_load_icon_as_pixbuf("old_map", kIconSize)) {
    connection_ = document_.signal_tree_changed().connect(
        sigc::mem_fun(*this, &MaptreeMirror::on_tree_changed));
    view_.get_store()->set_move_handler([this](int map_id, int parent_id, int index) {
        return document_.move_map(map_id, parent_id, index);
    });
    rebuild();
}

MaptreeMirror::~MaptreeMirror() {
    connection_.disconnect();
    view_.get_store()->set_move_handler(nullptr);
}

Gtk::TreeModel::iterator MaptreeMirror::row(int map_id) const {
    auto it = rows_.find(map_id);
    return it == rows_.end() ? Gtk::TreeModel::iterator() : it->second;
}

void MaptreeMirror::on_tree_changed(const ProjectDocument::TreeChange& change) {
    using Kind = ProjectDocument::TreeChange::Kind;
    auto store = view_.get_store();
    switch (change.kind) {
        case Kind::RESET:
            rebuild();
            break;
        case Kind::ADDED:
            insert_subtree(change.map_id, document_.get_tree().index_of(change.map_id));
            break;
        case Kind::REMOVED:
            if (auto it = row(change.map_id)) {
                for (int removed : change.removed) rows_.erase(removed);
                store->erase(it);
            }
            break;
        case Kind::MOVED:
            if (auto it = row(change.map_id)) {
                // The moved maps keep their sub-maps, so the document names the rows that go.
                for (int moved : document_.get_tree().subtree(change.map_id)) rows_.erase(moved);
                store->erase(it);
                insert_subtree(change.map_id, document_.get_tree().index_of(change.map_id));
            }
            break;
        case Kind::RENAMED:
            if (auto it = row(change.map_id)) {
                (*it)[MaptreeTreeStore::columns().label] = document_.map_name(change.map_id);
            }
            break;
    }
}

void MaptreeMirror::rebuild() {
    auto store = view_.get_store();
    rows_.clear();
    view_.clear();
    if (!document_.is_open()) return;
    // Filled while the view does not watch, so that each row costs the store alone.
    view_.unset_model();
    rows_.reserve(document_.get_tree().size() + 1);
    rows_[MapTree::ROOT] = store->append_row(
        Gtk::TreeModel::iterator(), MapTree::ROOT,
        resources_load_icon_as_pixbuf("gtk-directory", kIconSize), document_.get_game_title());
    // Last to first, each in front of the others, as insert_subtree places sub-maps.
    const auto& top = document_.get_tree().children(MapTree::ROOT);
    for (auto it = top.rbegin(); it != top.rend(); ++it) insert_subtree(*it, 0);
    view_.set_model(store);
    view_.expand_row(Gtk::TreeModel::Path("0"), false);
}

Gtk::TreeModel::iterator MaptreeMirror::insert_row(const Gtk::TreeModel::iterator& parent,
                                                   int position, int map_id) {
    auto store = view_.get_store();
    const Glib::ustring label = document_.map_name(map_id);
    GtkTreeIter added;
    // One call sets every column and announces one row, rather than one change per column.
    const auto& columns = MaptreeTreeStore::columns();
    gtk_tree_store_insert_with_values(
        store->gobj(), &added, parent ? const_cast<GtkTreeIter*>(parent->gobj()) : nullptr,
        position, columns.id.index(), map_id, columns.icon.index(),
        map_icon_ ? map_icon_->gobj() : nullptr, columns.label.index(), label.c_str(), -1);
    Gtk::TreeModel::iterator row(GTK_TREE_MODEL(store->gobj()), &added);
    rows_[map_id] = row;
    return row;
}

void MaptreeMirror::insert_subtree(int top_id, int position) {
    const MapTree& tree = document_.get_tree();
    const Gtk::TreeModel::iterator parent = row(tree.parent(top_id));
    if (!parent) return;
    std::vector<int> placed{top_id};
    insert_row(parent, position, top_id);
    // Sub-maps go in last to first, each in front of the others: the store then neither walks
    // a list of siblings to its end nor counts a long way to the new row's place.
    while (!placed.empty()) {
        const int map_id = placed.back();
        placed.pop_back();
        const Gtk::TreeModel::iterator here = row(map_id);
        const auto& children = tree.children(map_id);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            insert_row(here, 0, *it);
            placed.push_back(*it);
        }
    }
}
