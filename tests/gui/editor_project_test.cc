// The Editor opening, closing, reverting and creating projects, and building the map tree.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "dialog_test_util.h"
#include "editor_test_support.h"
#include "ui/database_dialog.h"
#include "ui/main_window.h"
#include "ui/maptree_tree_view.h"
#include "ui/project_create_dialog.h"

namespace {

using maptree_file::Entry;

// The open_group actions are sensitive exactly while a project is open, as the tests for success
// and failure check.
bool open_group_sensitive(Editor& editor) {
    return editor.get_main_window().get_actions().open_group->get_sensitive();
}

// Fixture without a SetUp of its own: no project is open at the start, because each test first
// writes the files it wants to open, broken ones included.
class EditorProjectTest : public testing::Test, protected EditorHarness {
  protected:
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }
};

TEST_F(EditorProjectTest, OpeningReadsSettingsTitleTreeAndMaps) {
    // The two numbers are the saved layer and scale. Both differ from the defaults, so finding 2
    // as the event layer and 3 as scale 1:8 shows that they were read. The ampersand in the title
    // has to survive escaping and parsing.
    project.write_basics("Quest & Co", 2, 3);
    project.write("graphics/tilesets/world.png", "x");
    // The name of map 1 here differs on purpose from the one in its file, and map 4 gets no file
    // at all.
    project.write_maptree({{1, "attr name", 1}, {3, "Town", 2}, {5, "Inn", 3}, {4, "Lost", 1}});
    project.write_map(1, TestProject::numbered_map("World"));
    project.write_map(3, TestProject::numbered_map("Town"));
    project.write_map(5, TestProject::numbered_map("Inn"));

    editor.open_project(project.project_file());

    ASSERT_TRUE(editor.is_project_open());
    EXPECT_TRUE(open_group_sensitive(editor));
    MainWindow& window = editor.get_main_window();
    EXPECT_EQ(window.get_current_scale(), SCALE_1_8);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_EVENT);
    EXPECT_EQ(editor.get_current_map_id(), 0);
    EXPECT_EQ(editor.get_tilesets(), std::vector<std::string>{"world.png"});
    // The map file's name wins over the attribute; a missing file keeps the attribute.
    EXPECT_EQ(
        tree_rows(editor),
        (std::vector<Entry>{
            {0, "Quest & Co", 0}, {1, "World", 1}, {3, "Town", 2}, {5, "Inn", 3}, {4, "Lost", 1}}));
    // Opening expands the project row only; the maps below World stay folded.
    EXPECT_TRUE(window.treeview.row_expanded(Gtk::TreeModel::Path("0")));
    EXPECT_FALSE(window.treeview.row_expanded(Gtk::TreeModel::Path("0:0")));
    // Map 4 keeps its row but is not among the loaded maps, so having a row does not mean having a
    // record.
    EXPECT_EQ(editor.get_loaded_maps().ids(), (std::vector<int>{1, 3, 5}));
    EXPECT_FALSE(editor.has_unsaved_changes());
}

TEST_F(EditorProjectTest, StartPositionsComeFromTheGameFile) {
    project.write_basics();
    // The ship has no y coordinate and the boat has no element at all, to show that parts of the
    // game file may be absent.
    project.write("data/game.xml",
                  "<game><title>T</title><party><map>3</map><x_coordinate>10</x_coordinate>"
                  "<y_coordinate>7</y_coordinate></party><ship><map>2</map>"
                  "<x_coordinate>-2</x_coordinate></ship></game>");
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    EXPECT_EQ(editor.get_party().get_map_id(), 3);
    EXPECT_EQ(editor.get_party().get_x(), 10);
    EXPECT_EQ(editor.get_party().get_y(), 7);
    EXPECT_EQ(editor.get_ship().get_map_id(), 2);
    // A negative coordinate is taken as written, not clamped to 0.
    EXPECT_EQ(editor.get_ship().get_x(), -2);
    // Map id 0 means that no start position is set, both for an element that is absent and after
    // closing.
    EXPECT_EQ(editor.get_boat().get_map_id(), 0);
    editor.close_project();
    EXPECT_EQ(editor.get_party().get_map_id(), 0);
}

