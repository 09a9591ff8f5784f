#include "ui/map_drawing_area.h"
#include "canvas_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "tile_widgets_fixture.h"

using namespace tile_widgets_test;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 15;

// A 20 × 15 map: every lower cell holds a tile (ids 1, 2, 3 … row by row), the upper layer is
// empty except cell (3, 2).
class MapDrawingAreaTest : public ::testing::Test {
  protected:
    void SetUp() override { upper.at(3, 2) = 50; }

    void open(LayerType layer = LAYER_TYPE_LOWER, Scale scale = SCALE_1_1,
              DrawingTool tool = DRAWING_TOOL_PEN) {
        widgets.open(lower, upper, layer, scale, tool);
    }

    Rgba lower_colour(int id) { return tile_colour(*widgets.tileset, LAYER_TYPE_LOWER, id); }
    Rgba upper_colour(int id) { return tile_colour(*widgets.tileset, LAYER_TYPE_UPPER, id); }
    // The colour at the centre of map cell (x, y) on a snapshot.
    Rgba at_cell(const Cairo::RefPtr<Cairo::ImageSurface>& shot, int x, int y) {
        return pixel(shot, int(widgets.centre(x)), int(widgets.centre(y)));
    }
    // Presses and releases the left button over map cell (x, y).
    void click_cell(int x, int y) {
        motion(canvas, widgets.centre(x), widgets.centre(y));
        press(canvas, widgets.centre(x), widgets.centre(y));
        release(canvas, widgets.centre(x), widgets.centre(y));
    }

