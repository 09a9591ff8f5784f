#pragma once

#include <gtkmm/window.h>

#include <string>

class DialogRunner;

// The questions and reports of the editor, each a modal message dialog run through the
// dialog runner, so that tests can answer them.
class EditorPrompts {
  public:
    enum class SaveAnswer { CLOSE_WITHOUT_SAVING, CANCEL, SAVE };

    EditorPrompts(Gtk::Window& parent, DialogRunner& runner) : parent_(parent), runner_(runner) {}

    // An error dialog with one OK button; `parent` defaults to the main window.
    void show_error(const std::string& message, Gtk::Window* parent = nullptr);
    // An information dialog with one OK button.
    void show_info(const std::string& message);
    // "Save changes to the project before closing?"
    SaveAnswer ask_save_changes();
    // "Revert to the saved project? ..." — true for Revert.
    bool ask_revert();

    DialogRunner& runner() { return runner_; }
    Gtk::Window& parent() { return parent_; }

  private:
    Gtk::Window& parent_;
    DialogRunner& runner_;
};