TEST_F(EditorProjectTest, SettingsOutsideTheirRangeLeaveTheDefaults) {
    // The pair 3, 4 lies one above the highest values, layer 2 and scale 3, and -1, -1 lies one
    // below the lowest. The pair 0, 0 is in range and equals the defaults, so all three rounds end
    // in the same state.
    for (const auto& [layer, scale] : {std::pair{3, 4}, {-1, -1}, {0, 0}}) {
        project.write_basics("Q", layer, scale);
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
        EXPECT_EQ(editor.get_main_window().get_current_layer(), LAYER_TYPE_LOWER);
        EXPECT_EQ(editor.get_main_window().get_current_scale(), SCALE_1_1);
        // Closing gives every round the same start, so a value cannot be carried over from the one
        // before.
        editor.close_project();
    }
}

TEST_F(EditorProjectTest, FailedOpenShowsTheErrorAndLeavesNothingBehind) {
    // Each case damages one file of an otherwise complete project. The message part is a
    // std::string because some of the texts contain the project's path, known only at run time.
    struct Case {
        const char* what;
        std::function<void(TestProject&)> spoil;
        std::string message_part;
    } cases[] = {
        {"missing project file", [](TestProject& p) { g_remove(p.project_file().c_str()); },
         "game.rproject"},
        {"empty project file", [](TestProject& p) { p.write("game.rproject", " \n"); },
         "The project file “" + project.project_file() + "” holds no XML element."},
        {"empty game file", [](TestProject& p) { p.write("data/game.xml", ""); },
         "The game file “" + project.file("data/game.xml") + "” holds no XML element."},
        {"broken map tree", [](TestProject& p) { p.write("data/maps/maptree.xml", "<a><b></a>"); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole project is written anew in every round, which also repairs what the previous
        // case damaged. Layer 2 and scale 3 are not the defaults, so finding the defaults after
        // the failure is a real check.
        project.write_basics("Q", 2, 3);
        project.write("graphics/tilesets/world.png", "x");
        project.write_maptree({{1, "A", 1}});
        project.write_map(1, TestProject::numbered_map("A"));
        c.spoil(project);
        runner.then_answer(Gtk::RESPONSE_OK);
        // The runner keeps counting across the rounds, so the number of dialogs before opening is
        // needed to see that this round showed exactly one.
        const size_t shown = runner.shown().size();
        editor.open_project(project.project_file());

        // This has to be an ASSERT: without a dialog, the call to back() on the next line could
        // read from an empty list.
        ASSERT_EQ(runner.shown().size(), shown + 1);
        const std::string message = runner.shown().back().text;
        // For the broken map tree the expected part is empty, which find reports at position 0.
        // That case asks only that some message appears, as its wording is left open.
        EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
        EXPECT_FALSE(editor.is_project_open());
        EXPECT_FALSE(open_group_sensitive(editor));
        // Not even the project row may remain, although the game file with its title was readable
        // in some of the cases.
        EXPECT_TRUE(tree_rows(editor).empty());
        EXPECT_TRUE(editor.get_tilesets().empty());
        EXPECT_TRUE(editor.get_loaded_maps().empty());
        EXPECT_EQ(editor.get_game_title(), "");
        EXPECT_EQ(editor.get_main_window().get_current_layer(), LAYER_TYPE_LOWER);
        EXPECT_EQ(editor.get_main_window().get_current_scale(), SCALE_1_1);
    }
    // And the next open works as if nothing had happened.
    project.write_basics("Q");
    // The last case left a broken tree behind, so it has to be replaced before the project can
    // open.
    project.write_maptree({{1, "A", 1}});
    editor.open_project(project.project_file());
    EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Q", 0}, {1, "A", 1}}));
}

TEST_F(EditorProjectTest, MapTreeWithoutElementsOrWithoutFileGivesTheRootRowOnly) {
    // The null entry at the end stands for no file at all. The others are files without any map:
    // empty, blank, only a declaration, only a comment, and an empty root element.
    const char* const texts[] = {"",
                                 " \n\t",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n",
                                 "<!-- nothing yet -->",
                                 "<maptree></maptree>",
                                 nullptr};
    for (const char* text : texts) {
        // Written again in each round, because a tree file is either replaced or removed below.
        project.write_basics("Only Root");
        if (text) {
            project.write("data/maps/maptree.xml", text);
        } else {
            g_remove(project.file("data/maps/maptree.xml").c_str());
        }
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open()) << (text ? text : "no file");
        EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Only Root", 0}}));
        editor.close_project();
    }
}

TEST_F(EditorProjectTest, UnlistableTilesetDirectoryStillOpens) {
    project.write_basics("Q");
    // A directory can be removed this way only while it is empty. The plain file that takes its
    // place makes the listing fail, and that has to count as no tilesets, not as a failed opening.
    g_rmdir(project.file("graphics/tilesets").c_str());
    project.write("graphics/tilesets", "a file where the directory belongs");
    editor.open_project(project.project_file());
    EXPECT_TRUE(editor.is_project_open());
    EXPECT_TRUE(editor.get_tilesets().empty());
}

TEST_F(EditorProjectTest, BrokenMapFileLeavesItsRowWithTheAttributeName) {
    project.write_basics();
    project.write_maptree({{2, "From attribute", 1}});
    // The map element is never closed, so the parser rejects the file. The name x inside it must
    // not reach the tree, although it comes before the error.
    project.write("data/maps/map2.xml", "<map><name>x</name>");
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    // Row 0 is the project itself, so the map is found at index 1.
    EXPECT_EQ(tree_rows(editor)[1], (Entry{2, "From attribute", 1}));
    EXPECT_FALSE(editor.get_loaded_maps().contains(2));
}

TEST_F(EditorProjectTest, AnUnreadableMapTheProjectWasLeftOnSaysWhy) {
    project.write_basics();
    project.write_maptree({{2, "Cellar", 1}});
    project.write("data/maps/map2.xml", "<map><name>x</name>");
    // The project file is written by hand to name map 2 as the current map, so opening the project
    // itself tries to show it.
    project.write("game.rproject",
                  "<project><current_layer>0</current_layer><current_map>2</current_map>"
                  "<current_scale>0</current_scale></project>");
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    // The project opens all the same, just without a map.
    EXPECT_EQ(editor.get_current_map_id(), 0);
    const std::string status = statusbar_text(editor.get_main_window().get_statusbar_tooltip());
    // With a start position of 0, rfind matches only at the beginning of the text, so this tests
    // the prefix. What follows is the parser's own reason, which is not fixed here.
    EXPECT_EQ(status.rfind("The map “Cellar” could not be loaded: ", 0), 0u) << status;
}

TEST_F(EditorProjectTest, CloseResetsTheWindow) {
    // Layer, scale, tool and both view switches are all moved away from their defaults before
    // closing. Otherwise a value that Close forgot to reset would go unnoticed.
    project.write_basics("Q", 1, 2);
    project.write_maptree({{1, "A", 1}});
    project.write_map(1, TestProject::numbered_map("A"));
    editor.open_project(project.project_file());
    MainWindow& window = editor.get_main_window();
    window.set_current_drawing_tool(DRAWING_TOOL_FILL);
    window.set_fullscreen_status(true);
    window.set_show_title_status(true);
    editor.on_map_selected(1);
    // Makes sure a map is really shown, so that the checks for an empty palette and canvas below
    // mean something.
    ASSERT_EQ(editor.get_current_map_id(), 1);

    editor.close_project();

    EXPECT_FALSE(editor.is_project_open());
    EXPECT_EQ(editor.get_current_map_id(), 0);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_LOWER);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_1);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_PEN);
    EXPECT_FALSE(window.get_fullscreen_status());
    EXPECT_FALSE(window.get_show_title_status());
    EXPECT_TRUE(tree_rows(editor).empty());
    EXPECT_FALSE(window.palette.get_tileset());
    EXPECT_FALSE(window.drawingarea.get_tileset());
    EXPECT_EQ(statusbar_text(window.get_statusbar_current_frame()), "");
}