    TileGrid lower = numbered_grid(kRows, kColumns, 162);
    TileGrid upper = TileGrid(kRows, kColumns);
    TileWidgets widgets;
    MapDrawingArea& canvas = widgets.canvas;
    std::vector<PaintedLayer>& painted = widgets.painted;
};

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    auto m = [t](int x, int y) { return int(x * (1 - t) + y * t + 0.5); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

TEST_F(MapDrawingAreaTest, NamedForAssistiveTechnology) {
    EXPECT_EQ(canvas.get_accessible()->get_name(), "Map");
}

TEST_F(MapDrawingAreaTest, AsksForTheMapSizeAtEachZoom) {
    open();
    struct Case {
        Scale scale;
        int width, height;
    } cases[] = {
        {SCALE_1_1, 640, 480}, {SCALE_1_2, 320, 240}, {SCALE_1_4, 160, 120}, {SCALE_1_8, 80, 60}};
    for (const auto& c : cases) {
        canvas.session().set_zoom(c.scale);
        int w = 0, h = 0;
        canvas.get_size_request(w, h);
        EXPECT_EQ(w, c.width) << c.scale;
        EXPECT_EQ(h, c.height) << c.scale;
    }
    widgets.close();
    int w = 0, h = 0;
    canvas.get_size_request(w, h);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

TEST_F(MapDrawingAreaTest, DrawsEveryCellAtEveryZoom) {
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
        open(LAYER_TYPE_LOWER, scale);
        auto shot = snapshot(canvas);
        ASSERT_EQ(shot->get_width(), kColumns * canvas.get_tile_size()) << scale;
        for (auto [x, y] : {std::pair{0, 0}, {7, 4}, {19, 0}, {0, 14}, {19, 14}})
            EXPECT_EQ(at_cell(shot, x, y), lower_colour(lower.at(x, y))) << scale << " " << x;
        // The last pixel of a cell still belongs to it.
        int last = canvas.get_tile_size() - 1;
        EXPECT_EQ(pixel(shot, last, last), lower_colour(lower.at(0, 0))) << scale;
    }
}

TEST_F(MapDrawingAreaTest, ComposesTheLayersByTheCurrentLayer) {
    Rgba black{0, 0, 0, 255};
    Rgba l32 = lower_colour(lower.at(3, 2)), l00 = lower_colour(lower.at(0, 0)),
         u = upper_colour(50);
    struct Case {
        LayerType layer;
        Rgba with_upper, without_upper;
    } cases[] = {
        {LAYER_TYPE_LOWER, mix(l32, u, 0.5), l00},
        {LAYER_TYPE_UPPER, u, mix(l00, black, 0.5)},
        {LAYER_TYPE_EVENT, u, l00},
    };
    open();
    for (const auto& c : cases) {
        canvas.session().set_layer(c.layer);
        auto shot = snapshot(canvas);
        EXPECT_TRUE(near(at_cell(shot, 3, 2), c.with_upper)) << c.layer << at_cell(shot, 3, 2);
        EXPECT_TRUE(near(at_cell(shot, 0, 0), c.without_upper)) << c.layer << at_cell(shot, 0, 0);
    }
}

TEST_F(MapDrawingAreaTest, EventLayerDrawsAGridLineAtEveryCellBorder) {
    open(LAYER_TYPE_EVENT);
    auto shot = snapshot(canvas);
    Rgba black{0, 0, 0, 255};
    Rgba cell = lower_colour(lower.at(1, 0));
    // Lines start half a pixel before each cell: pixel column 31 is the border of cells 0 and 1.
    EXPECT_TRUE(near(pixel(shot, 31, 10), mix(lower_colour(lower.at(0, 0)), black, 0.7)));
    EXPECT_TRUE(near(pixel(shot, 40, 31), mix(cell, black, 0.7)));
    EXPECT_EQ(pixel(shot, 40, 10), cell);
    EXPECT_EQ(pixel(shot, 32, 10), cell);
}

TEST_F(MapDrawingAreaTest, HoverFrameHasThePaletteBlockSize) {
    open();
    widgets.pick(0, 0, 1, 1);
    EXPECT_TRUE(motion(canvas, 70, 40));
    EXPECT_EQ(canvas.get_tile_selector(), (Rect{2, 1, 2, 2}));
    auto shot = snapshot(canvas);
    Rgba white{255, 255, 255, 255};
    // Two pixels wide around pixels (64, 32) to (128, 96).
    for (auto [x, y] : {std::pair{63, 60}, {64, 60}, {127, 60}, {128, 60}, {90, 31}, {90, 96}})
        EXPECT_EQ(pixel(shot, x, y), white) << x << ", " << y;
    EXPECT_EQ(pixel(shot, 66, 60), lower_colour(lower.at(2, 1)));

    // Leaving clears it; with the event layer there is no frame.
    leave(canvas);
    EXPECT_EQ(canvas.get_tile_selector(), Rect{});
    motion(canvas, 70, 40);
    canvas.session().set_layer(LAYER_TYPE_EVENT);
    EXPECT_NE(pixel(snapshot(canvas), 64, 60), white);
}

TEST_F(MapDrawingAreaTest, HoverIgnoresPositionsOffTheMap) {
    open();
    widgets.pick(0, 0, 0, 0);
    motion(canvas, 70, 40);
    for (auto [x, y] : {std::pair{700.0, 40.0}, {70.0, 490.0}, {-5.0, 40.0}, {70.0, -5.0}}) {
        EXPECT_FALSE(motion(canvas, x, y, true)) << x << ", " << y;
        EXPECT_EQ(canvas.get_tile_selector(), (Rect{2, 1, 1, 1}));
    }
}

TEST_F(MapDrawingAreaTest, HoverRedrawsOnlyWhereTheFrameWasAndGoes) {
    open();
    widgets.pick(0, 0, 0, 0);
    motion(canvas, 70, 40);
    snapshot(canvas);
    pending_redraw(canvas);
    motion(canvas, 75, 45);  // same cell
    EXPECT_EQ(pending_redraw(canvas).get_width(), 0);
    motion(canvas, 105, 45);  // one cell to the right: cells (2, 1) and (3, 1)
    Gdk::Rectangle area = pending_redraw(canvas);
    EXPECT_EQ(area.get_x(), 63);
    EXPECT_EQ(area.get_y(), 31);
    EXPECT_EQ(area.get_width(), 66);
    EXPECT_EQ(area.get_height(), 34);
}

TEST_F(MapDrawingAreaTest, PendingPaintingFollowsThePointer) {
    open();
    widgets.pick(3, 4, 3, 4);  // id 28
    motion(canvas, widgets.centre(1), widgets.centre(1));
    EXPECT_TRUE(press(canvas, widgets.centre(1), widgets.centre(1)));
    EXPECT_TRUE(canvas.is_painting_pending());
    motion(canvas, widgets.centre(5), widgets.centre(3), true);
    auto shot = snapshot(canvas);
    EXPECT_EQ(at_cell(shot, 5, 3), lower_colour(28));
    EXPECT_EQ(at_cell(shot, 1, 1), lower_colour(lower.at(1, 1)));
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), lower);

    // On the upper layer it lies on the upper layer, over the darkened lower one.
    canvas.session().set_layer(LAYER_TYPE_UPPER);
    canvas.session().set_layer(LAYER_TYPE_LOWER);
    EXPECT_TRUE(canvas.is_painting_pending());

    // The release writes one copy where the pointer is: none where the drag began or passed.
    release(canvas, widgets.centre(5), widgets.centre(3));
    TileGrid expected = lower;
    expected.at(5, 3) = 28;
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].after, expected);
}

