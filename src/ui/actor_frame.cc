/*
 * Keeps a list of actors and three editing pages in step with one selected actor of a borrowed
 * database. Choosing a row, setting a database and changing the count all lead to show_actor(),
 * which hands the same pointer to the pages, or null when nothing is selected. Ids start at 1
 * while rows start at 0, and selected_id holds the id. Since the pages edit through raw pointers
 * into the database, they are detached before the number of actors changes.
 */
#include "ui/actor_frame.h"

#include <cstdio>

#include "ui/ok_cancel_dialog.h"

ActorFrame::ActorFrame() : IndexSelector("Characters") {
    notebook.append_page(general_settings, "General");
    notebook.append_page(graphics, "Graphics");
    notebook.append_page(curve, "Curves");
    set_child(notebook);
    signal_selected().connect([this](int index) { show_actor(index + 1); });
    signal_max_number().connect(sigc::mem_fun(*this, &ActorFrame::ask_actor_count));
    // A rename rewrites just the row of the selected actor: id 1, for example, is row 0.
    general_settings.signal_name_changed().connect([this] {
        if (database && selected_id > 0)
            set_entry(selected_id - 1, entry_text(selected_id, database->actor(selected_id)));
    });
}

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
ActorFrame::~ActorFrame() { notebook.set_show_tabs(false); }

Glib::ustring ActorFrame::entry_text(int id, const Actor& actor) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d: ", id);
    return number + actor.name;
}

void ActorFrame::set_database(Database* database_, const std::string& project_path,
                              const RunDialog& run_) {
    database = database_;
    // An empty run_ keeps the function set before.
    if (run_) run = run_;
    graphics.set_context(project_path, run);
    curve.set_run_dialog(run);
    selected_id = 0;
    fill_list();
    select_actor(1);
}

void ActorFrame::fill_list() {
    std::vector<Glib::ustring> texts;
    if (database) {
        for (int id = 1; id <= database->actor_count(); ++id)
            texts.push_back(entry_text(id, database->actor(id)));
    }
    set_entries(texts);
}

void ActorFrame::select_actor(int id) {
    // An id out of range detaches the pages and leaves selected_id at 0; the list's own selection
    // is not touched here.
    if (database == nullptr || id < 1 || id > database->actor_count()) {
        show_actor(0);
        return;
    }
    select(id - 1);
    show_actor(id);
}

void ActorFrame::show_actor(int id) {
    selected_id = id;
    Actor* actor = database && id > 0 ? &database->actor(id) : nullptr;
    general_settings.set_actor(actor);
    graphics.set_actor(actor);
    curve.set_actor(actor);
}

Gtk::Window* ActorFrame::parent_window() { return dynamic_cast<Gtk::Window*>(get_toplevel()); }

void ActorFrame::ask_actor_count() {
    if (database == nullptr) return;
    Gtk::Dialog dialog;
    setup_ok_cancel_dialog(dialog, "Max Number", parent_window());
    dialog.set_default_response(Gtk::RESPONSE_OK);
    // The page size of 1 is taken off the upper bound, so MAX_ACTORS + 1 lets the user reach
    // MAX_ACTORS.
    auto adjustment =
        Gtk::Adjustment::create(database->actor_count(), 1, Database::MAX_ACTORS + 1, 1, 10, 1);
    Gtk::SpinButton spin(adjustment);
    spin.set_activates_default(true);
    spin.get_accessible()->set_name("Number of characters");
    Gtk::Label label("Number of characters (1 to " + std::to_string(Database::MAX_ACTORS) + "):");
    label.set_mnemonic_widget(spin);
    Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 12);
    row.set_border_width(8);
    row.pack_start(label, false, false, 0);
    row.pack_start(spin, false, false, 0);
    dialog.get_content_area()->pack_start(row, true, true, 0);
    dialog.show_all_children();
    if (run(dialog) != Gtk::RESPONSE_OK) return;
    // Takes over a number that is still being typed before the value is read.
    spin.update();
    const int count = spin.get_value_as_int();
    // Off the screen first, because change_actor_count() may open a question of its own.
    dialog.hide();
    change_actor_count(count);
}

bool ActorFrame::change_actor_count(int count) {
    if (database == nullptr) return false;
    count = std::clamp(count, 1, Database::MAX_ACTORS);
    if (count == database->actor_count()) return false;
    // Nothing has been changed up to the question's answer, so cancelling returns false with list,
    // pages and database as they were.
    const int losing = database->actors_with_data_after(count);
    if (losing > 0) {
        const std::string actors = losing == 1
                                       ? "1 character that holds data"
                                       : std::to_string(losing) + " characters that hold data";
        Gtk::MessageDialog question("Remove " + actors + "?", false, Gtk::MESSAGE_QUESTION,
                                    Gtk::BUTTONS_NONE, true);
        question.set_secondary_text("Lowering the number of characters to " +
                                    std::to_string(count) + " removes the characters from " +
                                    std::to_string(count + 1) + " on, and " + actors + ".");
        if (Gtk::Window* parent = parent_window()) question.set_transient_for(*parent);
        question.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
        question.add_button("_Remove", Gtk::RESPONSE_OK);
        question.set_default_response(Gtk::RESPONSE_CANCEL);
        if (run(question) != Gtk::RESPONSE_OK) return false;
    }
    // Taken before show_actor(0) clears selected_id. With actor 8 selected and a count of 5 it is
    // 5; with none selected it is 0, which std::max below turns into 1.
    const int keep = std::min(selected_id, count);
    // The pages point into the list of actors, which changes.
    show_actor(0);
    database->set_actor_count(count);
    fill_list();
    select_actor(std::max(keep, 1));
    return true;
}
