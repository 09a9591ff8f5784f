#include "app/editor_prompts.h"

#include <gtkmm/messagedialog.h>

#include "app/dialog_runner.h"

namespace {
// Response of "Close without Saving"; GTK has no stock response that says it.
constexpr int kResponseCloseWithoutSaving = 1;
}  // namespace

void EditorPrompts::show_error(const std::string& message, Gtk::Window* parent) {
    Gtk::MessageDialog dialog(parent ? *parent : parent_, message, false, Gtk::MESSAGE_ERROR,
                              Gtk::BUTTONS_OK, true);
    dialog.property_destroy_with_parent() = true;
    runner_.run(dialog);
}

void EditorPrompts::show_info(const std::string& message) {
    Gtk::MessageDialog dialog(parent_, message, false, Gtk::MESSAGE_INFO, Gtk::BUTTONS_OK, true);
    runner_.run(dialog);
}

EditorPrompts::SaveAnswer EditorPrompts::ask_save_changes() {
    Gtk::MessageDialog dialog(parent_, "Save changes to the project before closing?", false,
                              Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    dialog.add_button("Close _without Saving", kResponseCloseWithoutSaving);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Save", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    switch (runner_.run(dialog)) {
        case kResponseCloseWithoutSaving:
            return SaveAnswer::CLOSE_WITHOUT_SAVING;
        case Gtk::RESPONSE_ACCEPT:
            return SaveAnswer::SAVE;
        default:
            return SaveAnswer::CANCEL;
    }
}

bool EditorPrompts::ask_revert() {
    Gtk::MessageDialog dialog(parent_, "Revert to the saved project? Unsaved changes will be lost.",
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Revert", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    return runner_.run(dialog) == Gtk::RESPONSE_ACCEPT;
}
