/*
 * Tests that the main window's size, maximized state and divider position survive from one run to
 * the next through a small key file. Loading is checked first on its own, with broken, missing and
 * unreadable input falling back to defaults, then saving and reading back. The last tests go
 * through the main window: it reads the file at the default path when it starts and writes it when
 * it quits. They share that one path, so each removes the file before it relies on its absence.
 */
#include "ui/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialog_test_util.h"
#include "fake_editor_commands.h"
#include "temp_dir.h"
#include "ui/main_window.h"

namespace {

// The defaults are a size of 0 by 0, not maximized, and a divider of -1; 0 and -1 stand for
// "nothing stored".
struct Expected {
    int width, height;
    bool maximized;
    int divider;
};

// The text in what goes into each failure message, since the same four checks run for many inputs.
void expect_settings(const WindowSettings& s, Expected e, const std::string& what) {
    EXPECT_EQ(s.width, e.width) << what;
    EXPECT_EQ(s.height, e.height) << what;
    EXPECT_EQ(s.maximized, e.maximized) << what;
    EXPECT_EQ(s.divider, e.divider) << what;
}

}  // namespace

TEST(WindowSettingsFile, BrokenOrMissingValuesGiveTheDefaults) {
    TempDir dir;
    // Width and height stand or fall together: a width of "abc", 99999999 or 12 discards the valid
    // height of 600 as well. The divider is judged on its own, so 300 is kept beside the refused
    // width of 12, while -5 becomes -1.
    const std::pair<const char*, Expected> cases[] = {
        {"[MainWindow]\nwidth=800\nheight=600\nmaximized=true\ndivider=250\n",
         {800, 600, true, 250}},
        {"", {0, 0, false, -1}},
        {"not a key file at all \x01\x02", {0, 0, false, -1}},
        {"[MainWindow]\nwidth=abc\nheight=600\nmaximized=maybe\ndivider=-5\n", {0, 0, false, -1}},
        {"[MainWindow]\nwidth=99999999\nheight=600\n", {0, 0, false, -1}},
        {"[MainWindow]\nwidth=12\nheight=600\ndivider=300\n", {0, 0, false, 300}},
        {"[Other]\nwidth=800\nheight=600\n", {0, 0, false, -1}},
    };
    for (auto [text, expected] : cases) {
        dir.write("window.ini", text);
        expect_settings(WindowSettings::load(dir.file("window.ini")), expected, text);
    }
    expect_settings(WindowSettings::load(dir.file("missing.ini")), {0, 0, false, -1}, "missing");
    expect_settings(WindowSettings::load(dir.path()), {0, 0, false, -1}, "a folder");
    // Read like every other file: a pipe is not waited on, a huge or endless file not read.
    ASSERT_EQ(mkfifo(dir.file("pipe.ini").c_str(), 0644), 0);
    expect_settings(WindowSettings::load(dir.file("pipe.ini")), {0, 0, false, -1}, "a pipe");
    dir.write("huge.ini", "[MainWindow]\nwidth=800\nheight=600\n");
    // Extends the file to 3 GiB without writing the data. The off_t keeps the shift from
    // overflowing an int. The start of the file holds valid settings, so getting the defaults
    // shows that the file was refused as a whole.
    ASSERT_EQ(truncate(dir.file("huge.ini").c_str(), off_t{3} << 30), 0);
    expect_settings(WindowSettings::load(dir.file("huge.ini")), {0, 0, false, -1}, "3 GiB");
    // Files under /proc report a size of 0 however much can be read from them, so a check of the
    // size alone would let this one through.
    ASSERT_EQ(symlink("/proc/self/pagemap", dir.file("endless.ini").c_str()), 0);
    expect_settings(WindowSettings::load(dir.file("endless.ini")), {0, 0, false, -1}, "endless");
}

TEST(WindowSettingsFile, SavedSettingsReadBackAndTheFolderIsMade) {
    TempDir dir;
    // Neither of the two folders in this path exists yet, so save() has to create both.
    const std::string path = dir.file("deeper/orvendel-editor/window.ini");
    WindowSettings settings;
    settings.width = 900;
    settings.height = 650;
    settings.maximized = true;
    settings.divider = 310;
    ASSERT_TRUE(settings.save(path));
    expect_settings(WindowSettings::load(path), {900, 650, true, 310}, "read back");

    // A file that cannot be written is a logged failure, not a crash.
    dir.write("plain", "x");
    // "plain" is a file, so no folder of that name can be made to hold the settings.
    EXPECT_FALSE(settings.save(dir.file("plain/window.ini")));
}

TEST(WindowSettingsFile, LivesInTheUserConfigurationFolder) {
    EXPECT_EQ(WindowSettings::default_path(),
              Glib::get_user_config_dir() + "/orvendel-editor/window.ini");
    // The tests' own folder, never the user's.
    EXPECT_NE(Glib::getenv("XDG_CONFIG_HOME"), "");
    EXPECT_EQ(Glib::get_user_config_dir(), Glib::getenv("XDG_CONFIG_HOME"));
}

TEST(WindowSettingsFile, WithoutAFileTheWindowOpensAtItsDefaultSize) {
    // An earlier test may have left a file at this shared path, and its size would replace the
    // default one.
    g_remove(WindowSettings::default_path().c_str());
    FakeEditorCommands editor;
    MainWindow window(editor);
    int width = 0, height = 0;
    window.get_default_size(width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 400);
}

TEST(WindowSettingsFile, QuitWritesWhatTheNextWindowStartsWith) {
    const std::string path = WindowSettings::default_path();
    g_remove(path.c_str());
    FakeEditorCommands editor;
    {
        MainWindow window(editor);
        window.set_default_size(900, 640);
        window.show_all();
        // The divider's position is settled when the window is laid out, so the checks below wait
        // for the requested width.
        dialog_test::pump_until([&] { return window.get_width() == 900; });
        // Without a file the left column gets its full width, not just its minimum.
        int minimum = 0, natural = 0;
        window.get_map_divider().get_child1()->get_preferred_width(minimum, natural);
        EXPECT_EQ(window.get_map_divider().get_position(), natural);
        EXPECT_GT(natural, minimum);
        window.get_map_divider().set_position(333);
        dialog_test::pump_events();
        // Queued beforehand because run() blocks: the idle call happens inside the main loop, and
        // on_close() has to end that loop for the test to go on.
        Glib::signal_idle().connect_once([&] { window.on_close(); });
        Gtk::Main::run();
        window.hide();
    }
    expect_settings(WindowSettings::load(path), {900, 640, false, 333}, "after Quit");

    // Built only after the file was written, as the stored size must already be its default size
    // before it is shown. The divider is checked after showing, once the layout has run.
    MainWindow next(editor);
    int width = 0, height = 0;
    next.get_default_size(width, height);
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 640);
    next.show_all();
    dialog_test::pump_events();
    EXPECT_EQ(next.get_map_divider().get_position(), 333);
    next.hide();
    g_remove(path.c_str());
}
