#include "ui/maptree_tree_view.h"

#include <gtkmm/accelgroup.h>

#include "core/utils.h"

MaptreeTreeView::MaptreeTreeView() : store(MaptreeTreeStore::create(*this)) {
    build_columns();
    set_headers_visible(false);
    set_reorderable(true);
    set_model(store);
    store->signal_map_path_changed().connect(
        sigc::mem_fun(*this, &MaptreeTreeView::on_map_path_changed));

    root_menu.attach_to_widget(*this);
    map_menu.attach_to_widget(*this);
    connect_menus();

    signal_cursor_changed().connect(sigc::mem_fun(*this, &MaptreeTreeView::on_change));
    // Before the view's own handling, so that a handled event stops it.
    signal_button_press_event().connect(sigc::mem_fun(*this, &MaptreeTreeView::on_button_press),
                                        false);
    signal_key_press_event().connect(sigc::mem_fun(*this, &MaptreeTreeView::on_key_press), false);
    signal_popup_menu().connect(sigc::mem_fun(*this, &MaptreeTreeView::on_popup_menu), false);
    get_accessible()->set_name("Maps");
}

MaptreeTreeView::~MaptreeTreeView() {
    // Row references held elsewhere keep the store alive after the view.
    store->detach_view();
}

void MaptreeTreeView::build_columns() {
    const auto& columns = MaptreeTreeStore::columns();
    insert_column("ID", columns.id, 0);
    get_column(0)->set_visible(false);
    auto* map_column = Gtk::make_managed<Gtk::TreeViewColumn>("Map");
    map_column->pack_start(columns.icon, false);
    auto* label = Gtk::make_managed<Gtk::CellRendererText>();
    map_column->pack_start(*label, true);
    // The store keeps each name whole; the row shows the start of a long one, cut with an
    // ellipsis, since laying out a name of millions of characters would freeze the window.
    label->property_ellipsize() = Pango::ELLIPSIZE_END;
    label->property_max_width_chars() = 60;
    map_column->set_cell_data_func(*label, [](Gtk::CellRenderer* cell,
                                              const Gtk::TreeModel::iterator& row) {
        const Glib::ustring name = (*row)[MaptreeTreeStore::columns().label];
        static_cast<Gtk::CellRendererText*>(cell)->property_text() = utils_shortened(name.raw());
    });
    append_column(*map_column);
    // Every row is one icon and one line of text, so one row's height serves for all: the view
    // then measures only the rows it shows, where measuring every row of a long list of
    // siblings took the toolkit time in proportion to the square of their number.
    for (Gtk::TreeViewColumn* column : get_columns())
        column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    set_fixed_height_mode(true);
}

void MaptreeTreeView::connect_menus() {
    root_menu.signal_map_new().connect([this] { map_new.emit(0); });
    root_menu.signal_map_paste().connect([this] { map_paste.emit(0); });
    const std::pair<MapTreeMenu::SignalCommand*, SignalMapId*> forwards[] = {
        {&map_menu.signal_map_new(), &map_new},
        {&map_menu.signal_map_delete(), &map_delete},
        {&map_menu.signal_map_properties(), &map_properties},
        {&map_menu.signal_map_dungeon(), &map_dungeon},
        {&map_menu.signal_map_copy(), &map_copy},
        {&map_menu.signal_map_paste(), &map_paste},
        {&map_menu.signal_map_shift(), &map_shift},
    };
    for (const auto& forward : forwards) {
        SignalMapId* signal = forward.second;
        forward.first->connect([this, signal] { signal->emit(selected_map_id); });
    }
}

void MaptreeTreeView::clear() { store->clear(); }

bool MaptreeTreeView::select_map(int map_id) {
    auto row = store->find_row(map_id);
    if (!row) return false;
    const Gtk::TreeModel::Path path = store->get_path(row);
    Gtk::TreeModel::Path parent = path;
    if (parent.up() && !parent.empty()) expand_to_path(parent);
    set_cursor(path);
    return true;
}

void MaptreeTreeView::on_change() {
    Gtk::TreeModel::iterator row = get_selection()->get_selected();
    if (!row) {
        selected_map_id = -1;
        return;
    }
    selected_map_id = MaptreeTreeStore::get_map_id(row);
    map_selected.emit(selected_map_id);
}

bool MaptreeTreeView::on_button_press(GdkEventButton* event) {
    if (event->type != GDK_BUTTON_PRESS || event->button != 3) return false;
    Gtk::TreeModel::Path path;
    if (get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path)) {
        // Moving the cursor selects the row and runs on_change, so the map is shown too, and
        // keys pressed next act on the row the menu was opened on.
        set_cursor(path);
        popup_context_menu(reinterpret_cast<GdkEvent*>(event));
    }
    return true;  // a right click never reaches the view's own handling
}

bool MaptreeTreeView::on_key_press(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Delete && selected_map_id != 0) {
        map_delete.emit(selected_map_id);
        return true;
    }
    // Lock keys such as Num Lock do not count as modifiers here.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (modifiers == GDK_CONTROL_MASK) {
        if (event->keyval == GDK_KEY_c) {
            map_copy.emit(selected_map_id);
            return true;
        }
        if (event->keyval == GDK_KEY_v) {
            map_paste.emit(selected_map_id);
            return true;
        }
    }
    return false;
}

bool MaptreeTreeView::on_popup_menu() {
    popup_context_menu(nullptr);
    return true;
}

MapTreeMenu::Sensitivity MaptreeTreeView::sensitivity() const {
    if (!command_state || selected_map_id < 0) return {};
    return command_state(selected_map_id);
}

void MaptreeTreeView::popup_context_menu(const GdkEvent* trigger_event) {
    MapTreeMenu& menu = selected_map_id == 0 ? root_menu : map_menu;
    menu.set_sensitivity(sensitivity());
    show_menu(menu, trigger_event);
}

void MaptreeTreeView::show_menu(MapTreeMenu& menu, const GdkEvent* trigger_event) {
    GdkEvent* current_event = gtk_get_current_event();
    if (trigger_event || current_event) {
        menu.popup_at_pointer(trigger_event);
    } else {
        // Asked without any input event, for example by an assistive tool: there is no
        // pointer position to go by.
        menu.popup_at_widget(this, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
    }
    if (current_event) gdk_event_free(current_event);
}

void MaptreeTreeView::on_map_path_changed(int map_id, const Gtk::TreeModel::Path& path) {
    const Gtk::TreeRowReference reference(store, path);
    map_reordered.emit(map_id, reference);
}
