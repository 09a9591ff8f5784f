/*
 * Shows a flat list of texts in which a row's position is the entry's index, and reports a new
 * selection through signal_selected_. The entry operations work on list_store, which has to be the
 * model the view shows. Indices off the list are ignored, or give an empty text when read.
 */
#include "ui/index_selector.h"

IndexSelector::IndexSelector(const Glib::ustring& title)
    : list_store(Gtk::ListStore::create(columns)), tree_view(list_store) {
    tree_view.set_size_request(200, -1);
    tree_view.append_column(title, columns.name);
    tree_view.get_accessible()->set_name(title);
    scrolled_window.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scrolled_window.add(tree_view);
    // The selection also reports a change when it is cleared; the index is then -1 and no signal
    // goes out. A call of select() can emit it just as a click does.
    tree_view.get_selection()->signal_changed().connect([this] {
        const int selected = get_selected();
        if (selected >= 0) signal_selected_.emit(selected);
    });

    auto* list_column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    list_column->pack_start(scrolled_window, true, true, 0);
    list_column->pack_start(max_number_button, false, true, 0);
    hbox.pack_start(*list_column, false, true, 10);
    add(hbox);
}

void IndexSelector::set_child(Gtk::Widget& child) { hbox.pack_start(child, false, true, 0); }

void IndexSelector::set_entries(const std::vector<Glib::ustring>& texts) {
    // Filled before the view shows it, so that thousands of rows do not each update the view.
    auto filled = Gtk::ListStore::create(columns);
    for (const Glib::ustring& text : texts) (*filled->append())[columns.name] = text;
    // Both are switched together, because get_selected() looks up the view's selected row in
    // list_store.
    list_store = filled;
    tree_view.set_model(list_store);
}

void IndexSelector::set_entry(int index, const Glib::ustring& text) {
    if (index < 0 || index >= get_entry_count()) return;
    (*list_store->children()[index])[columns.name] = text;
}

Glib::ustring IndexSelector::get_entry(int index) const {
    if (index < 0 || index >= get_entry_count()) return {};
    return (*list_store->children()[index])[columns.name];
}

int IndexSelector::get_selected() const {
    auto row = const_cast<Gtk::TreeView&>(tree_view).get_selection()->get_selected();
    return row ? list_store->get_path(row)[0] : -1;
}

void IndexSelector::select(int index) {
    if (index < 0 || index >= get_entry_count()) return;
    // A path in text form: entry 4 is "4", the fifth row.
    const Gtk::TreePath path(std::to_string(index));
    tree_view.get_selection()->select(path);
    tree_view.scroll_to_row(path);
}
