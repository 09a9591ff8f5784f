#pragma once

#include <gtkmm.h>

#include <string>

// Collects the game name and the folder of a project that is about to be created. It checks
// neither; the caller validates the folder and creates the files.
//
// Use: construct, run(); when confirmed(), read get_project_path() and get_project_name().
// Cancel, Escape and the close button hide the dialog. OK leaves it on screen so that the
// caller can show an error on top of it and run it again with the user's entries intact;
// the caller destroys it when done.
class ProjectCreateDialog : public Gtk::Dialog {
  public:
    // `parent` may be null. `project_name` empty keeps the default name "Orvendel Game";
    // `project_path` empty selects no folder.
    ProjectCreateDialog(Gtk::Window* parent, const Glib::ustring& project_name = {},
                        bool project_compability = false, const std::string& project_path = {});

    // The text of the game name entry (empty when the user cleared it).
    const Glib::ustring& get_project_name() const { return project_name; }
    // The folder the user selected or typed, as a file name; empty while none is chosen (the
    // folder the chooser starts in does not count).
    const std::string& get_project_path() const { return project_path; }
    // Always true once the dialog is built: the check box is fixed on.
    bool get_project_compability() const { return project_compability; }
    // True when the last response was OK (the same as run() returning Gtk::RESPONSE_OK).
    bool confirmed() const { return was_confirmed; }

  protected:
    void on_response(int response_id) override;

  private:
    void set_project_compability(bool value) { project_compability = value; }
    void set_project_name(const Glib::ustring& value) { project_name = value; }
    void set_project_path(const std::string& value) { project_path = value; }
    std::string chosen_path();

    bool project_compability = false;
    Glib::ustring project_name = "Orvendel Game";
    std::string project_path;
    std::string start_folder;  // the folder shown at first when no path was given
    bool was_confirmed = false;

    Gtk::Entry name_entry;
    Gtk::FileChooserWidget path_chooser{Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER};
    Gtk::CheckButton compability_check{"only allow Vellumcraft compatible features"};
};
