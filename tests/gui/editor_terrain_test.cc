// Terrain on the map canvas through the Editor: a tileset whose every 8 x 8 quarter has a colour
// of its own shows, on the canvas's pixels, that each quarter of each cell comes from the block
// tile the terrain rule picks; painting with the pen beside terrain redraws the neighbours' edges,
// and Undo brings them back.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "editor_test_support.h"
#include "terrain_fixture.h"
#include "tile_widgets_fixture.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"

namespace {

using tile_widgets_test::motion;
using tile_widgets_test::press;
using tile_widgets_test::release;
using tile_widgets_test::snapshot;

constexpr int MAP_ID = 1;

class EditorTerrainTest : public testing::Test, protected EditorHarness {
  protected:
    void open(const TileGrid& lower) {
        project.write_basics("Terrain");
        terrain_fixture::make_quarter_image()->write_to_png(
            project.file("graphics/tilesets/quarters.png"));
        project.write_maptree({{MAP_ID, "Lake", 1}});
        Map map("Lake");
        map.set_size(lower.columns, lower.rows);
        map.set_tileset("quarters.png");
        map.set_lower_layer(lower);
        project.write_map(MAP_ID, map);
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
        window.show_all();
        editor.on_map_selected(MAP_ID);
        dialog_test::pump_events();
    }
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    MapDrawingArea& canvas() { return window.drawingarea; }
    const TileGrid& record() { return editor.get_document().map(MAP_ID)->get_lower_layer(); }
    double at(int cell) { return cell * canvas().get_tile_size() + canvas().get_tile_size() / 2.0; }

    // Whether every pixel of every quarter of every cell on the canvas shows the colour the
    // rule gives that quarter of the cell of `map`; with `middles_only` only the middle pixel of
    // each quarter, away from a hover frame on the cells' borders.
    testing::AssertionResult canvas_shows(const TileGrid& map, bool middles_only = false) {
        auto shot = snapshot(canvas());
        const int size = canvas().get_tile_size(), half = size / 2;
        const int first = middles_only ? half / 2 : 0, last = middles_only ? half / 2 : half - 1;
        for (int y = 0; y < map.rows; ++y)
            for (int x = 0; x < map.columns; ++x)
                for (int q = 0; q < 4; ++q) {
                    const uint32_t want = terrain_fixture::expected_colour(map, x, y, q);
                    const tile_widgets_test::Rgba colour{
                        int(want >> 16 & 0xff), int(want >> 8 & 0xff), int(want & 0xff), 255};
                    for (int dy = first; dy <= last; ++dy)
                        for (int dx = first; dx <= last; ++dx) {
                            const int px = x * size + q % 2 * half + dx,
                                      py = y * size + q / 2 * half + dy;
                            const auto got = tile_widgets_test::pixel(shot, px, py);
                            if (!(got == colour))
                                return testing::AssertionFailure()
                                       << "pixel (" << px << ", " << py << ") of quarter " << q
                                       << " of cell (" << x << ", " << y << ") is " << got
                                       << ", the rule gives " << colour;
                        }
                }
        return testing::AssertionSuccess();
    }
};

TEST_F(EditorTerrainTest, EveryQuarterOfEveryCellComesFromItsBlockAtBothZooms) {
    open(terrain_fixture::mixed_map());
    for (Scale scale : {SCALE_1_1, SCALE_1_2}) {
        SCOPED_TRACE(scale);
        window.set_current_scale(scale);
        dialog_test::pump_events();
        EXPECT_TRUE(canvas_shows(record()));
    }
}

TEST_F(EditorTerrainTest, PaintingBesideTerrainRedrawsItsEdgesAndUndoBringsThemBack) {
    // A 2 x 2 pond of terrain 9 in a plain field of tile 19.
    TileGrid lower(6, 8, 19);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) lower.at(x, y) = 9;
    open(lower);
    ASSERT_TRUE(canvas_shows(lower));
    window.set_current_drawing_tool(DRAWING_TOOL_PEN);
    window.palette.set_tile_selector(Rect{2, 1, 1, 1});  // id 9
    // The pen's press and release on cell (4, 2), beside the pond's right edge.
    motion(canvas(), at(4), at(2));
    press(canvas(), at(4), at(2));
    TileGrid painted = lower;
    painted.at(4, 2) = 9;
    // While the button is held the stamp already shows joined to the pond, and the pond's
    // cells beside it joined to it, as they will look once it is written.
    EXPECT_TRUE(canvas_shows(painted, true));
    release(canvas(), at(4), at(2));
    // Away from the map, so that no hover frame covers the pixels.
    tile_widgets_test::leave(canvas());
    dialog_test::pump_events();
    ASSERT_EQ(record(), painted);
    // The pond's cells beside the new one lose their right edge, the new one joins them.
    EXPECT_TRUE(canvas_shows(painted));
    editor.on_undo();
    dialog_test::pump_events();
    ASSERT_EQ(record(), lower);
    EXPECT_TRUE(canvas_shows(lower));
}

