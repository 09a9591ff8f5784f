// The drawing tools other than the Pen, the selection with its commands and picking a stamp
// from the map, driven through the canvas's pointer and key handlers.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "canvas_cells.h"
#include "tile_widgets_fixture.h"
#include "ui/map_drawing_area.h"

using namespace tile_widgets_test;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 15;

// The lower layer numbered 1, 2, 3 … row by row; the upper layer empty but for cell (3, 2).
class MapToolsTest : public ::testing::Test {
  protected:
    void SetUp() override { upper.at(3, 2) = 50; }

    void open(DrawingTool tool, LayerType layer = LAYER_TYPE_LOWER, Scale scale = SCALE_1_1) {
        widgets.open(lower, upper, layer, scale, tool);
    }
    double at(int cell) const { return widgets.centre(cell); }
    // Presses the button over cell `from`, moves with it held to `to` in one jump, and
    // releases there unless `release_too` is false.
    void drag(Point from, Point to, unsigned button = 1, bool release_too = true) {
        motion(canvas, at(from.x), at(from.y));
        press(canvas, at(from.x), at(from.y), button);
        motion(canvas, at(to.x), at(to.y), button == 1);
        if (release_too) release(canvas, at(to.x), at(to.y), button);
    }
    void click(Point cell, unsigned button = 1) { drag(cell, cell, button); }
    Rgba shown(int x, int y) {
        return pixel(snapshot(canvas), int(widgets.centre(x)), int(widgets.centre(y)));
    }
    Rgba lower_colour(int id) { return tile_colour(*widgets.tileset, LAYER_TYPE_LOWER, id); }
    struct Cell {
        int x, y;
        int32_t id;
    };
    // `layer` with `cells` set.
    static TileGrid with(TileGrid layer, const std::vector<Cell>& cells) {
        for (const Cell& c : cells) layer.at(c.x, c.y) = c.id;
        return layer;
    }

    TileGrid lower = numbered_grid(kRows, kColumns, 162);
    TileGrid upper = TileGrid(kRows, kColumns);
    TileWidgets widgets;
    MapDrawingArea& canvas = widgets.canvas;
    MapSession& session = widgets.session;
    MapToolController& tools = canvas.get_tools();
    std::vector<PaintedLayer>& painted = widgets.painted;
};

TEST_F(MapToolsTest, RectangleWritesThePatternFromThePressCellAsOneBlock) {
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
        SCOPED_TRACE(scale);
        open(DRAWING_TOOL_RECTANGLE, LAYER_TYPE_LOWER, scale);
        widgets.pick(0, 0, 1, 0);  // ids 1, 2
        // Dragged up and to the left: the pattern starts at the press cell (5, 4).
        drag({5, 4}, {2, 3}, 1, false);
        EXPECT_TRUE(painted.empty());
        EXPECT_TRUE(near(shown(3, 3), lower_colour(1))) << "previewed";
        EXPECT_TRUE(near(shown(2, 4), lower_colour(2))) << "previewed";
        release(canvas, at(2), at(3));
        ASSERT_EQ(painted.size(), 1u);
        EXPECT_EQ(painted[0].layer, LAYER_TYPE_LOWER);
        EXPECT_EQ(painted[0].after, with(lower, {{5, 3, 1},
                                                 {4, 3, 2},
                                                 {3, 3, 1},
                                                 {2, 3, 2},
                                                 {5, 4, 1},
                                                 {4, 4, 2},
                                                 {3, 4, 1},
                                                 {2, 4, 2}}));
        painted.clear();
        widgets.close();
    }
}

