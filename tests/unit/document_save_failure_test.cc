// Save by the project document alone, meeting each obstacle of the editor's save-failure table:
// the same message, every file old or new, the changes kept until a later Save succeeds.
#include <gtest/gtest.h>

#include "core/map.h"
#include "core/project_document.h"
#include "project_snapshot.h"
#include "row_names.h"
#include "save_obstacles.h"

namespace {

using namespace save_obstacles;

class DocumentSaveFailureTest : public testing::TestWithParam<Obstacle> {
  protected:
    void SetUp() override {
        write_project(project);
        ASSERT_TRUE(document.open(project.project_file()).ok);
        // Every file Save writes changes: both maps are painted and map 3 is added below map 1.
        ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 2)));
        ASSERT_TRUE(document.paint(2, LAYER_TYPE_LOWER, 59, 59, TileGrid(1, 1, 2)));
        ASSERT_TRUE(document.add_map(1, 3, std::make_shared<Map>("Map3")));
    }
    void TearDown() override { FileSizeLimit::lift(); }

    TestProject project;
    ProjectDocument document;
    // Save writes the shown map, changed or not.
    const project_file::Settings place{LAYER_TYPE_LOWER, 1, SCALE_1_1};
};

TEST_P(DocumentSaveFailureTest, LeavesOldOrNewFilesAndTheChangesUnsaved) {
    const Obstacle& obstacle = GetParam();
    const auto old_files = snapshot(project.path());

    obstacle.put(project);
    const DocumentResult failed = document.save({}, place);
    FileSizeLimit::lift();
    EXPECT_FALSE(failed.ok);
    ASSERT_EQ(failed.problems.size(), 1u);
    EXPECT_EQ(failed.problems[0].message.rfind(obstacle.message_start, 0), 0u)
        << failed.problems[0].message;
    EXPECT_TRUE(document.has_unsaved_changes());
    const auto failed_files = snapshot(project.path());

    obstacle.remove(project);
    const DocumentResult saved = document.save({}, place);
    EXPECT_TRUE(saved.ok) << (saved.problems.empty() ? "" : saved.problems[0].message);
    EXPECT_FALSE(document.has_unsaved_changes());
    const auto new_files = snapshot(project.path());
    expect_everything_saved(old_files, new_files);
    expect_old_or_new(obstacle, old_files, failed_files, new_files);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, DocumentSaveFailureTest, testing::ValuesIn(obstacles()),
                         [](const testing::TestParamInfo<Obstacle>& info) {
                             return row_name("o", info.index, info.param.what);
                         });

}  // namespace
