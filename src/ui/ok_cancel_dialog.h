#pragma once

#include <gtkmm/dialog.h>
#include <gtkmm/window.h>

// Gives a form dialog what every one of the editor's forms has: `title`, modality above
// `parent` (none when null), and the buttons Cancel and OK, in that order.
void setup_ok_cancel_dialog(Gtk::Dialog& dialog, const Glib::ustring& title, Gtk::Window* parent);
