// The drawing tools through the Editor: every finished action reaches the map's record as one
// undo step, the clipboard works across maps, the Zoom tool moves the zoom radio items.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/editor.h"
#include "canvas_cells.h"
#include "editor_canvas_fixture.h"
#include "editor_test_support.h"
#include "synthetic_events.h"
#include "tile_widgets_fixture.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"

namespace {

using maptree_file::Entry;
using tile_widgets_test::key;
using tile_widgets_test::motion;
using tile_widgets_test::press;
using tile_widgets_test::release;

// Plays whole mouse gestures on the canvas and reads the outcome from the document, so a test can
// compare what was drawn with what was recorded.
class EditorToolsTest : public EditorCanvasTest {
  protected:
    // Both points are cells, which at() turns into canvas coordinates. The pointer is moved to the
    // first cell before the press, as a real one would be, and the second motion is marked as held
    // only for the left button.
    void drag(Point from, Point to, unsigned button = 1) {
        motion(canvas(), at(from.x), at(from.y));
        press(canvas(), at(from.x), at(from.y), button);
        motion(canvas(), at(to.x), at(to.y), button == 1);
        release(canvas(), at(to.x), at(to.y), button);
    }
    // Returns a reference into the document, which later edits show through; copy it to keep an
    // earlier state. The map and the layer must exist, as neither lookup is checked.
    const TileGrid& record(int map_id, LayerType layer) {
        return *editor.get_document().map(map_id)->layer(layer);
    }
};

TEST_F(EditorToolsTest, EachToolIsOneUndoStepOnTheRecord) {
    ProjectDocument& document = editor.get_document();
    // A copy, not a reference, so that it still holds the untouched cells after each tool has
    // painted.
    const TileGrid original = record(1, LAYER_TYPE_LOWER);
    window.palette.set_tile_selector(Rect{2, 0, 1, 1});  // id 3
    for (DrawingTool tool :
         {DRAWING_TOOL_RECTANGLE, DRAWING_TOOL_CIRCLE, DRAWING_TOOL_FILL, DRAWING_TOOL_ERASER}) {
        SCOPED_TRACE(tool);
        window.set_current_drawing_tool(tool);
        drag({1, 1}, {4, 3});
        EXPECT_NE(record(1, LAYER_TYPE_LOWER), original);
        EXPECT_EQ(canvas_cells(canvas(), LAYER_TYPE_LOWER), record(1, LAYER_TYPE_LOWER))
            << "the canvas shows the record";
        // One undo must both restore the original and empty the history, which proves that the
        // whole drag was a single step. It also gives the next tool the same starting map.
        ASSERT_TRUE(document.undo(1));
        EXPECT_FALSE(document.can_undo(1)) << "one step";
        EXPECT_EQ(record(1, LAYER_TYPE_LOWER), original);
        EXPECT_EQ(canvas_cells(canvas(), LAYER_TYPE_LOWER), original);
    }
}

// A screen reader hears what Undo and Redo did, from the keys or the tool bar, and the size of
// a selection made with the pointer: the canvas's ATK announcements, and its description.
TEST_F(EditorToolsTest, UndoRedoAndAPointerSelectionAreAnnounced) {
    std::vector<std::string> heard;
    AtkObject* accessible = canvas().get_accessible()->gobj();
    // Connecting to a signal that does not exist only logs a warning, so without this check the
    // test would go on and fail later on empty texts.
    ASSERT_NE(g_signal_lookup("announcement", G_OBJECT_TYPE(accessible)), 0u);
    // The plus sign turns the captureless lambda into the plain function pointer that G_CALLBACK
    // can cast; the list therefore travels as the user data.
    const gulong handler = g_signal_connect(
        accessible, "announcement", G_CALLBACK(+[](AtkObject*, const char* text, gpointer data) {
            static_cast<std::vector<std::string>*>(data)->push_back(text);
        }),
        &heard);
    const auto last = [&] { return heard.empty() ? std::string() : heard.back(); };
    const auto description = [&] {
        return std::string(canvas().get_accessible()->get_description());
    };
    const auto redo_button = [&] {
        g_signal_emit_by_name(window.get_redo_button().gobj(), "clicked");
        dialog_test::pump_events();
    };

    window.palette.set_tile_selector(Rect{2, 0, 1, 1});  // id 3, nowhere in the rectangle
    window.set_current_drawing_tool(DRAWING_TOOL_RECTANGLE);
    // Columns 1 to 4 and rows 1 to 3 make 4 × 3 = 12 cells. They hold 8 to 11, 14 to 17 and 20 to
    // 23, so painting 3 changes each of them.
    drag({1, 1}, {4, 3});
    EXPECT_EQ(last(), "Painted 12 cells");
    synthetic::key(canvas(), GDK_KEY_z, GDK_CONTROL_MASK);
    EXPECT_EQ(last(), "Undid a change of 12 cells on the lower layer");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // description begins with the announcement.
    EXPECT_EQ(description().rfind("Undid a change of 12 cells on the lower layer. ", 0), 0u)
        << description();
    redo_button();
    EXPECT_EQ(last(), "Redid a change of 12 cells on the lower layer");
    EXPECT_EQ(record(1, LAYER_TYPE_LOWER).at(1, 1), 3);

    // An event's step names the event and where the step leaves it.
    ProjectDocument& document = editor.get_document();
    MapEvent door = MapEvent::make(3, 0, 0);
    door.name = "Door";
    ASSERT_TRUE(document.add_event(1, door));
    // Adding and moving are separate steps, so the undo below takes back only the move and the
    // event stays on the map.
    ASSERT_TRUE(document.move_event(1, 3, 5, 4));
    synthetic::key(canvas(), GDK_KEY_z, GDK_CONTROL_MASK);
    EXPECT_EQ(last(), "Undid moving Door (event 3) back to x 0, y 0");
    synthetic::key(canvas(), GDK_KEY_y, GDK_CONTROL_MASK);
    EXPECT_EQ(last(), "Redid moving Door (event 3) to x 5, y 4");

    // Another map's history says nothing on this one.
    const size_t before = heard.size();
    // Goes straight to the document while map 1 stays on the canvas; neither the paint nor its
    // undo may add to the list.
    ASSERT_TRUE(document.paint(2, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 3)));
    ASSERT_TRUE(document.undo(2));
    EXPECT_EQ(heard.size(), before);

