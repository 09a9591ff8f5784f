// How the editor fits the desktop: recent files, the title, the status bars and the place the
// user was at.
#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace {

class EditorDesktopTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Recent Quest");
        project.write_maptree({{1, "One", 1}, {2, "Two", 1}});
        project.write_map(1, TestProject::numbered_map("One"));
        project.write_map(2, TestProject::numbered_map("Two", 6, 5));
    }
    // Whether `uri` is among the recent files (added asynchronously, so waited for a while).
    static bool is_recent(const std::string& uri, bool wait) {
        const auto listed = [&] {
            for (const auto& item : Gtk::RecentManager::get_default()->get_items()) {
                if (item->get_uri() == uri) return true;
            }
            return false;
        };
        if (wait) return dialog_test::pump_until(listed);
        dialog_test::pump_events();
        return listed();
    }
    std::string project_uri() const {
        return Gio::File::create_for_path(project.project_file())->get_uri();
    }
};

}  // namespace

TEST_F(EditorDesktopTest, OpenedAndCreatedProjectsBecomeRecentFiles) {
    ASSERT_FALSE(is_recent(project_uri(), false));
    editor.open_project(project.project_file());
    EXPECT_TRUE(is_recent(project_uri(), true));

    // A project that failed to open is not offered again.
    editor.close_project();
    TestProject broken;
    broken.write("game.rproject", "<project>");
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.open_project(broken.project_file());
    EXPECT_FALSE(is_recent(Gio::File::create_for_path(broken.project_file())->get_uri(), false));
}
