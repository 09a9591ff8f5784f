#pragma once

#include <gtkmm/enums.h>
#include <gtkmm/window.h>

#include <optional>
#include <string>
#include <vector>

#include "core/map_cut.h"
#include "core/project_document.h"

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
    // "<subject> was changed by another program. Overwrite it, or keep the other version?"
    // `has_edits`: whether keeping the other version drops unsaved changes.
    ProjectDocument::ConflictAnswer ask_changed_on_disk(const std::string& subject, bool has_edits);
    // "Read the map “NAME” again from the file another program wrote?" (or the maps, for
    // several `map_names`) — true for Reload.
    bool ask_reload(const std::vector<std::string>& map_names);
    enum class LockAnswer { CANCEL, OPEN_ANYWAY, TAKE_OVER };
    // "The project is open in another editor ... Open it anyway?" With `stale_since` (a lock of
    // another host that was not renewed since then, ISO 8601; "" for never) the dialog also
    // offers Take Over.
    LockAnswer ask_open_locked(long pid, const std::string& host,
                               const std::optional<std::string>& stale_since = std::nullopt);
    // "... Restore the unsaved changes it kept?" — false only for Discard; closing the
    // question restores, so that nothing is lost by it. `written_at` is ISO 8601.
    bool ask_restore(const std::string& written_at);
    // "<why the play cannot start>" with "Set the party's start to the middle of “MAP”?" when
    // `map_name` is not empty — true for Set Start Position.
    bool ask_set_start(const std::string& problem, const std::string& map_name);

    // "<what the cut drops> the map “NAME”." before a resize or shift drops tiles (the undo
    // history goes too) — true for Cut Off.
    bool ask_cut_off(const std::string& map_name, const MapCut& cut);
    // "The map “NAME” was changed by another program while its properties were open." — true
    // for Apply (the properties go onto the other program's version).
    bool ask_apply_to_changed_map(const std::string& map_name);

    DialogRunner& runner() { return runner_; }
    Gtk::Window& parent() { return parent_; }

  private:
    // A question with Cancel and the button `action` (its label, with a mnemonic); true for
    // `action`. Cancel is the default unless `action_by_default`.
    bool confirm(Gtk::MessageType type, const std::string& text, const std::string& secondary,
                 const char* action, bool action_by_default = false);

    Gtk::Window& parent_;
    DialogRunner& runner_;
};
