// Unsaved changes: Close, Quit and Revert ask before they throw work away, and only then.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "editor_test_support.h"
#include "maptree_test_tree.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/maptree_tree_view.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

// The tests script the answers first and then make the editor close or quit, so a dialog is
// answered inside the very call that raises it. An answer must therefore be queued before that
// call. Whether work was kept or lost is read from the editor's state and, for the painted map,
// from its file, compared with the text of a freshly built fixture map.
const char* const kSaveQuestion = "Save changes to the project before closing?";
constexpr int kCloseWithoutSaving = 1;  // the first button's response

class EditorPromptsTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_two_map_quest();
        editor.open_project(project.project_file());
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely
        // on an open project.
        ASSERT_TRUE(editor.is_project_open());
    }
    // A leftover answer means that an expected question never came.
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    void paint() {
        editor.on_map_selected(1);
        // Palette column 3 is the fourth tile, while the fixture's cell (0, 0) holds 1, so the
        // stroke really changes the map.
        pen_paint(window, {3, 0}, {0, 0});
        ASSERT_TRUE(editor.has_unsaved_changes());
    }
    // Answers the save question with `response` after checking its buttons.
    void answer_save_question(int response) {
        // `response` is captured by value because the lambda runs only after this function has
        // returned.
        runner.then([response](Gtk::Dialog& dialog) {
            EXPECT_EQ(button_labels(dialog),
                      (std::vector<std::string>{"Close _without Saving", "_Cancel", "_Save"}));
            return response;
        });
    }
};

TEST_F(EditorPromptsTest, NothingChangedNothingAsked) {
    editor.on_map_selected(1);
    editor.on_map_selected(2);
    EXPECT_TRUE(editor.confirm_quit());
    editor.close_project();
    EXPECT_FALSE(editor.is_project_open());
    EXPECT_TRUE(runner.shown().empty());
}

TEST_F(EditorPromptsTest, CancelKeepsTheProjectOpen) {
    paint();
    answer_save_question(Gtk::RESPONSE_CANCEL);
    editor.close_project();
    EXPECT_EQ(runner.messages(), std::vector<std::string>{kSaveQuestion});
    EXPECT_TRUE(editor.is_project_open());
    EXPECT_EQ(editor.get_current_map_id(), 1);

    // The first answer is used up, so quitting needs its own.
    answer_save_question(Gtk::RESPONSE_CANCEL);
    EXPECT_FALSE(editor.confirm_quit());
}

TEST_F(EditorPromptsTest, CloseWithoutSavingDiscards) {
    paint();
    answer_save_question(kCloseWithoutSaving);
    editor.close_project();
    EXPECT_FALSE(editor.is_project_open());
    EXPECT_EQ(project.read("data/maps/map1.xml"),
              XmlWriter::to_text(*TestProject::numbered_map("One").save_data()));
}

TEST_F(EditorPromptsTest, SaveSavesThenCloses) {
    paint();
    answer_save_question(Gtk::RESPONSE_ACCEPT);
    EXPECT_TRUE(editor.confirm_quit());
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_NE(project.read("data/maps/map1.xml"),
              XmlWriter::to_text(*TestProject::numbered_map("One").save_data()));
}

TEST_F(EditorPromptsTest, FailedSaveKeepsTheProjectOpen) {
    paint();
    // A directory in the map file's place makes writing the map fail. The file has to go first,
    // since g_mkdir fails on an existing name.
    g_remove(project.file("data/maps/map1.xml").c_str());
    g_mkdir(project.file("data/maps/map1.xml").c_str(), 0755);
    answer_save_question(Gtk::RESPONSE_ACCEPT);
    runner.then_answer(Gtk::RESPONSE_OK);  // the error
    editor.close_project();
    EXPECT_TRUE(editor.is_project_open());
    EXPECT_TRUE(editor.has_unsaved_changes());
}

TEST_F(EditorPromptsTest, TreeChangesCountAsUnsaved) {
    // A map moved by drag and drop: "Two" before "One".
    auto store = window.treeview.get_store();
    // Both maps are children of the top row "0": "0:0" is "One" and "0:1" is "Two".
    ASSERT_TRUE(store->row_draggable(Gtk::TreeModel::Path("0:1")));
    ASSERT_TRUE(
        store->drag_data_received(Gtk::TreeModel::Path("0:0"), row_drag_data(store, "0:1")));
    EXPECT_TRUE(editor.has_unsaved_changes());
    answer_save_question(Gtk::RESPONSE_ACCEPT);
    editor.close_project();
    EXPECT_FALSE(editor.is_project_open());
    // Just the save question: writing the moved tree raised no second dialog.
    EXPECT_TRUE(runner.messages().size() == 1);
}

}  // namespace