// While a shape is dragged the canvas renders only the cells its preview changes, and the
// release, which writes what the preview shows, renders none again.
TEST_F(MapToolsTest, ADragRendersOnlyTheCellsItsPreviewChanges) {
    lower = TileGrid(kRows, kColumns, 40);  // plain cells: no terrain around takes a new look
    open(DRAWING_TOOL_RECTANGLE);
    widgets.pick(4, 6, 4, 6);  // id 41
    snapshot(canvas);
    const MapRenderer& renderer = canvas.get_renderer();
    uint64_t counted = renderer.rendered_cell_count();
    const auto rendered = [&] {
        const uint64_t now = renderer.rendered_cell_count(), since = now - counted;
        counted = now;
        return since;
    };
    motion(canvas, at(1), at(1));
    press(canvas, at(1), at(1));
    EXPECT_EQ(rendered(), 1u);
    motion(canvas, at(3), at(1), true);  // 3 x 1
    EXPECT_EQ(rendered(), 2u);
    motion(canvas, at(3), at(4), true);  // 3 x 4
    EXPECT_EQ(rendered(), 9u);
    motion(canvas, at(2), at(4), true);  // 2 x 4: a column given back to the record
    EXPECT_EQ(rendered(), 4u);
    release(canvas, at(2), at(4));
    EXPECT_EQ(rendered(), 0u);
    ASSERT_EQ(painted.size(), 1u);
    snapshot(canvas);
    EXPECT_EQ(rendered(), 0u);
    EXPECT_TRUE(near(shown(2, 4), lower_colour(41)));
}

TEST_F(MapToolsTest, CircleFillAndEraserWriteTheirShapes) {
    // The circle: the 5 × 3 ellipse from (0, 0) to (4, 2) with tile 7.
    open(DRAWING_TOOL_CIRCLE);
    widgets.pick(0, 1, 0, 1);  // id 7
    drag({0, 0}, {4, 2});
    ASSERT_EQ(painted.size(), 1u);
    std::vector<Cell> cells;
    const std::vector<std::string> shape = {".###.", "#####", ".###."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            if (shape[y][x] == '#') cells.push_back({x, y, 7});
    EXPECT_EQ(painted[0].after, with(lower, cells));
    widgets.close();
    painted.clear();

    // The fill on the upper layer: every empty cell joined to the clicked one, not cell (3, 2).
    open(DRAWING_TOOL_FILL, LAYER_TYPE_UPPER);
    widgets.pick(1, 0, 1, 0);  // id 2
    click({0, 0});
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].layer, LAYER_TYPE_UPPER);
    EXPECT_EQ(painted[0].after, with(TileGrid(kRows, kColumns, 2), {{3, 2, 50}}));
    widgets.close();
    painted.clear();

    // The eraser jumping from (0, 0) to (5, 0) empties every cell between.
    open(DRAWING_TOOL_ERASER);
    widgets.pick(0, 0, 0, 0);
    drag({0, 0}, {5, 0});
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].after,
              with(lower, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}));
}

TEST_F(MapToolsTest, EscapeReleaseOffTheCanvasAndChangesCancelAnAction) {
    struct Case {
        const char* name;
        std::function<void(MapDrawingArea&)> cancel;
    };
    for (const Case& c : std::vector<Case>{
             {"escape", [](MapDrawingArea& canvas) { key(canvas, GDK_KEY_Escape); }},
             {"release off the canvas", [](MapDrawingArea& canvas) { release(canvas, -50, -50); }},
             {"layer change",
              [](MapDrawingArea& canvas) { canvas.session().set_layer(LAYER_TYPE_UPPER); }},
             {"zoom change", [](MapDrawingArea& canvas) { canvas.session().set_zoom(SCALE_1_2); }},
             {"tool change",
              [](MapDrawingArea& canvas) { canvas.session().set_tool(DRAWING_TOOL_PEN); }},
         }) {
        SCOPED_TRACE(c.name);
        open(DRAWING_TOOL_RECTANGLE);
        widgets.pick(2, 0, 2, 0);  // id 3
        drag({1, 1}, {4, 3}, 1, false);
        ASSERT_NE(canvas_cells(canvas, LAYER_TYPE_LOWER), lower) << "previewed";
        c.cancel(canvas);
        EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), lower) << "the preview is gone";
        release(canvas, at(4), at(3));
        EXPECT_TRUE(painted.empty());
        widgets.close();
    }
}

TEST_F(MapToolsTest, PensPaintingIsDroppedByEscapeAndByAnotherTool) {
    open(DRAWING_TOOL_PEN);
    widgets.pick(0, 0, 0, 0);
    for (bool by_escape : {true, false}) {
        canvas.session().set_tool(DRAWING_TOOL_PEN);
        motion(canvas, at(2), at(2));
        press(canvas, at(2), at(2));
        ASSERT_TRUE(canvas.is_painting_pending());
        if (by_escape)
            EXPECT_TRUE(key(canvas, GDK_KEY_Escape));
        else
            canvas.session().set_tool(DRAWING_TOOL_FILL);
        EXPECT_FALSE(canvas.is_painting_pending());
        release(canvas, at(2), at(2));
        EXPECT_TRUE(painted.empty());
    }
}