    window.set_current_drawing_tool(DRAWING_TOOL_SELECT);
    drag({0, 0}, {2, 1});
    // Both end cells count: columns 0 to 2 by rows 0 to 1.
    EXPECT_EQ(last(), "Selected 3 × 2 cells");
    // The handler holds a bare pointer to the local list, so it must go before the list does.
    g_signal_handler_disconnect(accessible, handler);
}

TEST_F(EditorToolsTest, CopyOnOneMapPastesOnAnotherAndSaveWritesIt) {
    window.set_current_drawing_tool(DRAWING_TOOL_SELECT);
    // Selects the four cells that hold 1, 2 in the top row and 7, 8 in the row below.
    drag({0, 0}, {1, 1});
    ASSERT_TRUE(key(canvas(), GDK_KEY_c, GDK_CONTROL_MASK));
    editor.on_map_selected(2);
    window.set_current_layer(LAYER_TYPE_UPPER);
    dialog_test::pump_events();
    ASSERT_TRUE(key(canvas(), GDK_KEY_v, GDK_CONTROL_MASK));
    // The motion brings the pasted block to the cell, and the press and release put it down there.
    motion(canvas(), at(4), at(3));
    press(canvas(), at(4), at(3));
    release(canvas(), at(4), at(3));
    // Rows come before columns here: 5 rows of 6 cells, all 0. The 2 × 2 block pasted at (4, 3)
    // just fits into the bottom right corner.
    TileGrid expected(5, 6);
    expected.at(4, 3) = 1;
    expected.at(5, 3) = 2;
    expected.at(4, 4) = 7;
    expected.at(5, 4) = 8;
    EXPECT_EQ(record(2, LAYER_TYPE_UPPER), expected);
    EXPECT_TRUE(editor.get_document().can_undo(2));
    EXPECT_FALSE(editor.get_document().can_undo(1)) << "copying changes nothing";
    editor.save_changes();
    Map saved;
    // Reads the file back into a separate Map, so the check rests on what was written and not on
    // the document in memory.
    saved.load_from_text(project.read("data/maps/map2.xml"));
    EXPECT_EQ(saved.get_upper_layer(), expected);
    EXPECT_EQ(saved.get_lower_layer(), TestProject::numbered_map("Two", 6, 5).get_lower_layer());
}

