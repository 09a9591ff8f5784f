#pragma once

#include <gtkmm.h>

// A list of numbered entries (the game's characters, for example) beside the page that edits
// the chosen entry. The database form holds no data yet, so the list stays empty.
class IndexSelector : public Gtk::Frame {
  public:
    // `title` heads the list's only column.
    explicit IndexSelector(const Glib::ustring& title);

    // Packs the editing page to the right of the list. The child stays owned by the caller.
    void set_child(Gtk::Widget& child);

    // Number of entries in the list.
    int get_entry_count() const { return static_cast<int>(list_store->children().size()); }

  private:
    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::ustring> name;
        Columns() { add(name); }
    };

    Columns columns;
    Glib::RefPtr<Gtk::ListStore> list_store;
    Gtk::TreeView tree_view;
    Gtk::Button max_number_button{"Max Number ..."};
    Gtk::Box hbox{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ScrolledWindow scrolled_window;
};
