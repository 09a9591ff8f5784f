// Entry point of the GUI tests: they need a display (run them under xvfb-run).
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstring>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    }
    Gtk::Main kit(argc, argv);
    return RUN_ALL_TESTS();
}
