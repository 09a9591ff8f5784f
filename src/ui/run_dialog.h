#pragma once

#include <gtkmm/dialog.h>

#include <functional>

// Runs a modal dialog that a form opens from within itself and returns its response. The
// program runs the dialog's own loop; tests answer in its place.
using RunDialog = std::function<int(Gtk::Dialog&)>;

// The dialog's own modal loop.
inline int run_dialog_modally(Gtk::Dialog& dialog) { return dialog.run(); }