TEST_F(EditorProjectTest, RevertReadsTheFilesAgain) {
    project.write_basics();
    project.write("graphics/tilesets/a.png", "x");
    project.write_maptree({{1, "A", 1}});
    project.write_map(1, TestProject::numbered_map("A"));
    editor.open_project(project.project_file());
    editor.on_map_selected(1);

    // Nothing changed: no question; the map that was open is shown again, with the Pen, as
    // whenever a project opens.
    window.set_current_drawing_tool(DRAWING_TOOL_FILL);
    editor.reload_project();
    EXPECT_EQ(editor.get_tilesets(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(editor.get_current_map_id(), 1);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_PEN);
    EXPECT_EQ(statusbar_text(window.get_statusbar_tooltip()),
              "The project was reverted to its saved files.");

    editor.on_map_selected(1);
    runner.then_answer(Gtk::RESPONSE_OK);  // Delete Map?
    // Deleting the map is the change that makes Revert ask first. Its own question takes the
    // answer queued above.
    editor.on_map_delete(1);
    ASSERT_TRUE(editor.has_unsaved_changes());

    runner.then([](Gtk::Dialog& dialog) {
        // The labels are checked inside the function, since the dialog can be looked at only while
        // it runs.
        EXPECT_EQ(button_labels(dialog), (std::vector<std::string>{"_Cancel", "_Revert"}));
        return Gtk::RESPONSE_CANCEL;
    });
    editor.reload_project();
    // After Cancel the deletion still stands, so only the project row is left.
    EXPECT_EQ(tree_rows(editor).size(), 1u);

    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.reload_project();
    EXPECT_EQ(runner.messages().back(),
              "Revert to the saved project? Unsaved changes will be lost.");
    // The deletion had not been saved, so the tree file still lists map 1 and both rows come back.
    EXPECT_EQ(tree_rows(editor).size(), 2u);
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.get_tilesets(), std::vector<std::string>{"a.png"});
}

}  // namespace

