/*
 * Drives the tile palette with synthesised key, button and motion events and checks the selected
 * rectangle, the accessible text, the requested size, the painted pixels and the redraw area. The
 * expectations share one geometry: six columns of 32-pixel cells, 27 rows on the lower sheet and
 * 24 on the upper, with ids counted row by row from 1. A selection starts at its anchor cell, and
 * a negative width or height means it extends left or up, the anchor counted. Before a test body
 * runs, the fixture has opened a map on the lower layer with drawing and selection enabled.
 */
#include "ui/tile_palette_drawing_area.h"

#include <gtest/gtest.h>

#include "tile_widgets_fixture.h"

using namespace tile_widgets_test;

namespace {

class TilePaletteTest : public ::testing::Test {
  protected:
    void SetUp() override { widgets.open(TileGrid(4, 4), TileGrid(4, 4)); }

    TileWidgets widgets;
    // Refers into widgets, so it has to stay declared after it: members are initialised in
    // declaration order.
    TilePaletteDrawingArea& palette = widgets.palette;
};

// White can only come from the selection frame here, because the tiles of the test tileset all
// have a blue of 200.
bool is_white(const Rgba& c) { return c == Rgba{255, 255, 255, 255}; }

TEST_F(TilePaletteTest, NamedForAssistiveTechnology) {
    EXPECT_EQ(palette.get_accessible()->get_name(), "Tile palette");
}

// Arrow keys move the selected tile and Shift+arrows grow the block from its anchor, always on
// the sheet; assistive technology reads what is selected.
TEST_F(TilePaletteTest, KeysMoveAndGrowTheSelectionOnTheSheet) {
    // Calls the handler directly, so its result tells whether the key was taken, whether or not
    // the handler is connected to the widget's signal.
    const auto key = [&](guint keyval, guint state = 0) {
        GdkEventKey event{};
        event.type = GDK_KEY_PRESS;
        event.keyval = keyval;
        event.state = state;
        return palette.on_key(&event);
    };
    EXPECT_EQ(palette.get_accessible()->get_description(), "No tile selected");
    EXPECT_TRUE(key(GDK_KEY_Down));  // nothing selected yet: the first tile
    EXPECT_EQ(palette.get_tile_selector(), (Rect{0, 0, 1, 1}));
    key(GDK_KEY_Right);
    key(GDK_KEY_Down);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{1, 1, 1, 1}));
    // Column 1 of row 1 is 1 * 6 + 1 + 1 = 8.
    EXPECT_EQ(palette.get_accessible()->get_description(), "Tile 8");
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    key(GDK_KEY_Down, GDK_SHIFT_MASK);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{1, 1, 3, 2}));
    EXPECT_EQ(palette.get_accessible()->get_description(), "Tiles 8 to 16, 3 × 2");
    // Back past the anchor: the block turns, the anchor staying.
    for (int i = 0; i < 3; ++i) key(GDK_KEY_Left, GDK_SHIFT_MASK);
    // The far column goes from 3 to 0. The width counts the anchor at both ends of the turn, so it
    // runs 3, 2, 1, -2 and does not pass through 0 or -1.
    EXPECT_EQ(palette.get_tile_selector(), (Rect{1, 1, -2, 2}));
    // A plain arrow makes a single tile again, next to the anchor; the sheet's edge holds it.
    key(GDK_KEY_Left);
    key(GDK_KEY_Left);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{0, 1, 1, 1}));
    // 40 steps from row 1 are more than the sheet has; row 26 is the last of the lower sheet's 27.
    for (int i = 0; i < 40; ++i) key(GDK_KEY_Down);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{0, 26, 1, 1}));
    EXPECT_FALSE(key(GDK_KEY_Down, GDK_CONTROL_MASK));
    EXPECT_FALSE(key(GDK_KEY_a));
    // Without tile selection (the event layer) the keys are not taken.
    palette.disable_tile_selection();
    GdkEventKey down{};
    down.type = GDK_KEY_PRESS;
    down.keyval = GDK_KEY_Down;
    gboolean taken = FALSE;
    // Sent through the signal and not through on_key(), since what counts here is whether the
    // widget still reacts to keys once selection is disabled.
    g_signal_emit_by_name(palette.gobj(), "key-press-event", &down, &taken);
    EXPECT_FALSE(taken);
}

