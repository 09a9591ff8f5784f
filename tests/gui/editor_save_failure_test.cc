// Save meeting an obstacle: it reports the error, leaves every file either as it was or as the
// successful Save writes it, and keeps the changes unsaved so that Save succeeds once the
// obstacle is gone.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "app/editor.h"
#include "editor_test_support.h"
#include "project_snapshot.h"
#include "row_names.h"
#include "save_obstacles.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

using namespace save_obstacles;

class EditorSaveFailureTest : public testing::TestWithParam<Obstacle>, protected EditorHarness {
  protected:
    void SetUp() override {
        write_project(project);
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
    }
    void TearDown() override { FileSizeLimit::lift(); }

    void paint(int map_id, int x, int y) {
        editor.on_map_selected(map_id);
        pen_paint(window, {1, 0}, {x, y});
    }
    // Paints maps 1 and 2 and adds map 3 below map 1: every file Save writes changes.
    void make_changes() {
        paint(1, 0, 0);
        paint(2, 59, 59);
        runner.then_answer(Gtk::RESPONSE_OK);  // the new map's properties
        editor.on_map_new(1);
        editor.on_map_selected(1);
        ASSERT_TRUE(editor.has_unsaved_changes());
    }
};

TEST_P(EditorSaveFailureTest, LeavesOldOrNewFilesAndTheChangesUnsaved) {
    const Obstacle& obstacle = GetParam();
    make_changes();
    const auto old_files = snapshot(project.path());

    obstacle.put(project);
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.save_changes();
    ASSERT_EQ(runner.messages().size(), 1u);
    if (obstacle.what == "map 2 is read-only") {
        EXPECT_NE(runner.messages()[0].find("map2.xml” is read-only and was not replaced."),
                  std::string::npos)
            << runner.messages()[0];
    }
    EXPECT_EQ(runner.messages()[0].rfind(obstacle.message_start, 0), 0u) << runner.messages()[0];
    EXPECT_TRUE(editor.has_unsaved_changes());
    const auto failed_files = snapshot(project.path());

    obstacle.remove(project);
    editor.save_changes();
    EXPECT_EQ(runner.messages().size(), 1u) << runner.messages().back();
    EXPECT_FALSE(editor.has_unsaved_changes());
    const auto new_files = snapshot(project.path());
    expect_everything_saved(old_files, new_files);
    expect_old_or_new(obstacle, old_files, failed_files, new_files);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, EditorSaveFailureTest, testing::ValuesIn(obstacles()),
                         [](const testing::TestParamInfo<Obstacle>& info) {
                             return row_name("o", info.index, info.param.what);
                         });

// Save keeps what the user set on the files it replaces, and leaves no temporary file.
TEST_F(EditorSaveFailureTest, SaveKeepsThePermissionsOfTheFilesItReplaces) {
    g_chmod(project.file("data/maps/map1.xml").c_str(), 0640);
    g_chmod(project.file("data/maps/map2.xml").c_str(), 0600);
    g_chmod(project.file("data/maps/maptree.xml").c_str(), 0664);
    make_changes();
    editor.save_changes();
    EXPECT_TRUE(runner.messages().empty());
    EXPECT_FALSE(editor.has_unsaved_changes());
    const auto mode = [this](const char* relative) {
        GStatBuf info;
        EXPECT_EQ(g_stat(project.file(relative).c_str(), &info), 0);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode("data/maps/map1.xml"), 0640u);
    EXPECT_EQ(mode("data/maps/map2.xml"), 0600u);
    EXPECT_EQ(mode("data/maps/maptree.xml"), 0664u);
    for (const auto& [path, content] : snapshot(project.path()))
        EXPECT_EQ(path.find("orvendel-tmp"), std::string::npos) << path;
}

// What a Save killed before its rename left behind is removed when the project opens again;
// everything else stays as it is.
TEST_F(EditorSaveFailureTest, OpeningRemovesTemporaryFilesThatACrashLeft) {
    editor.close_project();
    project.write("data/maps/.map1.xml.orvendel-tmp-Q8r2Zx", "<map><name>Half saved");
    project.write("data/.game.xml.orvendel-tmp-a1b2c3", "<game>");
    project.write(".game.rproject.orvendel-tmp-zzzzzz", "<project>");
    project.write("data/maps/.notes.txt", "the user's own");
    auto expected = snapshot(project.path());
    for (const char* leftover :
         {"data/maps/.map1.xml.orvendel-tmp-Q8r2Zx", "data/.game.xml.orvendel-tmp-a1b2c3",
          ".game.rproject.orvendel-tmp-zzzzzz"})
        expected.erase(leftover);
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    EXPECT_EQ(snapshot(project.path()), expected);
}

// Saving from the question before closing: a failed Save keeps the project open, unsaved.
TEST_F(EditorSaveFailureTest, FailedSaveBeforeClosingKeepsTheProjectOpen) {
    make_changes();
    directory_at("data/maps/maptree.xml", "").put(project);
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Save changes before closing? Save
    runner.then_answer(Gtk::RESPONSE_OK);      // the error
    editor.close_project();
    EXPECT_TRUE(editor.is_project_open());
    EXPECT_TRUE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.get_loaded_maps().ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(runner.all_answered());
}

}  // namespace
