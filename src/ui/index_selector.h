#pragma once

#include <gtkmm.h>

#include <vector>

// A list of numbered entries (the game's characters, for example) beside the page that edits
// the chosen entry, with the button "Max Number ..." below the list.
class IndexSelector : public Gtk::Frame {
  public:
    // `title` heads the list's only column.
    explicit IndexSelector(const Glib::ustring& title);

    // Packs the editing page to the right of the list. The child stays owned by the caller.
    void set_child(Gtk::Widget& child);

    // Number of entries in the list.
    int get_entry_count() const { return static_cast<int>(list_store->children().size()); }
    // Replaces the entries; the selection goes.
    void set_entries(const std::vector<Glib::ustring>& texts);
    // The text of entry `index` (0-based).
    void set_entry(int index, const Glib::ustring& text);
    Glib::ustring get_entry(int index) const;
    // The selected entry (0-based), -1 for none; select() scrolls it into view.
    int get_selected() const;
    void select(int index);

    // The user selected another entry (0-based).
    sigc::signal<void(int)>& signal_selected() { return signal_selected_; }
    // The button "Max Number ..." was clicked.
    Glib::SignalProxy<void> signal_max_number() { return max_number_button.signal_clicked(); }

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
    sigc::signal<void(int)> signal_selected_;
};
