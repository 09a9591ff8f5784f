#include "ui/database_dialog.h"

DatabaseDialog::DatabaseDialog(Gtk::Window* parent, const Database& database_,
                               const std::string& project_path, const RunDialog& run)
    : database(database_) {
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
    actor_frame.set_database(&database, project_path, run);
}

// Apply keeps the changes and Help shows the guide, both with the dialog still open; every
// other answer ends it.
void DatabaseDialog::on_response(int response_id) {
    if (response_id != ANSWER_APPLY && response_id != ANSWER_HELP) hide();
}

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
DatabaseDialog::~DatabaseDialog() { notebook.set_show_tabs(false); }
