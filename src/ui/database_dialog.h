#pragma once

#include <gtkmm.h>

#include <string>

#include "core/database.h"
#include "ui/actor_frame.h"
#include "ui/run_dialog.h"

// The game's database: the actor pages, editing a copy of the project's database.
//
// Use: construct with the project's database, run(); on ANSWER_OK or ANSWER_APPLY keep
// get_database() in the project, and on ANSWER_APPLY and ANSWER_HELP run it again. OK, Cancel,
// Escape and the window's close button hide the dialog; Apply and Help leave it shown.
class DatabaseDialog : public Gtk::Dialog {
  public:
    // Response ids of the buttons, in their order in the dialog.
    enum Answer { ANSWER_OK = 0, ANSWER_CANCEL = 1, ANSWER_APPLY = 2, ANSWER_HELP = 3 };

    // `parent` may be null. `project_path` (the project folder followed by "/") is where the
    // pictures are; `run` runs the dialogs the pages open (their own loops when empty).
    explicit DatabaseDialog(Gtk::Window* parent, const Database& database = Database(),
                            const std::string& project_path = {}, const RunDialog& run = {});
    ~DatabaseDialog() override;

    // The database as the pages left it.
    const Database& get_database() const { return database; }
    ActorFrame& get_actor_frame() { return actor_frame; }

  protected:
    void on_response(int response_id) override;

  private:
    Database database;
    Gtk::Notebook notebook;
    ActorFrame actor_frame;
};