TEST_F(MapDrawingAreaTest, ReleaseWritesTheBlockAndReportsTheWholeLayer) {
    open();
    // Stored as (4, 2, -2, 2): sheet cells (3, 2) to (4, 3), ids 16, 17 / 22, 23.
    widgets.pick(4, 2, 3, 3);
    ASSERT_EQ(widgets.palette.get_tile_selector(), (Rect{4, 2, -2, 2}));
    snapshot(canvas);
    pending_redraw(canvas);
    click_cell(10, 5);

    TileGrid expected = lower;
    expected.at(10, 5) = 16;
    expected.at(11, 5) = 17;
    expected.at(10, 6) = 22;
    expected.at(11, 6) = 23;
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), expected);
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_UPPER), upper);
    EXPECT_FALSE(canvas.is_painting_pending());
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].layer, LAYER_TYPE_LOWER);
    EXPECT_EQ(painted[0].before, lower);
    EXPECT_EQ(painted[0].after, expected);

    // Only the block (with the frame's pixel around it) is redrawn: from the press on, the
    // canvas showed the stamp in place of the map's cells, and no terrain around it takes
    // another look.
    Gdk::Rectangle area = pending_redraw(canvas);
    EXPECT_EQ(area.get_x(), 10 * 32 - 1);
    EXPECT_EQ(area.get_y(), 5 * 32 - 1);
    EXPECT_EQ(area.get_width(), 2 * 32 + 2);
    EXPECT_EQ(area.get_height(), 2 * 32 + 2);

    leave(canvas);
    auto shot = snapshot(canvas);
    EXPECT_EQ(at_cell(shot, 10, 5), lower_colour(16));
    EXPECT_EQ(at_cell(shot, 11, 6), lower_colour(23));
    EXPECT_EQ(at_cell(shot, 12, 5), lower_colour(lower.at(12, 5)));
}