TEST_F(MapToolsTest, SelectionCopiesCutsDeletesAndPastesOnAnotherLayer) {
    open(DRAWING_TOOL_SELECT);
    drag({1, 1}, {2, 2});
    EXPECT_EQ(tools.selection(), (Rect{1, 1, 2, 2}));
    // Copy, then paste on the upper layer at (10, 5) with a left click.
    EXPECT_TRUE(key(canvas, GDK_KEY_c, GDK_CONTROL_MASK));
    EXPECT_EQ(session.clipboard(),
              with(TileGrid(2, 2), {{0, 0, 22}, {1, 0, 23}, {0, 1, 42}, {1, 1, 43}}));
    EXPECT_TRUE(painted.empty());
    canvas.session().set_layer(LAYER_TYPE_UPPER);
    EXPECT_TRUE(key(canvas, GDK_KEY_v, GDK_CONTROL_MASK));
    EXPECT_TRUE(tools.is_paste_pending());
    motion(canvas, at(10), at(5));
    EXPECT_EQ(canvas.get_tile_selector(), (Rect{10, 5, 2, 2})) << "the pending stamp's size";
    click({10, 5});
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].layer, LAYER_TYPE_UPPER);
    EXPECT_EQ(painted[0].after, with(upper, {{10, 5, 22}, {11, 5, 23}, {10, 6, 42}, {11, 6, 43}}));
    EXPECT_FALSE(tools.is_paste_pending());
    painted.clear();

    // Cut on the lower layer: kept, and emptied as one block; Delete empties without keeping.
    canvas.session().set_layer(LAYER_TYPE_LOWER);
    canvas.session().set_tool(DRAWING_TOOL_SELECT);
    drag({0, 0}, {1, 0});
    EXPECT_TRUE(key(canvas, GDK_KEY_x, GDK_CONTROL_MASK));
    EXPECT_EQ(session.clipboard(), with(TileGrid(1, 2), {{0, 0, 1}, {1, 0, 2}}));
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].after, with(lower, {{0, 0, 0}, {1, 0, 0}}));
    drag({5, 5}, {5, 6});
    EXPECT_TRUE(key(canvas, GDK_KEY_Delete));
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1].after, with(painted[0].after, {{5, 5, 0}, {5, 6, 0}}));
    EXPECT_EQ(session.clipboard(), with(TileGrid(1, 2), {{0, 0, 1}, {1, 0, 2}}));

    // Select All, a plain click clears, Escape cancels a pending paste.
    EXPECT_TRUE(key(canvas, GDK_KEY_a, GDK_CONTROL_MASK));
    EXPECT_EQ(tools.selection(), (Rect{0, 0, kColumns, kRows}));
    click({3, 3});
    EXPECT_EQ(tools.selection(), Rect{});
    key(canvas, GDK_KEY_v, GDK_CONTROL_MASK);
    EXPECT_TRUE(key(canvas, GDK_KEY_Escape));
    EXPECT_FALSE(tools.is_paste_pending());
    EXPECT_FALSE(canvas.is_painting_pending());
    EXPECT_EQ(painted.size(), 2u);
}