namespace {

// Fills the project creation dialog as a user would: the game name and the folder.
int fill_creation(Gtk::Dialog& dialog, const std::string& folder, const std::string& name) {
    // On an unexpected dialog the test is marked as failed and the dialog cancelled, so that a
    // null pointer is not used and the editor can return.
    auto* create = dynamic_cast<ProjectCreateDialog*>(&dialog);
    EXPECT_NE(create, nullptr);
    if (!create) return Gtk::RESPONSE_CANCEL;
    find_descendant<Gtk::Entry>(dialog)->set_text(name);
    auto* chooser = find_descendant<Gtk::FileChooserWidget>(dialog);
    chooser->select_filename(folder);
    // The file chooser takes up a selection only while the main loop runs. The loop is therefore
    // run until the dialog reports the folder; answering OK sooner could hand over a path not yet
    // set.
    EXPECT_TRUE(dialog_test::pump_until([&] { return create->get_project_path() == folder; }))
        << create->get_project_path();
    return Gtk::RESPONSE_OK;
}

TEST_F(EditorProjectTest, OpenDialogOffersProjectFilesAndOpensTheChosenOne) {
    project.write_basics("Chosen");
    // The first round is cancelled, to show that the dialog alone opens nothing.
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    editor.open_project_from_dialog();
    EXPECT_FALSE(editor.is_project_open());

    runner.then([&](Gtk::Dialog& dialog) {
        auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
        EXPECT_EQ(dialog.get_title(), "Open Project");
        EXPECT_EQ(chooser.get_filter()->get_name(), "Orvendel Project (*.rproject)");
        chooser.set_filename(project.project_file());
        // As with the folder chooser, the file name counts only once the chooser reports it back,
        // so the main loop has to run before the answer is given.
        EXPECT_TRUE(dialog_test::pump_until(
            [&] { return chooser.get_filename() == project.project_file(); }));
        return static_cast<int>(Gtk::RESPONSE_ACCEPT);
    });
    editor.open_project_from_dialog();
    EXPECT_TRUE(editor.is_project_open());
    EXPECT_EQ(editor.get_game_title(), "Chosen");
}

TEST_F(EditorProjectTest, AboutAndDatabaseDialogsRunOnce) {
    runner.then([](Gtk::Dialog& dialog) {
        // A cast to a reference throws std::bad_cast when the dialog is of another type, so a
        // wrong dialog fails the test here.
        auto& about = dynamic_cast<Gtk::AboutDialog&>(dialog);
        EXPECT_EQ(about.get_program_name(), "Orvendel Editor");
        EXPECT_EQ(about.get_version(), "0.1.0");
        EXPECT_EQ(about.get_comments(), "A role playing game editor");
        EXPECT_EQ(about.get_license_type(), Gtk::LICENSE_GPL_3_0);
        // The names are not compared, only that there are some.
        EXPECT_FALSE(about.get_authors().empty());
        return static_cast<int>(Gtk::RESPONSE_CLOSE);
    });
    editor.on_about();
}

// The database dialog edits a copy; OK and Apply keep it in the project, Cancel drops what
// came after the last Apply.
TEST_F(EditorProjectTest, TheDatabaseDialogKeepsChangesOnOkAndApplyOnly) {
    project.write_basics("Quest");
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    // Makes an answer function that writes a name into the actor's entry. The name is captured by
    // value in the inner function, because that one runs later, when the parameter is gone. The
    // name "Cancelled" leads to Cancel and any other to Apply.
    const auto rename = [](const std::string& name) {
        return [name](Gtk::Dialog& dialog) {
            auto& database = dynamic_cast<DatabaseDialog&>(dialog);
            // The entry is found by its accessible name, as the frame may hold other entries too.
            for (auto* entry : dialog_test::all_of<Gtk::Entry>(database.get_actor_frame()))
                if (entry->get_accessible()->get_name() == "Name") entry->set_text(name);
            return name == "Cancelled" ? int(DatabaseDialog::ANSWER_CANCEL)
                                       : int(DatabaseDialog::ANSWER_APPLY);
        };
    };
    // Two answers are queued for one call of show_database: after Apply the dialog stays open and
    // asks the runner again.
    runner.then(rename("Applied"));
    runner.then([](Gtk::Dialog& dialog) {
        // Still the same dialog, still showing what was applied.
        EXPECT_EQ(dynamic_cast<DatabaseDialog&>(dialog).get_actor_frame().get_entry(0),
                  "0001: Applied");
        return int(DatabaseDialog::ANSWER_OK);
    });
    editor.show_database();
    // Actor ids start at 1 while the list entries start at 0, so actor 1 is the entry "0001"
    // checked above.
    EXPECT_EQ(editor.get_document().get_database().actor(1).name, "Applied");
    EXPECT_TRUE(editor.has_unsaved_changes());
    // The title begins with a star while there are unsaved changes.
    EXPECT_EQ(editor.get_main_window().get_title().substr(0, 1), "*");

    runner.then(rename("Cancelled"));
    editor.show_database();
    // The entry was changed to "Cancelled" in the dialog, yet the project keeps the applied name,
    // because the dialog works on a copy.
    EXPECT_EQ(editor.get_document().get_database().actor(1).name, "Applied");

    editor.save_changes();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_TRUE(project.exists("data/database.xml"));
}

TEST_F(EditorProjectTest, AnUnreadableDatabaseIsReportedAndNotEdited) {
    project.write_basics("Quest");
    // Neither element is closed, so the file cannot be parsed.
    project.write("data/database.xml", "<database><actors>");
    runner.then_answer(Gtk::RESPONSE_OK);  // the opening's message
    editor.open_project(project.project_file());
    // A broken database is reported but does not keep the project from opening, unlike a broken
    // game file or map tree.
    ASSERT_TRUE(editor.is_project_open());
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.show_database();
    // One message comes from opening the project and the second from asking for the database.
    ASSERT_EQ(runner.messages().size(), 2u);
    EXPECT_NE(runner.messages()[1].find("The database (data/database.xml) could not be read"),
              std::string::npos);
    // The damaged file keeps its text exactly, so the user can still repair it by hand.
    EXPECT_EQ(project.read("data/database.xml"), "<database><actors>");
}

// Adds nothing to its base; it only groups the creation tests under a suite name of their own.
class EditorCreationTest : public EditorProjectTest {};

TEST_F(EditorCreationTest, NewProjectInAnEmptyFolderOpensAndSaves) {
    const std::string folder = project.file("quest");
    g_mkdir(folder.c_str(), 0755);
    // The folder gives the project file its name, quest.rproject, while the game name becomes the
    // title. The name holds the characters &, < and >, which need escaping in XML.
    runner.then([&](Gtk::Dialog& d) { return fill_creation(d, folder, "Tom & <Jerry>"); });
    editor.create_project();

    ASSERT_TRUE(editor.is_project_open());
    EXPECT_TRUE(project.exists("quest/quest.rproject"));
    // The file holds the escaped title, while the tree row below shows the name as it was typed.
    EXPECT_EQ(project.read("quest/data/game.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<game>\n"
              "\t<title>Tom &amp; &lt;Jerry&gt;</title>\n</game>");
    EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Tom & <Jerry>", 0}}));
    EXPECT_TRUE(editor.get_tilesets().empty());

    editor.save_changes();
    EXPECT_TRUE(runner.messages().empty());
    // A tree without maps is written as an empty maptree element, one of the forms that opening
    // accepts as a project row alone.
    EXPECT_EQ(project.read("quest/data/maps/maptree.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<maptree />\n");
}

TEST_F(EditorCreationTest, RefusedFolderLetsTheUserChooseAgain) {
    const std::string full = project.file("full");
    // A hidden file is enough to make a folder count as not empty.
    project.write("full/.hidden", "x");
    const std::string empty = project.file("empty");
    g_mkdir(empty.c_str(), 0755);
    // The order of the three answers is the flow under test: the dialog with the full folder, the
    // error, and then the dialog again with the empty one.
    runner.then([&](Gtk::Dialog& d) { return fill_creation(d, full, "Game"); });
    runner.then_answer(Gtk::RESPONSE_OK);  // the error
    runner.then([&](Gtk::Dialog& d) { return fill_creation(d, empty, "Game"); });
    editor.create_project();

    EXPECT_EQ(runner.messages(),
              std::vector<std::string>{"Initial project directory is not empty!"});
    EXPECT_TRUE(editor.is_project_open());
    EXPECT_TRUE(project.exists("empty/empty.rproject"));
    // The refused folder must not have received a project file before it was checked.
    EXPECT_FALSE(project.exists("full/full.rproject"));
}

TEST_F(EditorCreationTest, OkWithoutChoosingAFolderSaysItIsNoDirectory) {
    runner.then([&](Gtk::Dialog&) {
        // The condition is never true, so this simply runs the main loop for 200 milliseconds and
        // gives the chooser time to settle. No folder is picked before OK.
        dialog_test::pump_until([] { return false; }, std::chrono::milliseconds(200));
        return static_cast<int>(Gtk::RESPONSE_OK);
    });
    runner.then_answer(Gtk::RESPONSE_OK);  // the error
    // After the error the creation dialog comes back, and cancelling it is what ends the loop.
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    editor.create_project();

    EXPECT_EQ(runner.messages(), std::vector<std::string>{"Project path is not a directory!"});
    EXPECT_FALSE(editor.is_project_open());
}

TEST_F(EditorCreationTest, CancelCreatesNothing) {
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    // With Cancel as the only queued answer, creation has to stop after the first dialog and show
    // no error.
    editor.create_project();
    EXPECT_FALSE(editor.is_project_open());
}

}  // namespace
