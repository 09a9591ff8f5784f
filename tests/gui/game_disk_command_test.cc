// Create Game Disk through the editor: the chooser, the check's question, the progress dialog
// and its Cancel, every dialog answered by the scripted runner.
#include <gtest/gtest.h>

#include "app/editor_prompts.h"
#include "app/game_disk_command.h"
#include "dialog_test_util.h"
#include "editor_test_support.h"
#include "ui/game_disk_progress_dialog.h"

using dialog_test::pump_until;

namespace {

// The constructor writes a one-map project to disk before the editor opens it. The runner is
// declared before the editor, which holds its address, so it is built first and destroyed last.
// The archives go to a folder of their own, so a listing of it shows just what a command left
// behind.
class GameDiskCommandTest : public testing::Test {
  protected:
    GameDiskCommandTest() {
        // The slash cannot stand in a file name; choose() expects it offered as a dash, "Dawn -
        // Dusk.zip".
        project.write_basics("Dawn / Dusk");
        project.write_maptree({{1, "Town", 1}});
        Map town = TestProject::numbered_map("Town");
        town.set_tileset("town.png");
        project.write_map(1, town);
        // The map names this picture, so it has to exist and be readable, or the check would ask
        // its question in the tests that script none.
        write_red_png(project.file("graphics/tilesets/town.png"));
        editor.open_project(project.project_file());
    }

    // Answers the chooser with `name` in the scratch folder, after checking what it offered.
    void choose(const std::string& name) {
        // The step runs later, when the command opens its dialog, so the name is captured by
        // value: the reference would be gone by then.
        runner.then([this, name](Gtk::Dialog& dialog) {
            auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
            EXPECT_EQ(chooser.get_title(), "Create Game Disk");
            EXPECT_EQ(chooser.get_current_name(), "Dawn - Dusk.zip");
            chooser.set_current_folder(out.path());
            chooser.set_current_name(name);
            // The chooser takes up the folder and name while the main loop runs; accepting before
            // it has a file name would give the command no path.
            EXPECT_TRUE(pump_until([&] { return !chooser.get_filename().empty(); }));
            return Gtk::RESPONSE_ACCEPT;
        });
    }

    std::vector<std::string> scratch_files() const {
        Glib::Dir listing(out.path());
        std::vector<std::string> names(listing.begin(), listing.end());
        // A directory is listed in no fixed order, so the names are sorted to compare equal.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string status() {
        return statusbar_text(editor.get_main_window().get_statusbar_tooltip());
    }

    ScriptedRunner runner;
    Editor editor{&runner};
    TestProject project;
    TempDir out;
};

TEST_F(GameDiskCommandTest, WritesTheDiskWhereChosenAndSaysWhere) {
    // Given without an extension: the file expected below is disk.zip.
    choose("disk");
    editor.create_game_disk();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(scratch_files(), std::vector<std::string>{"disk.zip"});
    // A ZIP archive begins with the letters PK.
    EXPECT_EQ(Glib::file_get_contents(out.file("disk.zip")).substr(0, 2), "PK");
    EXPECT_EQ(status(), "The game disk was written to " + out.file("disk.zip") + ".");
}

TEST_F(GameDiskCommandTest, UnsavedChangesAreOfferedToBeSavedFirst) {
    // Changes the open document but not its files, which leaves the editor with unsaved changes.
    ASSERT_TRUE(editor.get_document().paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, {9})));
    runner.then([](Gtk::Dialog& dialog) {
        EXPECT_EQ(dynamic_cast<Gtk::MessageDialog&>(dialog).property_text().get_value(),
                  "The game disk is made from the saved project. Save the changes first?");
        // Cancel here ends the command before the chooser, so this one step is the whole script.
        return Gtk::RESPONSE_CANCEL;
    });
    editor.create_game_disk();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_TRUE(scratch_files().empty());

    // The steps must stand in the order the dialogs come: the question about saving, then the
    // chooser.
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    choose("disk.zip");
    editor.create_game_disk();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(scratch_files(), std::vector<std::string>{"disk.zip"});
}

TEST_F(GameDiskCommandTest, ProblemsAreListedWithCreateAnywayOrCancel) {
    // The file is still there but no longer decodes as an image, which makes exactly one problem.
    project.write("graphics/tilesets/town.png", "not a picture any more");
    // The chooser comes before the check's question, so a place has already been chosen when the
    // problems are listed.
    choose("disk.zip");
    runner.then([](Gtk::Dialog& dialog) {
        auto& message = dynamic_cast<Gtk::MessageDialog&>(dialog);
        EXPECT_EQ(message.property_text().get_value(), "The check found 1 problem in the project.");
        EXPECT_EQ(button_labels(dialog), (std::vector<std::string>{"_Cancel", "Create _Anyway"}));
        return Gtk::RESPONSE_CANCEL;
    });
    editor.create_game_disk();
    EXPECT_TRUE(scratch_files().empty());

    choose("disk.zip");
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.create_game_disk();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(scratch_files(), std::vector<std::string>{"disk.zip"});
}

// A disk that takes longer than a moment shows its progress; Cancel leaves no archive and no
// temporary file, and letting it run writes the disk.
TEST_F(GameDiskCommandTest, TheProgressDialogShowsTheFileAndCancelLeavesNothing) {
    EditorPrompts prompts(editor.get_main_window(), runner);
    std::string told;
    // Built directly instead of through the editor, to pass a delay of zero: even this tiny disk
    // then brings up its progress dialog. The message goes into a string here, not to the status
    // bar.
    GameDiskCommand command(
        editor.get_document(), prompts,
        {[] { return true; }, [&](const std::string& message) { told = message; }},
        std::chrono::milliseconds(0));
    choose("disk.zip");
    runner.then([](Gtk::Dialog& dialog) {
        // The pointer form of the cast gives null for another dialog, which fails the check
        // instead of throwing.
        EXPECT_NE(dynamic_cast<GameDiskProgressDialog*>(&dialog), nullptr);
        return Gtk::RESPONSE_CANCEL;
    });
    command.run();
    EXPECT_TRUE(scratch_files().empty());
    EXPECT_EQ(told, "Creating the game disk was cancelled; nothing was written.");

    choose("disk.zip");
    runner.then([](Gtk::Dialog& dialog) {
        auto& progress = dynamic_cast<GameDiskProgressDialog&>(dialog);
        EXPECT_NE(progress.get_file_text().raw().find("/data/game.xml"), std::string::npos);
        return progress.run();  // the writer answers when it is done
    });
    command.run();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(command.get_written(), out.file("disk.zip"));
    EXPECT_EQ(scratch_files(), std::vector<std::string>{"disk.zip"});
}

}  // namespace