TEST_F(TilePaletteTest, AsksForTwiceTheSheetOfTheLayer) {
    TilePaletteDrawingArea fresh;
    int w = 0, h = 0;
    fresh.get_size_request(w, h);
    EXPECT_EQ(w, 192);
    // In GTK a request of -1 leaves the height unset: without a sheet there are no rows to ask
    // for.
    EXPECT_EQ(h, -1);

    // Heights are rows times 32 pixels: 27 * 32 = 864 for the lower sheet and 24 * 32 = 768 for
    // the upper one, which the event layer shows too.
    struct Case {
        LayerType layer;
        int height;
    } cases[] = {{LAYER_TYPE_LOWER, 864}, {LAYER_TYPE_UPPER, 768}, {LAYER_TYPE_EVENT, 768}};
    for (const auto& c : cases) {
        palette.load_tiles(c.layer);
        palette.get_size_request(w, h);
        EXPECT_EQ(w, 192) << c.layer;
        EXPECT_EQ(h, c.height) << c.layer;
    }

    palette.clear();
    palette.get_size_request(w, h);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, -1);
}

TEST_F(TilePaletteTest, ShowsTheSheetAtDoubleSize) {
    auto shot = snapshot(palette);
    // The ids include corners of the sheet: 1 is the first cell, 6 ends the first row, 7 starts
    // the second, and 162 = 26 * 6 + 5 + 1 is the last cell of the lower sheet.
    for (int id : {1, 6, 7, 19, 114, 162}) {
        Point cell = Tileset::get_tile_position(id);
        Rgba expected = tile_colour(*widgets.tileset, LAYER_TYPE_LOWER, id);
        // Inner corners of the 32-pixel cell: no neighbour bleeds in.
        EXPECT_EQ(pixel(shot, cell.x * 32 + 2, cell.y * 32 + 2), expected) << id;
        EXPECT_EQ(pixel(shot, cell.x * 32 + 29, cell.y * 32 + 29), expected) << id;
    }
    palette.load_tiles(LAYER_TYPE_UPPER);
    shot = snapshot(palette);
    // Tile 144 is the upper sheet's last: column 5 of row 23, as 23 * 6 + 5 + 1 = 144. The offset
    // of 16 reads the middle of its cell.
    EXPECT_EQ(pixel(shot, 5 * 32 + 16, 23 * 32 + 16),
              tile_colour(*widgets.tileset, LAYER_TYPE_UPPER, 144));
}

TEST_F(TilePaletteTest, ClickPicksOneTileAndFramesIt) {
    // Pixel (70, 40) falls in column 70 / 32 = 2 and row 40 / 32 = 1, which is tile 9.
    EXPECT_TRUE(press(palette, 70, 40));
    EXPECT_EQ(palette.get_tile_selector(), (Rect{2, 1, 1, 1}));
    auto shot = snapshot(palette);
    // The frame is two pixels wide, centred on the border of pixels (64, 32) to (96, 64).
    EXPECT_TRUE(is_white(pixel(shot, 64, 48)));
    EXPECT_TRUE(is_white(pixel(shot, 63, 48)));
    EXPECT_TRUE(is_white(pixel(shot, 95, 48)));
    EXPECT_TRUE(is_white(pixel(shot, 80, 32)));
    EXPECT_TRUE(is_white(pixel(shot, 80, 63)));
    // Two pixels inside the border and three outside it the sheet must show again, which bounds
    // the frame's width from both sides.
    EXPECT_FALSE(is_white(pixel(shot, 66, 48)));
    EXPECT_FALSE(is_white(pixel(shot, 61, 48)));
    EXPECT_EQ(pixel(shot, 80, 48), tile_colour(*widgets.tileset, LAYER_TYPE_LOWER, 9));
}

TEST_F(TilePaletteTest, DragSelectsABlockCountingTheAnchor) {
    press(palette, 2 * 32 + 5, 1 * 32 + 5);
    // From column 2 back to column 0 covers three columns, hence a width of -3; rows 1 to 3 give a
    // height of 3. normalize() moves the origin to column 0 and makes the width positive.
    motion(palette, 0 * 32 + 5, 3 * 32 + 5, true);
    Rect selection = palette.get_tile_selector();
    EXPECT_EQ(selection, (Rect{2, 1, -3, 3}));
    selection.normalize();
    EXPECT_EQ(selection, (Rect{0, 1, 3, 3}));
    motion(palette, 2 * 32 + 20, 1 * 32 + 20, true);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{2, 1, 1, 1}));
}