// While a tool's preview of terrain is up, the map's terrain around it looks as it will once
// the preview is written, and no more than the preview grown by one cell is rendered again.
TEST_F(EditorTerrainTest, TheTerrainAroundAPreviewLooksAsItWillOnceWritten) {
    // A pond of terrain 9, two cells wide, in a field of tile 19.
    TileGrid lower(6, 8, 19);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) lower.at(x, y) = 9;
    struct Case {
        DrawingTool tool;
        Point from, to;  // the cells pressed and then moved to with the button held
        Rect preview;
    };
    const Case cases[] = {
        {DRAWING_TOOL_PEN, {4, 1}, {4, 2}, {4, 2, 1, 1}},  // the floating stamp, moved
        {DRAWING_TOOL_RECTANGLE, {4, 2}, {4, 4}, {4, 2, 1, 3}},
        {DRAWING_TOOL_FILL, {1, 1}, {1, 1}, {0, 0, 8, 6}},  // the field around the pond
    };
    open(lower);
    window.palette.set_tile_selector(Rect{2, 1, 1, 1});  // id 9
    const MapRenderer& renderer = canvas().get_renderer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        window.set_current_drawing_tool(c.tool);
        motion(canvas(), at(c.from.x), at(c.from.y));
        press(canvas(), at(c.from.x), at(c.from.y));
        dialog_test::pump_events();
        const uint64_t rendered = renderer.rendered_cell_count();
        motion(canvas(), at(c.to.x), at(c.to.y), true);
        dialog_test::pump_events();
        TileGrid shown = lower;
        for (int y = c.preview.y; y < c.preview.y + c.preview.height; ++y)
            for (int x = c.preview.x; x < c.preview.x + c.preview.width; ++x) shown.at(x, y) = 9;
        EXPECT_TRUE(canvas_shows(shown, true));
        // The move renders the cells the preview left and entered and the ring around them.
        const Rect before{c.from.x, c.from.y, 1, 1};
        const Rect grown{std::min(before.x, c.preview.x) - 1, std::min(before.y, c.preview.y) - 1,
                         std::max(before.x + 1, c.preview.x + c.preview.width) -
                             std::min(before.x, c.preview.x) + 2,
                         std::max(before.y + 1, c.preview.y + c.preview.height) -
                             std::min(before.y, c.preview.y) + 2};
        EXPECT_LE(renderer.rendered_cell_count() - rendered,
                  static_cast<uint64_t>(grown.width * grown.height));
        tile_widgets_test::key(canvas(), GDK_KEY_Escape);  // drops the preview, writes nothing
        release(canvas(), at(c.to.x), at(c.to.y));
        tile_widgets_test::leave(canvas());
        dialog_test::pump_events();
        ASSERT_EQ(record(), lower);
        EXPECT_TRUE(canvas_shows(lower));
    }
}

}  // namespace