// The Pen renders the cells of its stamp once per press and release: on the lower layer at the
// press, where the canvas shows the stamp in place of the map's cells, and on the upper layer,
// where the stamp floats over the map, at the release.
TEST_F(MapDrawingAreaTest, APensStampIsRenderedOnce) {
    for (LayerType layer : {LAYER_TYPE_LOWER, LAYER_TYPE_UPPER}) {
        SCOPED_TRACE(layer);
        open(layer);
        widgets.pick(4, 4, 5, 5);  // ids 29, 30 / 35, 36: plain tiles of either sheet
        snapshot(canvas);
        const MapRenderer& renderer = canvas.get_renderer();
        const uint64_t before_press = renderer.rendered_cell_count();
        motion(canvas, widgets.centre(10), widgets.centre(5));
        press(canvas, widgets.centre(10), widgets.centre(5));
        const uint64_t at_press = renderer.rendered_cell_count() - before_press;
        release(canvas, widgets.centre(10), widgets.centre(5));
        const uint64_t at_release = renderer.rendered_cell_count() - before_press - at_press;
        EXPECT_EQ(at_press, layer == LAYER_TYPE_LOWER ? 4u : 0u);
        EXPECT_EQ(at_release, layer == LAYER_TYPE_LOWER ? 0u : 4u);
        ASSERT_EQ(painted.size(), 1u);
        painted.clear();
        leave(canvas);
        EXPECT_TRUE(near(pixel(snapshot(canvas), int(widgets.centre(11)), int(widgets.centre(6))),
                         tile_colour(*widgets.tileset, layer, 36)));
    }
}

TEST_F(MapDrawingAreaTest, UpperLayerPaintingLeavesTheLowerLayer) {
    open(LAYER_TYPE_UPPER);
    widgets.pick(1, 0, 1, 0);  // upper id 2
    click_cell(0, 0);
    TileGrid expected = upper;
    expected.at(0, 0) = 2;
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_UPPER), expected);
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), lower);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].layer, LAYER_TYPE_UPPER);
    leave(canvas);
    EXPECT_EQ(at_cell(snapshot(canvas), 0, 0), upper_colour(2));
}

TEST_F(MapDrawingAreaTest, CellsPastTheMapEdgeAreDropped) {
    open();
    widgets.pick(0, 0, 2, 2);  // ids 1 2 3 / 7 8 9 / 13 14 15
    click_cell(18, 13);
    TileGrid expected = lower;
    expected.at(18, 13) = 1;
    expected.at(19, 13) = 2;
    expected.at(18, 14) = 7;
    expected.at(19, 14) = 8;
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), expected);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].after, expected);
}

TEST_F(MapDrawingAreaTest, PaintingTheSameTilesChangesNothingAndReportsNothing) {
    open();
    lower.at(4, 4) = 1;
    open();
    widgets.pick(0, 0, 0, 0);
    click_cell(4, 4);
    EXPECT_TRUE(painted.empty());
    EXPECT_FALSE(canvas.is_painting_pending());
}

TEST_F(MapDrawingAreaTest, ChangedCellsOfTheRecordRedrawOnlyThemselves) {
    open();
    snapshot(canvas);
    pending_redraw(canvas);
    TileGrid changed = lower;
    changed.at(4, 3) = 100;
    changed.at(6, 5) = 101;
    TileGrid block(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) block.at(c, r) = changed.at(4 + c, 3 + r);
    EXPECT_TRUE(widgets.document.paint(1, LAYER_TYPE_LOWER, 4, 3, block));
    // The changed cells and, on the lower layer, the cells around them whose terrain may
    // join them, with the frame's pixel around them.
    Gdk::Rectangle area = pending_redraw(canvas);
    EXPECT_EQ(area.get_x(), 3 * 32 - 1);
    EXPECT_EQ(area.get_y(), 2 * 32 - 1);
    EXPECT_EQ(area.get_width(), 5 * 32 + 2);
    EXPECT_EQ(area.get_height(), 5 * 32 + 2);
    auto shot = snapshot(canvas);
    EXPECT_EQ(at_cell(shot, 4, 3), lower_colour(100));
    EXPECT_EQ(at_cell(shot, 6, 5), lower_colour(101));

    EXPECT_FALSE(widgets.document.paint(1, LAYER_TYPE_EVENT, 0, 0, TileGrid(3, 3)));
    EXPECT_FALSE(widgets.document.paint(1, LAYER_TYPE_LOWER, kColumns, 0, TileGrid(3, 3)));
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), changed);
}

