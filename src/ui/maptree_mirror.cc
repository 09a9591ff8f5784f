#include "ui/maptree_mirror.h"

#include "ui/maptree_tree_view.h"
#include "ui/resources.h"

namespace {
constexpr int kIconSize = 16;
}  // namespace

MaptreeMirror::MaptreeMirror(MaptreeTreeView& view, ProjectDocument& document)
    : view_(view), document_(document) {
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
            insert_subtree(change.map_id);
            break;
        case Kind::REMOVED:
            if (auto it = row(change.map_id)) {
                forget_rows(it);
                store->erase(it);
            }
            break;
        case Kind::MOVED:
            if (auto it = row(change.map_id)) {
                forget_rows(it);
                store->erase(it);
                insert_subtree(change.map_id);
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
    for (int map_id : document_.get_tree().children(MapTree::ROOT)) insert_subtree(map_id);
    view_.set_model(store);
    view_.expand_row(Gtk::TreeModel::Path("0"), false);
}

void MaptreeMirror::insert_subtree(int top_id) {
    auto store = view_.get_store();
    const MapTree& tree = document_.get_tree();
    const auto icon = resources_load_icon_as_pixbuf("old_map", kIconSize);
    const auto& columns = MaptreeTreeStore::columns();
    // A row goes after its previous sibling, found at once, rather than appended at the end
    // of a list the store would walk for every row.
    const auto place = [&](int map_id) {
        const int parent_id = tree.parent(map_id);
        const Gtk::TreeModel::iterator parent = row(parent_id);
        if (!parent) return Gtk::TreeModel::iterator();
        const int index = tree.index_of(map_id);
        Gtk::TreeModel::iterator added;
        const Gtk::TreeModel::iterator previous =
            index > 0 ? row(tree.children(parent_id)[index - 1]) : Gtk::TreeModel::iterator();
        if (previous) {
            added = store->insert_after(previous);
        } else if (index > 0) {
            added = store->append(parent->children());
        } else {
            added = store->prepend(parent->children());
        }
        (*added)[columns.id] = map_id;
        (*added)[columns.icon] = icon;
        (*added)[columns.label] = document_.map_name(map_id);
        rows_[map_id] = added;
        return added;
    };
    for (int map_id : tree.subtree(top_id)) {
        if (!place(map_id)) break;
    }
}

void MaptreeMirror::forget_rows(const Gtk::TreeModel::iterator& top) {
    std::vector<Gtk::TreeModel::iterator> pending{top};
    while (!pending.empty()) {
        auto it = pending.back();
        pending.pop_back();
        rows_.erase(MaptreeTreeStore::get_map_id(it));
        for (auto child : it->children()) pending.push_back(child);
    }
}
