// Entry point of the GUI tests: they need a display (run them under xvfb-run).
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstring>

#include "temp_dir.h"

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    }
    // The window's settings, the recent files and the recovery copies go to folders of this
    // run, never to the user's own; set before anything asks GLib for them, which it remembers.
    TempDir home("orv-gui-home-XXXXXX");
    Glib::setenv("XDG_CONFIG_HOME", home.file("config"));
    Glib::setenv("XDG_DATA_HOME", home.file("data"));
    Glib::setenv("XDG_STATE_HOME", home.file("state"));
    Gtk::Main kit(argc, argv);
    return RUN_ALL_TESTS();
}
