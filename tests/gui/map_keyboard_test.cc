// The map with the keyboard alone: the cursor, its frame, and the tools applied at it.
#include "ui/map_keyboard.h"

#include <gtest/gtest.h>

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

}  // namespace
