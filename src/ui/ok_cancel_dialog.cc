/*
 * Works on a dialog its caller owns; the response ids on the two buttons let that caller tell the
 * answers apart.
 */
#include "ui/ok_cancel_dialog.h"

#include <gtkmm/stock.h>

void setup_ok_cancel_dialog(Gtk::Dialog& dialog, const Glib::ustring& title, Gtk::Window* parent) {
    dialog.set_title(title);
    dialog.set_modal(true);
    if (parent) dialog.set_transient_for(*parent);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
}
