#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/treemodel.h>

#include <unordered_map>

#include "core/project_document.h"

class MaptreeTreeView;

// Keeps the rows of the map tree view the image of the document's map tree: the project row
// (id 0, labelled with the game's title) and a row per map, rebuilt, added, removed, moved and
// relabelled as the document announces. Drops in the view become moves of the document.
class MaptreeMirror {
  public:
    MaptreeMirror(MaptreeTreeView& view, ProjectDocument& document);
    ~MaptreeMirror();
    MaptreeMirror(const MaptreeMirror&) = delete;
    MaptreeMirror& operator=(const MaptreeMirror&) = delete;

    // The row of a map (0: the project row); a null iterator when there is none.
    Gtk::TreeModel::iterator row(int map_id) const;

  private:
    void on_tree_changed(const ProjectDocument::TreeChange& change);
    void rebuild();
    // Adds the rows of the map's subtree as the document holds it, the map's row at `position`
    // among its parent's rows.
    void insert_subtree(int map_id, int position);
    Gtk::TreeModel::iterator insert_row(const Gtk::TreeModel::iterator& parent, int position,
                                        int map_id);

    MaptreeTreeView& view_;
    ProjectDocument& document_;
    // Tree store rows stay valid while they exist, so the iterators can be kept.
    std::unordered_map<int, Gtk::TreeModel::iterator> rows_;
    Glib::RefPtr<Gdk::Pixbuf> map_icon_;
    sigc::connection connection_;
};
