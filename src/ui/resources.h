#pragma once

#include <gdkmm/pixbuf.h>
#include <glibmm/ustring.h>

// Loads the named icon from the default icon theme at `size` pixels, scalable images excluded.
// On failure prints "Could not load icon '<reason>'" on standard error and returns nullptr.
Glib::RefPtr<Gdk::Pixbuf> resources_load_icon_as_pixbuf(const Glib::ustring& icon_name, int size);