TEST_F(MapToolsTest, RightButtonMenuOffersOnlyWhatCanAct) {
    open(DRAWING_TOOL_SELECT);
    auto sensitivity = [&] {
        press(canvas, at(2), at(2), 3);
        std::vector<std::pair<std::string, bool>> items;
        for (Gtk::Widget* child : tools.get_menu().get_children()) {
            auto* item = dynamic_cast<Gtk::MenuItem*>(child);
            items.emplace_back(item->get_label(), item->get_sensitive());
        }
        tools.get_menu().popdown();
        pump_events();
        return items;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(sensitivity(), (Items{{"Cu_t", false},
                                    {"_Copy", false},
                                    {"_Paste", false},
                                    {"_Delete", false},
                                    {"Select _All", true}}));
    drag({1, 1}, {2, 1});
    EXPECT_EQ(sensitivity(), (Items{{"Cu_t", true},
                                    {"_Copy", true},
                                    {"_Paste", false},
                                    {"_Delete", true},
                                    {"Select _All", true}}));
    // The menu's Copy keeps the cells; Paste is usable from then on.
    tools.get_menu().get_children()[1]->activate();
    EXPECT_EQ(session.clipboard(), with(TileGrid(1, 2), {{0, 0, 22}, {1, 0, 23}}));
    EXPECT_TRUE(sensitivity()[2].second);
    // On the event layer the right button opens the events' menu instead: nothing of the
    // selection acts there.
    canvas.session().set_layer(LAYER_TYPE_EVENT);
    press(canvas, at(2), at(2), 3);
    EXPECT_FALSE(tools.get_menu().get_visible());
    EXPECT_TRUE(canvas.get_event_input().get_menu().get_visible());
    canvas.get_event_input().get_menu().popdown();
    pump_events();
    EXPECT_TRUE(painted.empty());
}

TEST_F(MapToolsTest, ZoomToolAsksForAStepAroundThePointer) {
    open(DRAWING_TOOL_ZOOM, LAYER_TYPE_LOWER, SCALE_1_2);
    std::vector<std::tuple<int, double, double>> asked;
    canvas.signal_zoom_requested().connect(
        [&](int step, double x, double y) { asked.emplace_back(step, x, y); });
    press(canvas, 70, 40);
    release(canvas, 70, 40);
    press(canvas, 30, 20, 3);
    release(canvas, 30, 20, 3);
    EXPECT_EQ(asked, (std::vector<std::tuple<int, double, double>>{{1, 70, 40}, {-1, 30, 20}}));
    EXPECT_TRUE(painted.empty());
}

TEST_F(MapToolsTest, RightButtonPicksTheStampFromTheMap) {
    open(DRAWING_TOOL_PEN);
    widgets.pick(0, 0, 0, 0);
    // One tile: the palette shows its sheet cell.
    click({4, 0}, 3);
    EXPECT_EQ(canvas.stamp(), with(TileGrid(1, 1), {{0, 0, 5}}));
    EXPECT_EQ(widgets.palette.get_tile_selector(), (Rect{4, 0, 1, 1}));
    // A block in sheet order: the palette shows the sheet rectangle.
    drag({0, 0}, {1, 0}, 3);
    EXPECT_EQ(widgets.palette.get_tile_selector(), (Rect{0, 0, 2, 1}));
    // A block that is no sheet rectangle (ids 7 and 8 lie on the sheet's second row): no
    // selection, and the Pen paints the picked block.
    drag({7, 0}, {5, 0}, 3);
    EXPECT_EQ(widgets.palette.get_tile_selector(), Rect{});
    EXPECT_EQ(canvas.stamp(), with(TileGrid(1, 3), {{0, 0, 6}, {1, 0, 7}, {2, 0, 8}}));
    EXPECT_TRUE(painted.empty()) << "picking changes no cell";
    click({0, 10});
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].after, with(lower, {{0, 10, 6}, {1, 10, 7}, {2, 10, 8}}));
    // A new palette selection is the stamp again.
    widgets.pick(2, 2, 2, 2);
    EXPECT_EQ(canvas.stamp(), with(TileGrid(1, 1), {{0, 0, 15}}));
}

TEST_F(MapToolsTest, SelectionFrameStandsApartFromTheHoverFrameAtEveryZoom) {
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
        SCOPED_TRACE(scale);
        open(DRAWING_TOOL_SELECT, LAYER_TYPE_LOWER, scale);
        widgets.pick(0, 0, 0, 0);
        drag({2, 2}, {4, 3});
        motion(canvas, at(8), at(8));  // the hover frame around cell (8, 8)
        const int size = canvas.get_tile_size();
        auto shot = snapshot(canvas);
        const Rgba white{255, 255, 255, 255};
        EXPECT_TRUE(near(pixel(shot, 8 * size, 8 * size + size / 2), white));
        // Along the selection's left edge every pixel is one of the frame's two colours.
        for (int y = 2 * size; y < 4 * size; ++y) {
            const Rgba p = pixel(shot, 2 * size, y);
            EXPECT_TRUE(near(p, Rgba{0, 0, 0, 255}, 40) || near(p, Rgba{255, 217, 0, 255}, 40))
                << "pixel row " << y << ": " << p;
        }
        widgets.close();
    }
}

}  // namespace
