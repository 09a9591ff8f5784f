/*
 * Tests how the program starts, from two sides. The command-line cases launch the built binary as
 * a child process and compare its exit status, stdout and stderr. The others build an Editor
 * inside the test process, call run() with a list of files and look at the window, its actions and
 * the map tree. Where files are passed, a ScriptedRunner answers in the user's place, so an
 * unexpected dialog fails the test instead of waiting for a click.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/editor.h"
#include "editor_test_support.h"
#include "ui/main_window.h"

namespace {

struct ProcessResult {
    std::string out;
    std::string err;
    // Stays -1 when the child did not exit by itself, for instance when a signal killed it, and so
    // matches neither expected status, 0 or 1.
    int status = -1;
};

// Runs the real binary; `timeout` ends it should it open a window instead of exiting.
ProcessResult run_binary(const std::vector<std::string>& args) {
    // After 20 seconds timeout ends the binary and itself exits with 124, so a hang becomes a
    // failed status check.
    std::vector<std::string> argv = {"timeout", "20", ORV_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult run;
    int wait_status = 0;
    // Blocks until the child ends and collects both streams whole. Relative file arguments resolve
    // from ORV_SOURCE_DIR, the child's working directory.
    Glib::spawn_sync(ORV_SOURCE_DIR, argv, Glib::SPAWN_SEARCH_PATH, {}, &run.out, &run.err,
                     &wait_status);
    // The wait status is an encoded word, in which exit code 1 reads as 256 on Linux, so the code
    // has to be extracted.
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    return run;
}

TEST(EditorCommandLineTest, VersionPrintsOneLineAndExitsWithoutAWindow) {
    // The option wins whether it stands before or after a file argument.
    const std::vector<std::vector<std::string>> cases = {
        {"--version"}, {"-v"}, {"-v", "data/sample/sample.rproject"}, {"a.rproject", "--version"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        ProcessResult run = run_binary(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "Orvendel Editor 0.1.0\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(EditorCommandLineTest, BadOptionPrintsTheParserMessageAndExitsOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"--no-such-option", "Unknown option --no-such-option\n"},
        {"-q", "Unknown option -q\n"},
    };
    for (auto [option, message] : cases) {
        SCOPED_TRACE(option);
        ProcessResult run = run_binary({option});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
    }
}

TEST(EditorCommandLineTest, HelpDescribesTheOptionsAndTheToolkitGroup) {
    ProcessResult run = run_binary({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"FILE - Orvendel Editor", "-v, --version",
                             "output version information and exit", "--help-gtk"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

TEST(EditorTest, ConstructionAddsTheIconDirectoriesAndKeepsTheWindowHiddenUntilRun) {
    Editor editor;
    const std::vector<Glib::ustring> path = Gtk::IconTheme::get_default()->get_search_path();
    const auto relative = std::find(path.begin(), path.end(), "../data/icons");
    ASSERT_NE(relative, path.end());
    // Guards the dereference below, since the entry found could be the last one.
    ASSERT_NE(relative + 1, path.end());
    EXPECT_EQ(*(relative + 1), "data/icons");
    // Both come after the theme's own directories.
    EXPECT_NE(std::find(path.begin(), relative, "/usr/share/icons"), relative);

    MainWindow& window = editor.get_main_window();
    EXPECT_FALSE(window.get_visible());
    ASSERT_TRUE(window.get_icon());  // found through "data/icons" from the source root

    editor.run({});
    EXPECT_TRUE(window.get_visible());
    EXPECT_TRUE(window.get_actions().get("ActionOpen")->is_sensitive());
    EXPECT_FALSE(window.get_actions().get("ActionSave")->is_sensitive());
    window.hide();
}

// The project row's label, or "" while the tree is empty.
std::string root_label(Editor& editor) {
    auto store = editor.get_main_window().treeview.get_store();
    auto rows = store->children();
    return rows.empty() ? "" : std::string(MaptreeTreeStore::get_label(rows.begin()));
}

TEST(EditorTest, RunOpensOnlyTheFirstFileArgument) {
    // The titles and the last arguments differ, so the label and the scale checked below tell
    // which project was opened.
    TestProject first, second;
    first.write_basics("First Quest", 0, 3);
    first.write_maptree({});
    second.write_basics("Second Quest", 0, 2);
    second.write_maptree({});
    ScriptedRunner runner;
    Editor editor(&runner);

    editor.run({first.project_file(), second.project_file()});

    MainWindow& window = editor.get_main_window();
    EXPECT_TRUE(window.get_visible());
    EXPECT_TRUE(window.get_actions().get("ActionSave")->is_sensitive());
    EXPECT_EQ(root_label(editor), "First Quest");
    EXPECT_EQ(window.get_current_scale(), SCALE_1_8);
    EXPECT_TRUE(runner.shown().empty());
    window.hide();
}

TEST(EditorTest, AnUnreadableFirstFileIsReportedAndTheSecondIsNotTried) {
    TestProject second;
    second.write_basics("Second Quest");
    second.write_maptree({});
    ScriptedRunner runner;
    // One answer for the one error expected; a further dialog, say for the second file, would find
    // the queue empty and fail the test.
    runner.then_answer(Gtk::RESPONSE_OK);
    Editor editor(&runner);

    editor.run({second.file("missing.rproject"), second.project_file()});

    EXPECT_EQ(runner.messages().size(), 1u);
    EXPECT_TRUE(runner.all_answered());
    MainWindow& window = editor.get_main_window();
    EXPECT_FALSE(window.get_actions().get("ActionSave")->is_sensitive());
    EXPECT_TRUE(window.get_actions().get("ActionOpen")->is_sensitive());
    EXPECT_EQ(root_label(editor), "");
    window.hide();
}

}  // namespace
