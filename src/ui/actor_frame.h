#pragma once

#include <gtkmm.h>

#include <string>

#include "core/database.h"
#include "ui/actor_curve.h"
#include "ui/actor_general_settings.h"
#include "ui/actor_graphics.h"
#include "ui/index_selector.h"
#include "ui/run_dialog.h"

// The "Actors" page of the database: the list of characters ("0001: Name") beside the pages
// "General", "Graphics" and "Curves" of the selected one, which edit it in place.
class ActorFrame : public IndexSelector {
  public:
    ActorFrame();
    ~ActorFrame() override;

    // Lists the actors of `database` and edits them from now on, the first one selected. The
    // database must outlive its time in the frame. `project_path` (the project folder followed
    // by "/") is where the pictures are; `run` runs the dialogs the pages open.
    void set_database(Database* database, const std::string& project_path, const RunDialog& run);

    // The selected actor's id; 0 for none.
    int get_selected_actor() const { return selected_id; }
    void select_actor(int id);
    // "Max Number ...": asks for the number of actors (1 … Database::MAX_ACTORS).
    void ask_actor_count();
    // Sets the number of actors; lowering it asks first when actors holding data would go.
    // Returns whether the number changed.
    bool change_actor_count(int count);

    // The list entry of an actor: "0001: Name".
    static Glib::ustring entry_text(int id, const Actor& actor);

    ActorGeneralSettings& get_general_settings() { return general_settings; }
    ActorGraphics& get_graphics() { return graphics; }
    ActorCurve& get_curve() { return curve; }

  private:
    void fill_list();
    void show_actor(int id);
    Gtk::Window* parent_window();

    Database* database = nullptr;
    RunDialog run = run_dialog_modally;
    int selected_id = 0;
    Gtk::Notebook notebook;
    ActorGeneralSettings general_settings;
    ActorGraphics graphics;
    ActorCurve curve;
};