TEST_F(MapDrawingAreaTest, ReleaseOffTheCanvasCancelsThePainting) {
    open();
    widgets.pick(0, 0, 0, 0);
    motion(canvas, widgets.centre(2), widgets.centre(2));
    press(canvas, widgets.centre(2), widgets.centre(2));
    leave(canvas);
    motion(canvas, -50, -50, true);
    EXPECT_TRUE(release(canvas, -50, -50));
    EXPECT_FALSE(canvas.is_painting_pending());
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER), lower);

    // Back over the map nothing is applied by a release alone.
    motion(canvas, widgets.centre(3), widgets.centre(3));
    EXPECT_FALSE(release(canvas, widgets.centre(3), widgets.centre(3)));
    EXPECT_TRUE(painted.empty());
}

TEST_F(MapDrawingAreaTest, OnlyTheLeftButtonWithAPaintingToolPaintsOnAPaintableLayer) {
    struct Case {
        const char* name;
        LayerType layer;
        DrawingTool tool;
        unsigned button;
    } cases[] = {
        {"select tool", LAYER_TYPE_LOWER, DRAWING_TOOL_SELECT, 1},
        {"right button picks", LAYER_TYPE_LOWER, DRAWING_TOOL_PEN, 3},
        {"middle button", LAYER_TYPE_UPPER, DRAWING_TOOL_FILL, 2},
        {"event layer", LAYER_TYPE_EVENT, DRAWING_TOOL_PEN, 1},
        {"event layer fill", LAYER_TYPE_EVENT, DRAWING_TOOL_FILL, 1},
    };
    for (const auto& c : cases) {
        open(LAYER_TYPE_LOWER, SCALE_1_1, c.tool);
        widgets.pick(0, 0, 0, 0);
        canvas.session().set_layer(c.layer);
        motion(canvas, 40, 40);
        press(canvas, 40, 40, c.button);
        release(canvas, 40, 40, c.button);
        EXPECT_FALSE(canvas.is_painting_pending()) << c.name;
        EXPECT_TRUE(painted.empty()) << c.name;
        widgets.close();
    }
}

TEST_F(MapDrawingAreaTest, ChoosingAPaintableLayerAfterTheEventLayerEnablesPainting) {
    open(LAYER_TYPE_EVENT);
    EXPECT_FALSE(canvas.is_tile_selection_enabled());
    widgets.palette.enable_tile_selection();  // what the main window does on the layer change
    widgets.palette.load_tiles(LAYER_TYPE_LOWER);
    canvas.session().set_layer(LAYER_TYPE_LOWER);
    EXPECT_TRUE(canvas.is_tile_selection_enabled());
    widgets.pick(0, 0, 0, 0);
    click_cell(1, 1);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER).at(1, 1), 1);

    // Without a map shown a layer change connects nothing.
    widgets.close();
    canvas.session().set_layer(LAYER_TYPE_UPPER);
    EXPECT_FALSE(canvas.is_tile_selection_enabled());
}

TEST_F(MapDrawingAreaTest, ShowingMapsRepeatedlyLeavesOneSetOfHandlers) {
    open();
    open();
    canvas.enable_tile_selection();
    widgets.close();
    EXPECT_FALSE(canvas.is_tile_selection_enabled());
    EXPECT_FALSE(canvas.is_draw_enabled());
    EXPECT_FALSE(press(canvas, 40, 40));
    open();
    widgets.pick(0, 0, 0, 0);
    click_cell(6, 6);
    EXPECT_EQ(painted.size(), 1u);
}

TEST_F(MapDrawingAreaTest, ZoomChangeCancelsThePendingPainting) {
    open();
    widgets.pick(0, 0, 1, 1);
    motion(canvas, 40, 40);
    press(canvas, 40, 40);
    ASSERT_TRUE(canvas.is_painting_pending());
    canvas.session().set_zoom(SCALE_1_2);
    EXPECT_FALSE(canvas.is_painting_pending());
    EXPECT_EQ(canvas.get_tile_size(), 16);
    release(canvas, 20, 20);
    EXPECT_TRUE(painted.empty());
}

