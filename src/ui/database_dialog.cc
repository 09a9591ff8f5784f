#include "ui/database_dialog.h"

DatabaseDialog::DatabaseDialog(Gtk::Window* parent) {
    set_title("Database");
    set_modal(true);
    if (parent) set_transient_for(*parent);
    add_button(Gtk::Stock::OK, ANSWER_OK);
    add_button(Gtk::Stock::CANCEL, ANSWER_CANCEL);
    add_button(Gtk::Stock::APPLY, ANSWER_APPLY);
    add_button(Gtk::Stock::HELP, ANSWER_HELP);

    notebook.append_page(actor_frame, "Actors");
    get_content_area()->pack_start(notebook, true, true, 0);
    show_all();
}

// Apply and Help have nothing to act on while the form holds no data; like every other answer
// they close the form instead of leaving a button that seems dead.
void DatabaseDialog::on_response(int) { hide(); }

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
DatabaseDialog::~DatabaseDialog() { notebook.set_show_tabs(false); }
