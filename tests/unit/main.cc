#include <giomm/init.h>
#include <gtest/gtest.h>

// Core and render code use giomm (files, directories); its C++ wrappers must be registered
// before the first one is made, as the application's own start-up does.
int main(int argc, char** argv) {
    Gio::init();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
