// The map with the keyboard alone: the cursor, its frame, and the tools applied at it.
#include "ui/map_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/map_event.h"
#include "core/map_tools.h"
#include "tile_widgets_fixture.h"

using namespace tile_widgets_test;

namespace {

class MapKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { widgets.open(TileGrid(6, 8), TileGrid(6, 8)); }

    bool key(guint keyval, guint state = 0) {
        GdkEventKey event{};
        event.type = GDK_KEY_PRESS;
        event.keyval = keyval;
        event.state = state;
        gboolean taken = FALSE;
        g_signal_emit_by_name(widgets.canvas.gobj(), "key-press-event", &event, &taken);
        return taken;
    }
    std::string description() { return widgets.canvas.get_accessible()->get_description(); }

    TileWidgets widgets;
    MapSession& session = widgets.session;
};

TEST_F(MapKeyboardTest, ArrowsMoveTheCursorOnTheMapAndTheScreenReaderHearsWhere) {
    EXPECT_TRUE(key(GDK_KEY_Right));
    EXPECT_TRUE(key(GDK_KEY_Down));
    EXPECT_EQ(session.cursor(), (Point{1, 1}));
    EXPECT_EQ(description(), "Lower layer, x 1, y 1, empty");
    for (int i = 0; i < 20; ++i) key(GDK_KEY_Right);
    EXPECT_EQ(session.cursor(), (Point{7, 1}));  // held at the map's edge
    key(GDK_KEY_Home);
    EXPECT_EQ(session.cursor(), (Point{0, 1}));
    key(GDK_KEY_End, GDK_CONTROL_MASK);
    EXPECT_EQ(session.cursor(), (Point{7, 5}));
    key(GDK_KEY_Home, GDK_CONTROL_MASK);
    EXPECT_EQ(session.cursor(), (Point{0, 0}));
}

TEST_F(MapKeyboardTest, SpacePaintsTheStampAtTheCursorAndShiftArrowsDragARectangle) {
    widgets.pick(1, 0, 1, 0);  // tile 2
    key(GDK_KEY_Right);
    key(GDK_KEY_Right);
    EXPECT_TRUE(key(GDK_KEY_space));
    EXPECT_EQ(widgets.record(LAYER_TYPE_LOWER).at(2, 0), 2);
    EXPECT_EQ(description(), "Painted 1 cell. Lower layer, x 2, y 0, tile 2");

    session.set_tool(DRAWING_TOOL_RECTANGLE);
    key(GDK_KEY_Down);
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Down, GDK_SHIFT_MASK);
    // Until Enter, only the preview shows it; the record holds the old cells.
    EXPECT_EQ(widgets.record(LAYER_TYPE_LOWER).at(3, 2), 0);
    EXPECT_TRUE(key(GDK_KEY_Return));
    const TileGrid lower = widgets.record(LAYER_TYPE_LOWER);
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 3; ++x) EXPECT_EQ(lower.at(x, y), 2) << x << "," << y;
    EXPECT_EQ(description(), "Painted 4 cells. Lower layer, x 3, y 2, tile 2");

    // Escape ends a drag without a change.
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    EXPECT_TRUE(key(GDK_KEY_Escape));
    key(GDK_KEY_Return);  // a click of the Rectangle tool: one cell
    EXPECT_EQ(widgets.record(LAYER_TYPE_LOWER).at(4, 2), 2);
    EXPECT_EQ(widgets.record(LAYER_TYPE_LOWER).at(3, 3), 0);
}

