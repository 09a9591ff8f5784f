#include "ui/index_selector.h"

IndexSelector::IndexSelector(const Glib::ustring& title)
    : list_store(Gtk::ListStore::create(columns)), tree_view(list_store) {
    tree_view.set_size_request(200, -1);
    tree_view.append_column(title, columns.name);
    scrolled_window.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scrolled_window.add(tree_view);

    auto* list_column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    list_column->pack_start(scrolled_window, true, true, 0);
    list_column->pack_start(max_number_button, false, true, 0);
    hbox.pack_start(*list_column, false, true, 10);
    add(hbox);
}

void IndexSelector::set_child(Gtk::Widget& child) { hbox.pack_start(child, false, true, 0); }
