/*
 * Turns an icon name into pixels through GTK's icon theme, turning a thrown load error into an
 * empty pointer callers can test.
 */
#include "ui/resources.h"

#include <gtkmm/icontheme.h>

#include <iostream>

Glib::RefPtr<Gdk::Pixbuf> resources_load_icon_as_pixbuf(const Glib::ustring& icon_name, int size) {
    try {
        return Gtk::IconTheme::get_default()->load_icon(icon_name, size, Gtk::ICON_LOOKUP_NO_SVG);
    } catch (const Glib::Error& error) {
        std::cerr << "Could not load icon '" << error.what().raw() << "'\n";
        return {};
    }
}