TEST_F(MapKeyboardTest, FillAndPickAndSelectAtTheCursor) {
    widgets.pick(2, 0, 2, 0);  // tile 3
    session.set_tool(DRAWING_TOOL_FILL);
    EXPECT_TRUE(key(GDK_KEY_Return));
    EXPECT_EQ(description(), "Filled 48 cells. Lower layer, x 0, y 0, tile 3");
    // Ctrl+Space takes the tile under the cursor as the stamp.
    session.set_tool(DRAWING_TOOL_PEN);
    EXPECT_TRUE(key(GDK_KEY_space, GDK_CONTROL_MASK));
    EXPECT_EQ(widgets.canvas.stamp(), TileGrid(1, 1, 3));
    // Select: Shift+arrows and Enter make the selection.
    session.set_tool(DRAWING_TOOL_SELECT);
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Down, GDK_SHIFT_MASK);
    key(GDK_KEY_Return);
    EXPECT_EQ(session.selection(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(description(), "Selected 3 × 2 cells. Lower layer, x 2, y 1, tile 3");
}

// What a screen reader is told after each finished action, made with the pointer or the keys:
// the canvas's ATK announcements, and the description that starts with the same words.
TEST_F(MapKeyboardTest, EveryFinishedActionIsAnnounced) {
    std::vector<std::string> heard;
    AtkObject* accessible = widgets.canvas.get_accessible()->gobj();
    ASSERT_NE(g_signal_lookup("announcement", G_OBJECT_TYPE(accessible)), 0u);
    const gulong handler = g_signal_connect(
        accessible, "announcement", G_CALLBACK(+[](AtkObject*, const char* text, gpointer data) {
            static_cast<std::vector<std::string>*>(data)->push_back(text);
        }),
        &heard);
    const auto last = [&] { return heard.empty() ? std::string() : heard.back(); };
    const auto drag = [&](int x1, int y1, int x2, int y2) {
        press(widgets.canvas, widgets.centre(x1), widgets.centre(y1));
        motion(widgets.canvas, widgets.centre(x2), widgets.centre(y2), true);
        release(widgets.canvas, widgets.centre(x2), widgets.centre(y2));
    };

    widgets.pick(1, 0, 1, 0);  // tile 2
    session.set_tool(DRAWING_TOOL_RECTANGLE);
    drag(0, 0, 2, 1);
    EXPECT_EQ(last(), "Painted 6 cells");
    EXPECT_EQ(description(), "Painted 6 cells. Lower layer, x 0, y 0, tile 2");
    session.set_tool(DRAWING_TOOL_ERASER);
    drag(0, 0, 0, 1);
    EXPECT_EQ(last(), "Erased 2 cells");
    session.set_tool(DRAWING_TOOL_PEN);
    press(widgets.canvas, widgets.centre(1), widgets.centre(0));
    release(widgets.canvas, widgets.centre(1), widgets.centre(0));
    EXPECT_EQ(last(), "Nothing changed");  // tile 2 was there

    // Copy and paste with the keys: the copy says its size, the paste what it changed.
    session.set_tool(DRAWING_TOOL_SELECT);
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Down, GDK_SHIFT_MASK);
    key(GDK_KEY_Return);
    EXPECT_EQ(last(), "Selected 3 × 2 cells");
    ASSERT_TRUE(session.tools().copy());
    EXPECT_EQ(last(), "Copied 3 × 2 cells");
    ASSERT_TRUE(session.tools().paste());
    press(widgets.canvas, widgets.centre(3), widgets.centre(4));
    EXPECT_EQ(last(), "Pasted 4 cells");  // two of the six copied cells were empty
    EXPECT_EQ(widgets.record(LAYER_TYPE_LOWER).at(4, 4), 2);

    // The event layer: Delete at the cursor.
    MapEvent door = MapEvent::make(3, 0, 0);
    door.name = "Door";
    ASSERT_TRUE(widgets.document.add_event(1, door));
    session.set_layer(LAYER_TYPE_EVENT);
    key(GDK_KEY_Home, GDK_CONTROL_MASK);
    press(widgets.canvas, widgets.centre(0), widgets.centre(0));
    release(widgets.canvas, widgets.centre(0), widgets.centre(0));
    key(GDK_KEY_Right);
    key(GDK_KEY_Left);
    EXPECT_EQ(description(), "Event layer, x 0, y 0, Door (event 3)");
    EXPECT_TRUE(key(GDK_KEY_Delete));
    EXPECT_EQ(last(), "Deleted Door (event 3)");
    EXPECT_EQ(description(), "Deleted Door (event 3). Event layer, x 0, y 0, no event");
    g_signal_handler_disconnect(accessible, handler);
}

TEST_F(MapKeyboardTest, OnTheEventLayerSpaceSelectsEnterOpensAndCtrlArrowsMove) {
    MapEvent door = MapEvent::make(3, 1, 1);
    door.name = "Door";
    ASSERT_TRUE(widgets.document.add_event(1, door));
    session.set_layer(LAYER_TYPE_EVENT);
    std::vector<Point> opened;
    widgets.canvas.signal_open_event().connect([&](Point cell) { opened.push_back(cell); });
    const auto event_cell = [&] {
        const MapEvent& event = widgets.document.map(1)->get_events().front();
        return Point{event.x, event.y};
    };

    key(GDK_KEY_Right);
    key(GDK_KEY_Down);
    EXPECT_TRUE(key(GDK_KEY_space));
    EXPECT_EQ(session.events().selected(), 3);
    EXPECT_EQ(description(), "Selected Door (event 3). Event layer, x 1, y 1, Door (event 3)");
    EXPECT_TRUE(key(GDK_KEY_Right, GDK_CONTROL_MASK));
    EXPECT_TRUE(key(GDK_KEY_Down, GDK_CONTROL_MASK));
    EXPECT_EQ(event_cell(), (Point{2, 2}));
    EXPECT_EQ(session.cursor(), (Point{2, 2}));  // the cursor goes along
    EXPECT_EQ(description(),
              "Moved Door (event 3) to x 2, y 2. Event layer, x 2, y 2, Door (event 3)");
    // Against the map's edge nothing moves; one step is one Undo.
    for (int i = 0; i < 3; ++i) key(GDK_KEY_Up, GDK_CONTROL_MASK);
    EXPECT_EQ(event_cell(), (Point{2, 0}));
    ASSERT_TRUE(widgets.document.undo(1));
    EXPECT_EQ(event_cell(), (Point{2, 1}));

    // Enter opens the event at the cursor, or a new one on an empty cell.
    session.set_cursor(Point{2, 1});
    EXPECT_TRUE(key(GDK_KEY_Return));
    key(GDK_KEY_Left);
    EXPECT_TRUE(key(GDK_KEY_KP_Enter));
    EXPECT_EQ(opened, (std::vector<Point>{{2, 1}, {1, 1}}));
    // Space on an empty cell selects nothing; the menu key opens the event menu there.
    EXPECT_TRUE(key(GDK_KEY_space));
    EXPECT_EQ(session.events().selected(), 0);
    EXPECT_TRUE(key(GDK_KEY_F10, GDK_SHIFT_MASK));
    Gtk::Menu& menu = widgets.canvas.get_event_input().get_menu();
    EXPECT_TRUE(menu.get_visible());
    menu.popdown();
    // Shift+arrows drag no tool on the event layer.
    EXPECT_FALSE(session.tools().busy());
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    EXPECT_FALSE(session.tools().busy());
}

}  // namespace
