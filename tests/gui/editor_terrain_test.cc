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
    // rule gives that quarter of the record's cell.
    testing::AssertionResult canvas_shows(const TileGrid& map) {
        auto shot = snapshot(canvas());
        const int size = canvas().get_tile_size(), half = size / 2;
        for (int y = 0; y < map.rows; ++y)
            for (int x = 0; x < map.columns; ++x)
                for (int q = 0; q < 4; ++q) {
                    const uint32_t want = terrain_fixture::expected_colour(map, x, y, q);
                    const tile_widgets_test::Rgba colour{
                        int(want >> 16 & 0xff), int(want >> 8 & 0xff), int(want & 0xff), 255};
                    for (int dy = 0; dy < half; ++dy)
                        for (int dx = 0; dx < half; ++dx) {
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
    {
        // While the button is held the stamp already shows joined to the pond (the middle of
        // each quarter: the hover frame lies on the cell's border).
        auto shot = snapshot(canvas());
        const int size = canvas().get_tile_size();
        for (int q = 0; q < 4; ++q) {
            const uint32_t want = terrain_fixture::expected_colour(painted, 4, 2, q);
            EXPECT_EQ(tile_widgets_test::pixel(shot, 4 * size + q % 2 * size / 2 + size / 4,
                                               2 * size + q / 2 * size / 2 + size / 4),
                      (tile_widgets_test::Rgba{int(want >> 16 & 0xff), int(want >> 8 & 0xff),
                                               int(want & 0xff), 255}))
                << "quarter " << q;
        }
    }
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

}  // namespace
