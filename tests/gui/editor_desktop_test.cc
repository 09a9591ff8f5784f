// How the editor fits the desktop: recent files, the title, the status bars and the place the
// user was at.
#include <gtest/gtest.h>

#include "canvas_cells.h"
#include "editor_test_support.h"
#include "synthetic_events.h"

namespace {

// Writes a small project of two maps to disk but leaves opening it to each test, so a test can
// look at the window beforehand or replace a project file first. Answers queued on the runner are
// used by the dialogs that come up later, so each has to be queued before the call that raises its
// dialog.
class EditorDesktopTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Recent Quest");
        project.write_maptree({{1, "One", 1}, {2, "Two", 1}});
        project.write_map(1, TestProject::numbered_map("One"));
        // Its size differs from that of map 1, so the canvas width tells which map is shown.
        project.write_map(2, TestProject::numbered_map("Two", 6, 5));
    }
    // Whether `uri` is among the recent files (added asynchronously, so waited for a while).
    static bool is_recent(const std::string& uri, bool wait) {
        // Reads the list afresh on every call, which lets the waiting branch use it as its polling
        // condition.
        const auto listed = [&] {
            for (const auto& item : Gtk::RecentManager::get_default()->get_items()) {
                if (item->get_uri() == uri) return true;
            }
            return false;
        };
        if (wait) return dialog_test::pump_until(listed);
        // For an entry expected to be absent there is no event to wait for, so the pending events
        // are handled and the list is looked at once.
        dialog_test::pump_events();
        return listed();
    }
    // The recent files are listed by URI, so the project's path has to be converted before it can
    // be compared.
    std::string project_uri() const {
        return Gio::File::create_for_path(project.project_file())->get_uri();
    }
};

}  // namespace

TEST_F(EditorDesktopTest, OpenedAndCreatedProjectsBecomeRecentFiles) {
    // Not listed beforehand, so the entry found below must come from the opening.
    ASSERT_FALSE(is_recent(project_uri(), false));
    editor.open_project(project.project_file());
    EXPECT_TRUE(is_recent(project_uri(), true));

    // A project that failed to open is not offered again.
    editor.close_project();
    TestProject broken;
    // The root element is never closed, so the XML cannot be parsed and the opening ends in the
    // dialog answered below.
    broken.write("game.rproject", "<project>");
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.open_project(broken.project_file());
    EXPECT_FALSE(is_recent(Gio::File::create_for_path(broken.project_file())->get_uri(), false));
}

namespace {

std::string status_of(Gtk::Statusbar& statusbar) { return statusbar_text(statusbar); }

}  // namespace

TEST_F(EditorDesktopTest, TitleNamesTheProjectAndMarksUnsavedChanges) {
    auto title = [&] { return std::string(window.get_title()); };
    EXPECT_EQ(title(), "Orvendel Editor");
    editor.open_project(project.project_file());
    EXPECT_EQ(title(), "Recent Quest — Orvendel Editor");
    editor.on_map_selected(1);

    ProjectDocument& document = editor.get_document();
    // Cell (0, 0) of the lower layer holds 1, so painting 9 is a real change and gives undo
    // something to take back.
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 9)));
    EXPECT_EQ(title(), "*Recent Quest — Orvendel Editor");
    // The mark follows the distance from the saved state: undo clears it although an edit was
    // made, and redo sets it again.
    editor.on_undo();
    EXPECT_EQ(title(), "Recent Quest — Orvendel Editor") << "undone back to the saved state";
    editor.on_redo();
    EXPECT_EQ(title(), "*Recent Quest — Orvendel Editor");
    editor.save_changes();
    EXPECT_EQ(title(), "Recent Quest — Orvendel Editor");

    // A change of the tree counts too, and Revert brings the saved state back.
    runner.then_answer(Gtk::RESPONSE_OK);  // Delete Map?
    editor.on_map_delete(2);
    EXPECT_EQ(title(), "*Recent Quest — Orvendel Editor");
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Revert?
    // The deletion was not saved, so the files still describe both maps and reading them again
    // drops the change.
    editor.reload_project();
    EXPECT_EQ(title(), "Recent Quest — Orvendel Editor");

    editor.close_project();
    EXPECT_EQ(title(), "Orvendel Editor");
}

