/*
 * Turns each question of the editor into a modal message dialog, runs it through the dialog runner
 * and translates the response into a bool or an enum. Questions with Cancel and one fixed action
 * share confirm(); those whose buttons vary or number three build their own dialog. Dismissing a
 * question without a button counts as Cancel, except in ask_restore(), where it counts as Restore.
 * Message texts are passed with markup off, so a map name holding & or < shows as written.
 */
#include "app/editor_prompts.h"

#include <gtkmm/messagedialog.h>

#include "app/dialog_runner.h"

namespace {
// Response of "Close without Saving"; GTK has no stock response that says it.
constexpr int kResponseCloseWithoutSaving = 1;
// GTK's stock responses are negative, so these positive values cannot clash with them or with the
// response a dismissed dialog gives.
constexpr int kResponseKeepOther = 2;
constexpr int kResponseDiscard = 3;
constexpr int kResponseTakeOver = 4;

// "12/25/26 08:01:00": an ISO 8601 time as the user's locale writes it; the text itself when it
// is no time.
std::string local_time(const std::string& iso8601) {
    // Stays the answer when the text does not parse.
    std::string when = iso8601;
    // The null time zone makes GLib reject a text that names no zone or offset, so such a time is
    // shown as it came instead of being converted on a guess.
    if (GDateTime* time = g_date_time_new_from_iso8601(iso8601.c_str(), nullptr)) {
        GDateTime* local = g_date_time_to_local(time);
        gchar* text = g_date_time_format(local, "%x %X");
        // GLib returns null when formatting fails; the raw text then stands in.
        when = text ? text : iso8601;
        g_free(text);
        // Conversion to local time makes a second object, so both need their own unref.
        g_date_time_unref(local);
        g_date_time_unref(time);
    }
    return when;
}
}  // namespace

// A dialog opened over the main window can pass itself as `parent`, so that the error stands above
// it and not behind it.
void EditorPrompts::show_error(const std::string& message, Gtk::Window* parent) {
    Gtk::MessageDialog dialog(parent ? *parent : parent_, message, false, Gtk::MESSAGE_ERROR,
                              Gtk::BUTTONS_OK, true);
    // Closes the message together with the window it belongs to.
    dialog.property_destroy_with_parent() = true;
    runner_.run(dialog);
}

void EditorPrompts::show_info(const std::string& message) {
    Gtk::MessageDialog dialog(parent_, message, false, Gtk::MESSAGE_INFO, Gtk::BUTTONS_OK, true);
    runner_.run(dialog);
}