// A map larger than the page: the canvas renders what the page shows (and what the viewport
// asks for around it) and, on a scroll, only the cells that came into view.
class MapScrollTest : public ::testing::Test {
  protected:
    Rgba colour(int x, int y) {
        return tile_colour(*widgets.tileset, LAYER_TYPE_LOWER, lower.at(x, y));
    }
    // Draws the canvas clipped to the page the scrolled window shows, widened by `margin`
    // pixels on every side.
    Cairo::RefPtr<Cairo::ImageSurface> snapshot_page(int margin = 0) {
        settle(canvas);
        auto h = widgets.scroll.get_hadjustment();
        auto v = widgets.scroll.get_vadjustment();
        auto surface = Cairo::ImageSurface::create(
            Cairo::FORMAT_ARGB32, canvas.get_allocated_width(), canvas.get_allocated_height());
        auto ctx = Cairo::Context::create(surface);
        ctx->rectangle(h->get_value() - margin, v->get_value() - margin,
                       h->get_page_size() + 2 * margin, v->get_page_size() + 2 * margin);
        ctx->clip();
        gtk_widget_draw(GTK_WIDGET(canvas.gobj()), ctx->cobj());
        return surface;
    }
    void scroll_to(double x, double y) {
        settle(canvas);
        widgets.scroll.get_hadjustment()->set_value(x);
        widgets.scroll.get_vadjustment()->set_value(y);
    }

    TileGrid lower = numbered_grid(40, 60, 162);
    TileGrid upper = TileGrid(40, 60);
    TileWidgets widgets{300, 200};
    MapDrawingArea& canvas = widgets.canvas;
};

TEST_F(MapScrollTest, ScrollingRendersTheCellsThatComeIntoView) {
    widgets.open(lower, upper);
    snapshot_page();
    Rect first = canvas.get_renderer().last_visible_rect();
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_LT(first.width, 60);
    EXPECT_LT(first.height, 40);

    scroll_to(64, 96);
    auto shot = snapshot_page();
    Rect second = canvas.get_renderer().last_visible_rect();
    EXPECT_EQ(second.x, 2);
    EXPECT_EQ(second.y, 3);
    EXPECT_FALSE(canvas.get_renderer().is_drawn(0, 0));
    int page_width = int(widgets.scroll.get_hadjustment()->get_page_size());
    int page_height = int(widgets.scroll.get_vadjustment()->get_page_size());
    // The surfaces follow the page (whose size the scroll bars may still have changed since the
    // first draw): they cover it and no more than a page beyond it.
    EXPECT_GE((second.x + second.width) * 32, 64 + page_width);
    EXPECT_GE((second.y + second.height) * 32, 96 + page_height);
    EXPECT_LT(second.width, first.width + page_width / 32 + 2);
    for (int y = 96; y < 96 + page_height; y += 8)
        for (int x = 64; x < 64 + page_width; x += 8)
            ASSERT_EQ(pixel(shot, x, y), colour(x / 32, y / 32)) << x << ", " << y;
}

TEST_F(MapScrollTest, DrawsTheCellsAroundThePageWhenAskedFor) {
    widgets.open(lower, upper);
    scroll_to(320, 320);
    auto shot = snapshot_page(64);
    int page_width = int(widgets.scroll.get_hadjustment()->get_page_size());
    int page_height = int(widgets.scroll.get_vadjustment()->get_page_size());
    // The viewport keeps a cache of its content beyond the page and fills it by drawing.
    for (int y = 320 - 64; y < 320 + page_height + 64; y += 8)
        for (int x = 320 - 64; x < 320 + page_width + 64; x += 8)
            ASSERT_EQ(pixel(shot, x, y), colour(x / 32, y / 32)) << x << ", " << y;
    // An unclipped draw stays within a page of the shown one.
    snapshot(canvas);
    EXPECT_LT(canvas.get_renderer().last_visible_rect().width, 40);
}