TEST_F(EditorDesktopTest, SaveSaysBrieflyThatTheProjectWasSaved) {
    editor.open_project(project.project_file());
    auto& hints = window.get_statusbar_tooltip();
    EXPECT_EQ(status_of(hints), "");
    editor.save_changes();
    EXPECT_EQ(status_of(hints), "The project was saved.");
    // The message has to vanish without any further action; the wait ends as soon as the bar is
    // empty, after 8 seconds at the latest.
    EXPECT_TRUE(
        dialog_test::pump_until([&] { return status_of(hints).empty(); }, std::chrono::seconds(8)));
}

TEST_F(EditorDesktopTest, SpareStatusBarShowsTheCellUnderThePointerAndItsTile) {
    editor.open_project(project.project_file());
    editor.on_map_selected(1);  // 4 × 3 cells numbered 1 … 12 on the lower layer, at 32 pixels
    auto& canvas = window.drawingarea;
    synthetic::only_synthetic_pointer(canvas);
    window.show_all();
    dialog_test::pump_events();
    auto& spare = window.get_statusbar_spare();
    int origin_x = 0, origin_y = 0;
    // Motion events are sent in root window coordinates, so the canvas's origin is added to each
    // point. The canvas has a window to ask only once it has been shown, hence the order of the
    // steps above.
    canvas.get_window()->get_origin(origin_x, origin_y);
    const auto point_at = [&](double x, double y) {
        synthetic::motion(canvas, origin_x + x, origin_y + y, 0);
        return status_of(spare);
    };
    // Pixel (69, 62) divided by 32 gives column 2, row 1; with 4 cells a row numbered from 1, that
    // cell holds 1 * 4 + 2 + 1 = 7.
    EXPECT_EQ(point_at(2 * 32 + 5, 1 * 32 + 30), "x 2, y 1 · tile 7");
    // The very last pixel of the map, (127, 95), still belongs to cell (3, 2): 2 * 4 + 3 + 1 = 12.
    EXPECT_EQ(point_at(3 * 32 + 31, 2 * 32 + 31), "x 3, y 2 · tile 12");
    EXPECT_EQ(point_at(4 * 32 + 1, 10), "") << "right of the map";

    // The canvas's next frame brings the status bar up to date under a resting pointer.
    const auto shows = [&](const std::string& text) {
        return dialog_test::pump_until([&] { return status_of(spare) == text; });
    };
    // The last motion for a while: the layer switches and the paint below must reach the status
    // bar without another one.
    point_at(5, 5);
    window.set_current_layer(LAYER_TYPE_UPPER);
    // The numbered map fills the lower layer only, so the same cell reads 0 here.
    EXPECT_TRUE(shows("x 0, y 0 · tile 0")) << status_of(spare);
    window.set_current_layer(LAYER_TYPE_EVENT);
    // The event layer has no tiles, so just the position is shown.
    EXPECT_TRUE(shows("x 0, y 0")) << status_of(spare);
    window.set_current_layer(LAYER_TYPE_LOWER);
    ASSERT_TRUE(editor.get_document().paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 40)));
    EXPECT_TRUE(shows("x 0, y 0 · tile 40")) << status_of(spare);

    GdkEvent* leave = synthetic::make(GDK_LEAVE_NOTIFY, canvas, false);
    leave->crossing.mode = GDK_CROSSING_NORMAL;
    synthetic::dispatch(leave);
    EXPECT_EQ(status_of(spare), "");

    // Fills the bar again after the leave event emptied it, so that the empty text below is the
    // result of closing the project.
    point_at(5, 5);
    ASSERT_NE(status_of(spare), "");
    // The paint of tile 40 was never saved, so closing asks first.
    runner.then_answer(1);  // Close without Saving
    editor.close_project();
    EXPECT_TRUE(shows("")) << "no map: " << status_of(spare);
    window.hide();
}