TEST_F(EditorToolsTest, ZoomToolStepsTheZoomAndTheRadioItemsFollow) {
    window.set_current_scale(SCALE_1_2);
    window.set_current_drawing_tool(DRAWING_TOOL_ZOOM);
    dialog_test::pump_events();
    press(canvas(), 20, 20);
    release(canvas(), 20, 20);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_1);
    EXPECT_EQ(canvas().get_tile_size(), 32);
    // Two right clicks step back out, from 1:1 to 1:2 and then to 1:4.
    press(canvas(), 20, 20, 3);
    release(canvas(), 20, 20, 3);
    press(canvas(), 10, 10, 3);
    release(canvas(), 10, 10, 3);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_4);
    EXPECT_FALSE(editor.get_document().can_undo(1));
}

}  // namespace

namespace {

// Adds nothing of its own; it only gives the test below a separate suite name with the same
// helpers.
class EditorSelectionReportTest : public EditorToolsTest {};

}  // namespace

// While the Select tool drags, the spare status bar adds the selection's size; Copy, Cut and
// Delete say in the first status bar what they did.
TEST_F(EditorSelectionReportTest, TheSelectionsSizeAndWhatItsCommandsDid) {
    // The whole map in the view, so that the drag scrolls nothing.
    window.set_current_scale(SCALE_1_4);
    dialog_test::pump_events();
    window.set_current_drawing_tool(DRAWING_TOOL_SELECT);
    const auto& status = window.get_pointer_status();
    // The pointer's place on the screen, as a real pointer's events carry it.
    const auto motion = [&](double x, double y, bool held = false) {
        // Screen coordinates are the canvas window's origin plus the position inside it, so both
        // pairs describe the same point.
        int ox = 0, oy = 0;
        canvas().get_window()->get_origin(ox, oy);
        GdkEventMotion event{};
        event.type = GDK_MOTION_NOTIFY;
        event.window = canvas().get_window()->gobj();
        event.send_event = TRUE;
        event.time = GDK_CURRENT_TIME;
        event.x = x;
        event.y = y;
        event.x_root = ox + x;
        event.y_root = oy + y;
        event.state = held ? GDK_BUTTON1_MASK : 0;
        canvas().event(reinterpret_cast<GdkEvent*>(&event));
    };
    motion(at(0), at(1));
    press(canvas(), at(0), at(1));
    motion(at(5), at(4), true);
    dialog_test::pump_events();
    // Cell (5, 4) of the numbered 6 × 5 map holds 4 × 6 + 5 + 1.
    EXPECT_EQ(status.get_text(), "x 5, y 4 · tile 30 · 6 × 4 cells");
    // The selection spans the pressed cell and the current one, so moving back shrinks it to
    // columns 0 to 2 of row 1. The tile there is 1 × 6 + 2 + 1 = 9.
    motion(at(2), at(1), true);
    dialog_test::pump_events();
    EXPECT_EQ(status.get_text(), "x 2, y 1 · tile 9 · 3 × 1 cells");
    // Grows the selection again before the release, so that the commands below act on 6 × 4 cells.
    motion(at(5), at(4), true);
    release(canvas(), at(5), at(4));
    dialog_test::pump_events();
    EXPECT_EQ(status.get_text(), "x 5, y 4 · tile 30");

    const auto first_status = [&] { return statusbar_text(window.get_statusbar_tooltip()); };
    ASSERT_TRUE(key(canvas(), GDK_KEY_c, GDK_CONTROL_MASK));
    EXPECT_EQ(first_status(), "Copied 6 × 4 cells.");
    ASSERT_TRUE(key(canvas(), GDK_KEY_Delete, 0));
    EXPECT_EQ(first_status(), "Emptied 6 × 4 cells.");
    // Brings the emptied cells back, so that Cut has tiles to remove and the check for 0 below
    // means something: cell (0, 1) held 7.
    editor.get_document().undo(1);
    ASSERT_TRUE(key(canvas(), GDK_KEY_x, GDK_CONTROL_MASK));
    EXPECT_EQ(first_status(), "Cut 6 × 4 cells.");
    EXPECT_EQ(record(1, LAYER_TYPE_LOWER).at(0, 1), 0);
    // A command with nothing to act on says nothing.
    window.set_current_drawing_tool(DRAWING_TOOL_PEN);
    window.set_current_drawing_tool(DRAWING_TOOL_SELECT);
    key(canvas(), GDK_KEY_Escape, 0);
    // Clears the message left by Cut, so that an empty bar afterwards shows that Copy said
    // nothing.
    window.flash_status("");
    key(canvas(), GDK_KEY_c, GDK_CONTROL_MASK);
    EXPECT_EQ(first_status(), "");
}