TEST_F(MapScrollTest, PaintingAScrolledMapLandsUnderThePointer) {
    widgets.open(lower, upper);
    scroll_to(128, 0);
    snapshot_page();
    widgets.pick(5, 0, 5, 0);  // id 6
    double x = 7 * 32 + 10, y = 2 * 32 + 10;
    motion(canvas, x, y);
    press(canvas, x, y);
    release(canvas, x, y);
    EXPECT_EQ(canvas_cells(canvas, LAYER_TYPE_LOWER).at(7, 2), 6);
    leave(canvas);
    auto shot = snapshot_page();
    EXPECT_EQ(pixel(shot, 7 * 32 + 16, 2 * 32 + 16),
              tile_colour(*widgets.tileset, LAYER_TYPE_LOWER, 6));
    EXPECT_EQ(pixel(shot, 8 * 32 + 16, 2 * 32 + 16), colour(8, 2));
}

TEST_F(MapScrollTest, ZoomingInKeepsTheSurfacesToThePage) {
    widgets.open(lower, upper, LAYER_TYPE_LOWER, SCALE_1_8);
    snapshot_page();
    // The canvas still has its small allocation when the zoom changes: the surfaces must
    // still be bounded by the page, not cover the whole enlarged map.
    canvas.session().set_zoom(SCALE_1_1);
    auto surface = canvas.get_renderer().get_layer_surface(LAYER_TYPE_LOWER);
    ASSERT_TRUE(surface);
    EXPECT_LE(surface->get_width(), 300 + 32);
    EXPECT_LE(surface->get_height(), 200 + 32);
    EXPECT_EQ(pixel(snapshot_page(), 16, 16), colour(0, 0));
}

// The canvas in a window drawn by the toolkit, scrolled step by step as a user would: what the
// window shows must be the map, also where the viewport shows content it drew ahead of time.
// (An offscreen window, so that tests running side by side cannot cover it.)
TEST(MapOnScreenTest, ScrollingShowsTilesEverywhere) {
    TileGrid lower = numbered_grid(60, 60, 162);
    auto tileset = make_tileset();
    Gtk::OffscreenWindow window;
    Gtk::ScrolledWindow scroll;
    Gtk::Viewport viewport{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
    TilePaletteDrawingArea palette;
    TestProject project;
    project.write_basics();
    project.write_maptree({{1, "Map", 1}});
    Map map("Map");
    map.set_size(60, 60);
    map.set_lower_layer(lower);
    project.write_map(1, map);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    MapSession session{document};
    ASSERT_TRUE(session.show(1));
    MapDrawingArea canvas{scroll, palette, session};
    viewport.add(canvas);
    scroll.add(viewport);
    window.add(scroll);
    scroll.set_size_request(320, 240);
    window.show_all();
    canvas.set_tileset(tileset);
    canvas.show_map();
    canvas.enable_draw();
    settle_on_screen();
    for (int step = 1; step <= 6; ++step) {
        scroll.get_hadjustment()->set_value(step * 37);
        scroll.get_vadjustment()->set_value(step * 23);
        settle_on_screen();
        int ox = 0, oy = 0;
        canvas.translate_coordinates(window, 0, 0, ox, oy);
        auto shot = window.get_pixbuf();
        for (int y = 0; y < 220; y += 5) {
            for (int x = 0; x < 300; x += 5) {
                Rgba expected =
                    tile_colour(*tileset, LAYER_TYPE_LOWER, lower.at((x - ox) / 32, (y - oy) / 32));
                const guint8* p =
                    shot->get_pixels() + y * shot->get_rowstride() + x * shot->get_n_channels();
                ASSERT_EQ((Rgba{p[0], p[1], p[2], 255}), expected)
                    << "step " << step << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