// Cancel is also the answer to any response not matched in the switch, so dismissing the dialog
// neither saves nor drops anything.
EditorPrompts::SaveAnswer EditorPrompts::ask_save_changes() {
    Gtk::MessageDialog dialog(parent_, "Save changes to the project before closing?", false,
                              Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    dialog.add_button("Close _without Saving", kResponseCloseWithoutSaving);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Save", Gtk::RESPONSE_ACCEPT);
    // Enter saves, the choice that loses nothing.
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

// Only a click on `action`, or Enter when it is the default, gives RESPONSE_ACCEPT; every other
// way out of the dialog gives false, so callers can treat false as "change nothing".
bool EditorPrompts::confirm(Gtk::MessageType type, const std::string& text,
                            const std::string& secondary, const char* action,
                            bool action_by_default) {
    Gtk::MessageDialog dialog(parent_, text, false, type, Gtk::BUTTONS_NONE, true);
    // ask_revert() has nothing to add and passes an empty text; the dialog then keeps its single
    // paragraph.
    if (!secondary.empty()) dialog.set_secondary_text(secondary);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button(action, Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(action_by_default ? Gtk::RESPONSE_ACCEPT : Gtk::RESPONSE_CANCEL);
    return runner_.run(dialog) == Gtk::RESPONSE_ACCEPT;
}

bool EditorPrompts::ask_revert() {
    return confirm(Gtk::MESSAGE_QUESTION,
                   "Revert to the saved project? Unsaved changes will be lost.", "", "_Revert");
}

// The text from `cut` opens the sentence and the map's name ends it, so describe() has to read on
// into "the map “NAME”.".
bool EditorPrompts::ask_cut_off(const std::string& map_name, const MapCut& cut) {
    std::string starts = cut.describe_starts();
    // The blank is added only when there is a sentence about start positions, which keeps exactly
    // one space before "Cancel leaves" in both cases.
    if (!starts.empty()) starts += " ";
    return confirm(Gtk::MESSAGE_WARNING, cut.describe() + " the map “" + map_name + "”.",
                   "They cannot be brought back: the map's undo history is emptied too. " + starts +
                       "Cancel leaves the map as it is.",
                   "Cu_t Off");
}

// The only question asked through confirm() whose action is the default: Enter applies the
// properties, while Cancel keeps the other program's version.
bool EditorPrompts::ask_apply_to_changed_map(const std::string& map_name) {
    return confirm(
        Gtk::MESSAGE_QUESTION,
        "The map “" + map_name + "” was changed by another program while its properties were open.",
        "Apply the properties to the version the other program wrote? Cancel keeps "
        "that version as it is.",
        "_Apply", true);
}

// Without a map name there is nothing to offer: the dialog shows the problem with a lone Close
// button, which sends RESPONSE_CANCEL, so the result is false.
bool EditorPrompts::ask_set_start(const std::string& problem, const std::string& map_name) {
    Gtk::MessageDialog dialog(parent_, problem, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE,
                              true);
    dialog.add_button(map_name.empty() ? "_Close" : "_Cancel", Gtk::RESPONSE_CANCEL);
    if (!map_name.empty()) {
        dialog.set_secondary_text("Set the party's start to the middle of the map “" + map_name +
                                  "” and play from there?");
        dialog.add_button("_Set Start Position", Gtk::RESPONSE_ACCEPT);
    }
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    return runner_.run(dialog) == Gtk::RESPONSE_ACCEPT;
}

// Three outcomes, with Cancel as default and as fallback, since both other answers discard
// somebody's work: Overwrite the other program's, Keep Other Version possibly the user's own.
ProjectDocument::ConflictAnswer EditorPrompts::ask_changed_on_disk(const std::string& subject,
                                                                   bool has_edits) {
    Gtk::MessageDialog dialog(
        parent_,
        subject + " was changed by another program. Overwrite it, or keep the other version?",
        false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
    // `has_edits` changes only this explanation; the buttons and answers stay the same.
    dialog.set_secondary_text(
        has_edits ? "Keeping the other version drops your unsaved changes of it. Every other "
                    "map keeps its changes either way."
                  : "You have not changed it here. Every other map keeps its changes either way.");
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Keep Other Version", kResponseKeepOther);
    dialog.add_button("_Overwrite", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    switch (runner_.run(dialog)) {
        case Gtk::RESPONSE_ACCEPT:
            return ProjectDocument::ConflictAnswer::OVERWRITE;
        case kResponseKeepOther:
            return ProjectDocument::ConflictAnswer::KEEP_OTHER;
        default:
            return ProjectDocument::ConflictAnswer::CANCEL;
    }
}

// The wording follows the number of names, which should be at least one. "Cave" alone gives "Read
// the map “Cave” again from the file another program wrote?"; "Cave" and "Town" give "Read the
// maps “Cave”, “Town” again from the files other programs wrote?".
bool EditorPrompts::ask_reload(const std::vector<std::string>& map_names) {
    std::string names;
    // `names` is still empty at the first name, so the comma goes only before the later ones.
    for (const std::string& name : map_names) names += (names.empty() ? "“" : ", “") + name + "”";
    const bool one = map_names.size() == 1;
    const std::string text = std::string(one ? "Read the map " : "Read the maps ") + names +
                             (one ? " again from the file another program wrote?"
                                  : " again from the files other programs wrote?");
    return confirm(Gtk::MESSAGE_QUESTION, text,
                   std::string("Your unsaved changes of ") + (one ? "it" : "them") +
                       " are lost. Every other map keeps its changes.",
                   "_Reload");
}

// `stale_since` has three cases: no value leaves out the hint and the Take Over button, an empty
// string reads "has not renewed its lock at all", and a time reads "since" with that time in local
// form.
EditorPrompts::LockAnswer EditorPrompts::ask_open_locked(
    long pid, const std::string& host, const std::optional<std::string>& stale_since) {
    Gtk::MessageDialog dialog(
        parent_,
        Glib::ustring::compose("The project is open in another editor (process %1 on %2). "
                               "Open it anyway?",
                               pid, Glib::ustring(host)),
        false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
    std::string secondary =
        "Both editors would change the same files; each keeps its own recovery copies.";
    if (stale_since) {
        secondary +=
            " That editor has not renewed its lock " +
            (stale_since->empty() ? std::string("at all") : "since " + local_time(*stale_since)) +
            ": if it no longer runs, take the project over.";
    }
    dialog.set_secondary_text(secondary);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    // Offered only for a stale lock, so TAKE_OVER can be answered only when the caller passed
    // `stale_since`.
    if (stale_since) dialog.add_button("_Take Over", kResponseTakeOver);
    dialog.add_button("Open _Anyway", Gtk::RESPONSE_ACCEPT);
    // Enter backs out, because two editors on one project would write the same files.
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    switch (runner_.run(dialog)) {
        case Gtk::RESPONSE_ACCEPT:
            return LockAnswer::OPEN_ANYWAY;
        case kResponseTakeOver:
            return LockAnswer::TAKE_OVER;
        default:
            return LockAnswer::CANCEL;
    }
}

// Discard is the one answer that destroys the kept changes, so it needs an explicit click.
bool EditorPrompts::ask_restore(const std::string& written_at) {
    Gtk::MessageDialog dialog(parent_,
                              "The editor did not end normally the last time this project was "
                              "open. Restore the unsaved changes it kept?",
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    const std::string when = local_time(written_at);
    dialog.set_secondary_text(
        "They were kept at " + when +
        ". Restored, they show as unsaved changes, and Save writes them. Discarded, they are "
        "gone.");
    dialog.add_button("_Discard", kResponseDiscard);
    dialog.add_button("_Restore", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    // Compares with Discard and not with Accept, so that dismissing the dialog also returns true.
    return runner_.run(dialog) != kResponseDiscard;
}