TEST_F(TilePaletteTest, DragLeavingTheSheetIsHeldOnIt) {
    struct Case {
        double x, y;
        Rect expected;
    } cases[] = {
        {-100, -100, {2, 1, -3, -2}},  // left of and above the sheet
        {400, 40, {2, 1, 4, 1}},       // past the sixth column
        {70, 5000, {2, 1, 1, 26}},     // past the last row
    };
    // The press in each round sets the anchor to (2, 1) again, so a case does not depend on where
    // the last drag ended. Clamped to column 5, the second drag spans columns 2 to 5, a width of
    // 4.
    for (const auto& c : cases) {
        press(palette, 70, 40);
        motion(palette, c.x, c.y, true);
        EXPECT_EQ(palette.get_tile_selector(), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(TilePaletteTest, OnlyTheLeftButtonOnTheSheetSelects) {
    press(palette, 70, 40);
    EXPECT_FALSE(press(palette, 5, 5, 3));
    EXPECT_FALSE(press(palette, 5, 5, 2));
    // Beside the sheet (the palette may be wider than it): no pick, and no drag from there.
    EXPECT_FALSE(press(palette, 200, 5));
    // The first press was never released, so this motion also shows that its drag does not go on
    // after the refused presses.
    motion(palette, 5, 100, true);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{2, 1, 1, 1}));
}

TEST_F(TilePaletteTest, SwitchingToTheUpperSheetCutsASelectionPastIt) {
    press(palette, 5, 20 * 32 + 5);
    motion(palette, 40, 26 * 32 + 5, true);
    EXPECT_EQ(palette.get_tile_selector(), (Rect{0, 20, 2, 7}));
    palette.load_tiles(LAYER_TYPE_UPPER);
    // The upper sheet ends at row 23, so of rows 20 to 26 four remain; the origin and the width
    // stay.
    EXPECT_EQ(palette.get_tile_selector(), (Rect{0, 20, 2, 4}));
}

TEST_F(TilePaletteTest, EventLayerShowsUpperSheetWithoutSelection) {
    press(palette, 70, 40);
    palette.load_tiles(LAYER_TYPE_EVENT);
    palette.disable_tile_selection();
    EXPECT_EQ(palette.get_tiles(), widgets.tileset->get_upper_layer_tiles());
    EXPECT_EQ(palette.get_tile_selector(), Rect{});
    EXPECT_FALSE(press(palette, 70, 40));
    EXPECT_EQ(palette.get_tile_selector(), Rect{});
}

TEST_F(TilePaletteTest, RepeatedEnableNeedsOnlyOneDisable) {
    // The fixture has enabled selection once already, so these are repeats. Were the handlers
    // connected anew by each call, one disable would leave some of them active and the press below
    // would still pick a tile.
    palette.enable_tile_selection();
    palette.enable_tile_selection();
    palette.disable_tile_selection();
    EXPECT_FALSE(press(palette, 70, 40));
    EXPECT_EQ(palette.get_tile_selector(), Rect{});
    palette.enable_tile_selection();
    EXPECT_TRUE(press(palette, 70, 40));
}

TEST_F(TilePaletteTest, DrawsOnlyWhileEnabledAndWithASheet) {
    palette.disable_draw();
    EXPECT_EQ(pixel(snapshot(palette), 16, 16).a, 0);
    palette.enable_draw();
    palette.enable_draw();
    EXPECT_EQ(pixel(snapshot(palette), 16, 16).a, 255);
    TilePaletteDrawingArea empty;
    Gtk::OffscreenWindow window;
    window.add(empty);
    window.show_all();
    empty.enable_draw();
    // The top row is read because a palette without a sheet requests no height, so its image may
    // have no row 16.
    EXPECT_EQ(pixel(snapshot(empty), 16, 0).a, 0);
}

TEST_F(TilePaletteTest, NewSelectionRedrawsOnlyTheOldAndNewFrames) {
    press(palette, 70, 40);
    settle(palette);
    // Called for its side effect: it discards the area left from the first press, so that the next
    // call reports what the second press alone asked for. Running the main loop between that press
    // and the call could paint the area and empty it.
    pending_redraw(palette);
    press(palette, 5, 5);
    Gdk::Rectangle area = pending_redraw(palette);
    // Frames of (0, 0) and (2, 1), one pixel of overhang each: pixels (-1 → 0, 0) to (97, 65).
    EXPECT_EQ(area.get_x(), 0);
    EXPECT_EQ(area.get_y(), 0);
    EXPECT_EQ(area.get_width(), 97);
    EXPECT_EQ(area.get_height(), 65);
}

}  // namespace
