/*
 * Builds one of two context menus and forwards each item's activation to a signal of the menu.
 * add_stock_item does the shared work of image, label, accelerator and connection. The items whose
 * sensitivity can change later are kept as pointers, which stay null where the variant has no such
 * item, and set_sensitivity relies on that.
 */
#include "ui/maptree_menu.h"

#include <gtkmm/imagemenuitem.h>
#include <gtkmm/separatormenuitem.h>
#include <gtkmm/stock.h>

// The accelerator group exists before the items are built, because add_stock_item registers their
// keys in it.
MapTreeMenu::MapTreeMenu(Variant variant) : accel_group(Gtk::AccelGroup::create()) {
    set_accel_group(accel_group);
    if (variant == Variant::ROOT) {
        build_root_items();
    } else {
        build_map_items();
    }
    show_all();
}

// Members are destroyed before the Gtk::Menu base that holds the items, so without this loop
// accel_group would go first.
MapTreeMenu::~MapTreeMenu() {
    // The items' accelerator labels let go of the accelerator group when they are destroyed,
    // so they have to go while the group still exists.
    for (Gtk::Widget* item : get_children()) remove(*item);
}

void MapTreeMenu::build_map_items() {
    add_stock_item(Gtk::Stock::PROPERTIES, "Map Properties", map_properties, true);
    add_separator();
    add_stock_item(Gtk::Stock::NEW, "New Map", map_new, true);
    // Generate Dungeon, Copy and Paste start insensitive and stay so until set_sensitivity allows
    // them.
    dungeon_item = add_stock_item(Gtk::Stock::REFRESH, "Generate Dungeon", map_dungeon, false);
    add_separator();
    copy_item =
        add_stock_item(Gtk::Stock::COPY, "Copy Map", map_copy, false, GDK_KEY_c, Gdk::CONTROL_MASK);
    paste_item = add_stock_item(Gtk::Stock::PASTE, "Paste Map", map_paste, false, GDK_KEY_v,
                                Gdk::CONTROL_MASK);
    add_stock_item(Gtk::Stock::DELETE, "Delete Map", map_delete, true, GDK_KEY_Delete);
    add_separator();
    // Made by hand, as it has neither a stock image nor a key.
    auto* shift = Gtk::make_managed<Gtk::MenuItem>("Shift Map");
    shift->signal_activate().connect([this] { map_shift.emit(); });
    append(*shift);
}

void MapTreeMenu::build_root_items() {
    add_stock_item(Gtk::Stock::NEW, "New Map", map_new, true);
    add_separator();
    // Uses the same pointer as the map variant, so set_sensitivity serves both; dungeon_item and
    // copy_item stay null here.
    paste_item = add_stock_item(Gtk::Stock::PASTE, "Paste Map", map_paste, false, GDK_KEY_v,
                                Gdk::CONTROL_MASK);
}

// Sets all three at once: a field the caller leaves at its default of false disables its item.
void MapTreeMenu::set_sensitivity(const Sensitivity& sensitivity) {
    if (dungeon_item) dungeon_item->set_sensitive(sensitivity.dungeon);
    if (copy_item) copy_item->set_sensitive(sensitivity.copy);
    if (paste_item) paste_item->set_sensitive(sensitivity.paste);
}

// The stock item gives the image; the label replaces the stock text.
Gtk::MenuItem* MapTreeMenu::add_stock_item(const Gtk::StockID& stock, const Glib::ustring& label,
                                           SignalCommand& command, bool sensitive, guint accel_key,
                                           Gdk::ModifierType accel_mods) {
    auto* item = Gtk::make_managed<Gtk::ImageMenuItem>(stock);
    item->set_label(label);
    // Menus leave images out by default; these commands show theirs, as the window's do.
    item->set_always_show_image(true);
    item->set_sensitive(sensitive);
    // A key of 0, the default, means no accelerator; ACCEL_VISIBLE shows the others beside the
    // label.
    if (accel_key != 0) {
        item->add_accelerator("activate", accel_group, accel_key, accel_mods, Gtk::ACCEL_VISIBLE);
    }
    // The lambda keeps a reference to the signal, so `command` must be a member of this menu and
    // not a local.
    item->signal_activate().connect([&command] { command.emit(); });
    append(*item);
    // The menu owns the managed item; the returned pointer is valid only while the item exists.
    return item;
}

void MapTreeMenu::add_separator() { append(*Gtk::make_managed<Gtk::SeparatorMenuItem>()); }
