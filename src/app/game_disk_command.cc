/*
 * Makes a zip archive of the project as it is saved on disk. The steps run in a fixed order, each
 * able to end the command: save, choose the file, check the project, write. Checking and writing
 * each read the project afresh into a document of their own, so the open one is not touched, and
 * unsaved changes have to be saved first. Small disks are written without a dialog; longer ones
 * continue from an idle handler behind a progress dialog.
 */
#include "app/game_disk_command.h"

#include <gtkmm.h>

#include "app/check_command.h"
#include "app/dialog_runner.h"
#include "app/editor_prompts.h"
#include "app/game_disk_contents.h"
#include "app/game_disk_writer.h"
#include "core/project_document.h"
#include "ui/game_disk_progress_dialog.h"

namespace {

// The amount passed to each writer step, 4 MiB; the window can react only between steps, so a
// larger value makes Cancel slower to answer.
constexpr size_t STEP_BYTES = 4 * 1024 * 1024;
// Keeps the warning dialog at a readable height; check() gives the rest as a number.
constexpr size_t LISTED_PROBLEMS = 12;

// The game's title as a file name: what cannot stand in one becomes "-".
std::string file_name_for(const std::string& title, const std::string& fallback) {
    // The test for c >= 0 matters where char is signed: bytes of UTF-8 letters are negative there
    // and would otherwise be taken for control characters. "Day/Night" becomes "Day-Night.zip"; a
    // title left with nothing but blanks, dots and dashes, or an empty one, takes `fallback`.
    std::string name;
    for (char c : title) name += (c == '/' || c == '\\' || (c >= 0 && c < ' ')) ? '-' : c;
    if (name.find_first_not_of(" .-") == std::string::npos) name = fallback;
    return name + ".zip";
}

// Case does not matter, so "GAME.ZIP" passes; a path of just ".zip" does not, as something must
// come before the ending.
bool ends_with_zip(const std::string& path) {
    return path.size() > 4 && Glib::ustring(path.substr(path.size() - 4)).lowercase() == ".zip";
}

}  // namespace

GameDiskCommand::GameDiskCommand(ProjectDocument& document, EditorPrompts& prompts, Hooks hooks,
                                 std::chrono::milliseconds quiet_time)
    : document_(document), prompts_(prompts), hooks_(std::move(hooks)), quiet_time_(quiet_time) {}

// `written_` is cleared first and set again only when writing is done, so after a cancelled or
// failed run it names no file from an earlier one.
void GameDiskCommand::run() {
    written_.clear();
    if (!document_.is_open() || !save_first()) return;
    const std::string output = choose_file();
    if (output.empty()) return;
    bool problems = false;
    if (!check(problems)) return;
    write(output, problems);
}