TEST_F(EditorDesktopTest, TheProjectOpensWhereTheUserSavedIt) {
    // Map, layer and zoom all differ from what a project without these elements opens with: layer
    // 2 is the event layer and scale 3 is 1/8. The notes element stands for content that a save
    // has to carry over.
    project.write("game.rproject",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
                  "\t<current_map>2</current_map>\n\t<current_layer>2</current_layer>\n"
                  "\t<current_scale>3</current_scale>\n\t<notes>keep me</notes>\n</project>");
    editor.open_project(project.project_file());
    EXPECT_EQ(editor.get_current_map_id(), 2);
    EXPECT_EQ(window.treeview.get_selected_map_id(), 2);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_8);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_EVENT);
    EXPECT_EQ(window.drawingarea.get_current_scale(), SCALE_1_8);
    EXPECT_EQ(window.drawingarea.get_map_width(), 6);

    editor.on_map_selected(1);
    window.set_current_layer(LAYER_TYPE_UPPER);
    window.set_current_scale(SCALE_1_2);
    editor.save_changes();
    // The three values are replaced in place, the notes stay, and the file now ends in a newline.
    EXPECT_EQ(project.read("game.rproject"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_map>1</current_map>\n\t<current_layer>1</current_layer>\n"
              "\t<current_scale>1</current_scale>\n\t<notes>keep me</notes>\n</project>\n");

    // Closing with the question's Save writes the place too.
    editor.on_map_selected(2);
    window.set_current_scale(SCALE_1_4);
    // Gives closing an unsaved change to ask about.
    ASSERT_TRUE(editor.get_document().paint(2, LAYER_TYPE_UPPER, 1, 1, TileGrid(1, 1, 3)));
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Save changes?
    editor.close_project();
    ASSERT_FALSE(editor.is_project_open());
    EXPECT_NE(project.read("game.rproject").find("<current_map>2</current_map>"),
              std::string::npos);

    editor.open_project(project.project_file());
    EXPECT_EQ(editor.get_current_map_id(), 2);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_4);
    // Still the upper layer chosen before the first save, since nothing has switched it since.
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_UPPER);
}

// Revert reads the map data from the files but takes the place from the window. The project file
// names no map, so a place taken from it could not give map 2 at 1/4 on the upper layer.
TEST_F(EditorDesktopTest, RevertKeepsTheMapZoomAndLayerTheUserIsOn) {
    editor.open_project(project.project_file());  // the file names no map, zoom 1/1, lower
    editor.on_map_selected(2);
    window.set_current_scale(SCALE_1_4);
    window.set_current_layer(LAYER_TYPE_UPPER);
    ASSERT_TRUE(editor.get_document().paint(2, LAYER_TYPE_UPPER, 0, 0, TileGrid(1, 1, 4)));
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Revert?
    editor.reload_project();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.get_current_map_id(), 2);
    EXPECT_EQ(window.treeview.get_selected_map_id(), 2);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_4);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_UPPER);
    EXPECT_EQ(window.drawingarea.get_current_scale(), SCALE_1_4);
    EXPECT_EQ(window.drawingarea.get_current_layer(), LAYER_TYPE_UPPER);
    // The painted 4 is gone and the cell is back to the 0 in the file.
    EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_UPPER).at(0, 0), 0);
}

TEST_F(EditorDesktopTest, ANamedMapThatIsNotLoadedLeavesNoMapShown) {
    // An id missing from the tree, a negative one and text that is no number: each time the
    // project still opens, with 0 as the current map.
    for (const char* map : {"9", "-1", "abc"}) {
        project.write("game.rproject",
                      std::string("<project><current_map>") + map + "</current_map></project>");
        editor.open_project(project.project_file());
        EXPECT_TRUE(editor.is_project_open()) << map;
        EXPECT_EQ(editor.get_current_map_id(), 0) << map;
        editor.close_project();
    }
}