// True means that the document has nothing unsaved or that the save hook reported success; a
// refusal or a failed save ends the command.
bool GameDiskCommand::save_first() {
    if (!document_.has_unsaved_changes()) return true;
    Gtk::MessageDialog dialog(prompts_.parent(),
                              "The game disk is made from the saved project. Save the changes "
                              "first?",
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Save", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    if (prompts_.runner().run(dialog) != Gtk::RESPONSE_ACCEPT) return false;
    return hooks_.save();
}

std::string GameDiskCommand::choose_file() {
    Gtk::FileChooserDialog dialog(prompts_.parent(), "Create Game Disk",
                                  Gtk::FILE_CHOOSER_ACTION_SAVE);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Create", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.set_do_overwrite_confirmation(true);
    auto filter = Gtk::FileFilter::create();
    filter->set_name("Zip archive (*.zip)");
    filter->add_pattern("*.zip");
    dialog.add_filter(filter);
    const std::string folder = game_disk_contents::top_folder(document_.get_project_path());
    // Beside the project folder, so that the disk does not land inside the game.
    dialog.set_current_folder(Glib::path_get_dirname(
        Glib::canonicalize_filename(document_.get_project_path(), Glib::get_current_dir())));
    dialog.set_current_name(file_name_for(document_.get_game_title(), folder));
    if (prompts_.runner().run(dialog) != Gtk::RESPONSE_ACCEPT) return {};
    std::string output = dialog.get_filename();
    if (!output.empty() && !ends_with_zip(output)) output += ".zip";
    return output;
}

// Returns whether to go on, and reports through `problems` whether anything was found. run() hands
// that on to write() as `include_absolute`, so files named by absolute paths are asked for only
// after the user chose Create Anyway.
bool GameDiskCommand::check(bool& problems) {
    ProjectDocument saved;
    const std::string project_file =
        document_.get_project_path() + document_.get_project_filename();
    const check_command::Report report = check_command::inspect(project_file, saved);
    // A project that cannot be read offers no choice to go on: the first reported problem is
    // shown, or a general message if there is none.
    if (!saved.is_open()) {
        prompts_.show_error(report.problems.empty() ? "The project could not be read."
                                                    : report.problems.front().message);
        return false;
    }
    problems = !report.problems.empty();
    if (!problems) return true;
    std::string list;
    // With 15 problems, 12 are listed and the line after them says "… and 3 more".
    for (size_t i = 0; i < report.problems.size() && i < LISTED_PROBLEMS; ++i)
        list += "• " + report.problems[i].message + "\n";
    if (report.problems.size() > LISTED_PROBLEMS)
        list += "… and " + std::to_string(report.problems.size() - LISTED_PROBLEMS) + " more\n";
    list += "\nFiles named by absolute paths go onto the disk too when you create it anyway.";
    const size_t count = report.problems.size();
    Gtk::MessageDialog dialog(prompts_.parent(),
                              "The check found " + std::to_string(count) +
                                  (count == 1 ? " problem" : " problems") + " in the project.",
                              false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
    dialog.set_secondary_text(list);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("Create _Anyway", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    return prompts_.runner().run(dialog) == Gtk::RESPONSE_ACCEPT;
}

void GameDiskCommand::write(const std::string& output, bool include_absolute) {
    ProjectDocument saved;
    const std::string project_file =
        document_.get_project_path() + document_.get_project_filename();
    saved.open(project_file, ProjectDocument::Access::READ_ONLY);
    game_disk_contents::Contents contents =
        game_disk_contents::list(saved, output, include_absolute);
    // Only the entries are moved out; the notes stay in `contents` for the closing message.
    GameDiskWriter writer(std::move(contents.entries), output);

    // Works without a dialog until the quiet time is over, so that a quick job does not flash one.
    // The steady clock keeps the wait right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + quiet_time_;
    while (writer.state() == GameDiskWriter::State::WRITING &&
           std::chrono::steady_clock::now() < deadline)
        writer.step(STEP_BYTES);
    if (writer.state() == GameDiskWriter::State::WRITING) {
        GameDiskProgressDialog progress(prompts_.parent());
        const auto show = [&] {
            const auto* entry = writer.current();
            progress.show_progress(entry ? entry->name : "", writer.bytes_done(),
                                   writer.bytes_total());
        };
        // Fills the dialog before it appears; later updates come after each idle step.
        show();
        sigc::connection idle = Glib::signal_idle().connect([&] {
            // Any state but WRITING, failure included, closes the dialog with OK; the switch below
            // tells success from failure. Returning false removes the handler.
            if (writer.step(STEP_BYTES) != GameDiskWriter::State::WRITING) {
                progress.response(Gtk::RESPONSE_OK);
                return false;
            }
            show();
            return true;
        });
        const int response = prompts_.runner().run(progress);
        // If the user closed the dialog first, the handler is still connected and refers to locals
        // of this block, so it has to go before they do.
        idle.disconnect();
        // Any response but OK came from the user and not from the finished writer.
        if (response != Gtk::RESPONSE_OK) writer.cancel();
    }
    switch (writer.state()) {
        case GameDiskWriter::State::DONE: {
            written_ = output;
            std::string message = "The game disk was written to " + output + ".";
            for (const std::string& note : contents.notes) message += " " + note + ".";
            hooks_.tell(message);
            break;
        }
        case GameDiskWriter::State::FAILED:
            prompts_.show_error("The game disk could not be written: " + writer.error());
            break;
        default:
            hooks_.tell("Creating the game disk was cancelled; nothing was written.");
            break;
    }
}
