/*
 * Tests a renderer that keeps one surface per tile layer and renders again only what a call makes
 * necessary. The reference is a second, simple path that draws each visible cell alone; after a
 * scroll, a change of cells, a new zoom or a new map, the renderer's surfaces have to equal it
 * pixel for pixel. The fixture holds two grids and a preview and hands them over as one cell view.
 * The order is tileset and map size, then the zoom, which readies the surfaces, then rendering,
 * then redrawing of changed cells. Painted blocks are written into the grids by the tests
 * themselves.
 */
#include "render/map_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/autotile.h"
#include "render/lower_cell.h"
#include "render/painting.h"
#include "render/tile_drawing.h"
#include "render_test_support.h"
#include "row_names.h"

using namespace render_test;

namespace {

constexpr Scale ALL_SCALES[] = {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8};

// Ids that cover every kind of cell: empty, the first and last tile, autotile corners, the
// plain parts, and ids that name no tile.
TileGrid make_layer(int width, int height, int seed, int last_id) {
    TileGrid grid(height, width);
    for (int i = 0; i < static_cast<int>(grid.size()); ++i) {
        // 7 and 23 share no factor, so k takes all 23 values in each run of 23 cells and the
        // special ids come up in a small grid too. With seed 3 and last_id 162, cell 0 has k = 3
        // and id 4, cell 3 has k = 1 and id -5, cell 13 has k = 2 and id 163, and cell 16 has k =
        // 0 and is empty.
        const int k = (i * 7 + seed) % 23;
        grid.cells[i] = k == 0   ? 0
                        : k == 1 ? -5
                        : k == 2 ? last_id + 1
                                 : (i * 13 + seed) % last_id + 1;
    }
    return grid;
}

// The layers as drawing each cell alone makes them (a lower cell with draw_lower_cell, an upper
// one as a freshly cut tile): the reference the renderer's output must match pixel for pixel.
struct Reference {
    Cairo::RefPtr<Cairo::ImageSurface> lower, upper;
};

Reference render_cell_by_cell(const Tileset& tileset, const TileGrid& lower, const TileGrid& upper,
                              const Rect& visible, Scale scale) {
    const int size = cell_size(scale);
    Reference ref{Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, visible.width * size,
                                              visible.height * size),
                  Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, visible.width * size,
                                              visible.height * size)};
    for (int r = 0; r < visible.height; ++r)
        for (int c = 0; c < visible.width; ++c) {
            // Two positions per cell: x and y are in the map, c and r in the surface. The
            // neighbours are looked up in the whole map, so an autotile at the edge of the view is
            // drawn with regard to cells that are out of view.
            const int x = visible.x + c, y = visible.y + r;
            // Positions are given as 16 units per cell at each zoom, and the scale argument turns
            // them into pixels: at full size, column 1 is passed as 16 and lands at pixel 32.
            draw_lower_cell(tileset, lower.at(x, y), autotile::neighbours(lower, x, y), ref.lower,
                            16 * c, 16 * r, scale);
            const int id = upper.at(x, y);
            // An empty cell is cleared explicitly. Ids that name no tile go through get_tile like
            // real ones, so the renderer has to show them as the tileset does.
            if (id == 0)
                clear_tile(ref.upper, 16 * c, 16 * r, scale);
            else
                draw_tile(tileset.get_tile(id, LAYER_TYPE_UPPER), ref.upper, 16 * c, 16 * r, scale);
        }
    return ref;
}

::testing::AssertionResult same_pixels(const Cairo::RefPtr<Cairo::ImageSurface>& got,
                                       const Cairo::RefPtr<Cairo::ImageSurface>& want) {
    // The renderer has no surface before a zoom is set or after clearing, so a missing one is a
    // failed comparison here and not a crash.
    if (!got) return ::testing::AssertionFailure() << "no surface";
    if (got->get_width() != want->get_width() || got->get_height() != want->get_height() ||
        got->get_format() != want->get_format())
        return ::testing::AssertionFailure()
               << got->get_width() << " x " << got->get_height() << " format " << got->get_format()
               << ", want " << want->get_width() << " x " << want->get_height() << " format "
               << want->get_format();
    for (int y = 0; y < want->get_height(); ++y)
        for (int x = 0; x < want->get_width(); ++x)
            if (pixel(got, x, y) != pixel(want, x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << pixel(got, x, y)
                       << ", want " << pixel(want, x, y);
    return ::testing::AssertionSuccess();
}

// gtest builds a new fixture for each test, so changes to the grids, the preview or the tileset do
// not carry over. The zoom is not set here: until a test calls set_scale there are no surfaces.
class MapRendererTest : public ::testing::Test {
  protected:
    static constexpr int W = 20, H = 15;
    void SetUp() override {
        tileset_ = std::make_shared<Tileset>(make_image());
        lower_ = make_layer(W, H, 3, 162);
        upper_ = make_layer(W, H, 11, 144);
        renderer_.set_tileset(tileset_);
        renderer_.set_map_size(W, H);
    }
    // The record's cells with the preview over them, as the session hands them to a view.
    MapCellView view() const { return MapCellView(lower_, upper_, &preview_); }
    // A layer as the view shows it.
    TileGrid shown(LayerType layer) const {
        // Read through the view and not from the grid, so a preview is part of the reference as
        // well.
        TileGrid grid(H, W);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) grid.at(x, y) = view().at(layer, x, y);
        return grid;
    }
    bool render(const Rect& visible) { return renderer_.render(visible, view()); }
    ::testing::AssertionResult matches_reference(const Rect& visible, Scale scale) {
        const Reference ref = render_cell_by_cell(*tileset_, shown(LAYER_TYPE_LOWER),
                                                  shown(LAYER_TYPE_UPPER), visible, scale);
        auto lower = same_pixels(renderer_.get_layer_surface(LAYER_TYPE_LOWER), ref.lower);
        if (!lower) return lower << " on the lower layer";
        auto upper = same_pixels(renderer_.get_layer_surface(LAYER_TYPE_UPPER), ref.upper);
        if (!upper) return upper << " on the upper layer";
        return ::testing::AssertionSuccess();
    }
    std::shared_ptr<Tileset> tileset_;
    TileGrid lower_, upper_;
    CellPreview preview_;
    MapRenderer renderer_;
};

TEST_F(MapRendererTest, WholeMapMatchesTileByTileCopiesAtEveryZoom) {
    for (Scale scale : ALL_SCALES) {
        const Rect all{0, 0, W, H};
        // Setting the zoom forgets the visible rectangle, so the render that follows starts from
        // nothing, even for a view of the same cells.
        renderer_.set_scale(scale, all);
        EXPECT_EQ(renderer_.last_visible_rect(), Rect{});
        EXPECT_TRUE(render(all));
        EXPECT_EQ(renderer_.last_visible_rect(), all);
        EXPECT_EQ(renderer_.get_layer_surface(LAYER_TYPE_LOWER)->get_width(), W * cell_size(scale));
        EXPECT_TRUE(matches_reference(all, scale)) << scale_nick(scale);
        EXPECT_FALSE(render(all)) << "an unchanged view renders nothing";
    }
}

TEST_F(MapRendererTest, CellsShowTheirTilesAtTheZoomsCellSize) {
    TileGrid lower(H, W), upper(H, W);
    lower.at(1, 0) = 19;   // image tile (12, 0)
    lower.at(0, 1) = 162;  // image tile (23, 7)
    upper.at(1, 0) = 49;   // image tile (24, 0)
    lower_ = lower;
    upper_ = upper;
    for (Scale scale : ALL_SCALES) {
        const int s = cell_size(scale);
        renderer_.set_scale(scale, Rect{0, 0, W, H});
        render(Rect{0, 0, W, H});
        auto low = renderer_.get_layer_surface(LAYER_TYPE_LOWER);
        auto up = renderer_.get_layer_surface(LAYER_TYPE_UPPER);
        EXPECT_EQ(low->get_format(), Cairo::FORMAT_RGB24);
        EXPECT_EQ(up->get_format(), Cairo::FORMAT_ARGB32);
        EXPECT_TRUE(shows_tile(low, s, 0, s, 12, 0)) << s;
        EXPECT_TRUE(shows_tile(low, 0, s, s, 23, 7)) << s;
        EXPECT_TRUE(shows_tile(up, s, 0, s, 24, 0)) << s;
        // Empty cells: black below, transparent above.
        EXPECT_TRUE(is_uniform(low, 0, 0, s, s, argb(255, 0, 0, 0))) << s;
        EXPECT_TRUE(is_uniform(up, 0, 0, s, s, 0)) << s;
    }
}

struct VisibleCase {
    const char* what;
    // Scroll offset x and y, then the page's width and height, then the canvas's, all in pixels.
    ViewportGeometry view;
    int tile_size;
    Rect expected;
};

class VisibleRect : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleRect, CoversTheCellsThePageShows) {
    const VisibleCase& c = GetParam();
    // The first cell is the offset divided by the cell size, rounded down, and the end is offset
    // plus page, rounded up. Scrolled to the end, 340 / 32 gives column 10 and 640 / 32 gives 20,
    // so 10 columns; 280 / 32 gives row 8 and 480 / 32 gives 15, so 7 rows.
    EXPECT_EQ(MapRenderer::visible_rect(20, 15, c.tile_size, c.view), c.expected) << c.what;
}

// The edge cases fix the result where the numbers are of little use: an offset past the map gives
// its last cell, a page of no size still gives one cell, and a cell size of 0 gives the whole map.
// The canvas size does not limit the result, so the 80 × 60 left from a smaller zoom still gives
// 10 × 7 cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleRect,
    ::testing::Values(
        VisibleCase{"page at the origin", {0, 0, 300, 200, 640, 480}, 32, {0, 0, 10, 7}},
        VisibleCase{"scrolled right 64", {64, 0, 300, 200, 640, 480}, 32, {2, 0, 10, 7}},
        VisibleCase{"scrolled to the end", {340, 280, 300, 200, 640, 480}, 32, {10, 8, 10, 7}},
        VisibleCase{"page larger than the canvas", {0, 0, 1000, 800, 640, 480}, 32, {0, 0, 20, 15}},
        VisibleCase{"narrower only", {0, 0, 300, 800, 640, 480}, 32, {0, 0, 10, 15}},
        VisibleCase{"stale allocation after zoom-in", {0, 0, 300, 200, 80, 60}, 32, {0, 0, 10, 7}},
        VisibleCase{"value past the map", {5000, 5000, 300, 200, 640, 480}, 32, {19, 14, 1, 1}},
        VisibleCase{"no page yet", {0, 0, 0, 0, 0, 0}, 32, {0, 0, 1, 1}},
        VisibleCase{"no cell size", {0, 0, 300, 200, 640, 480}, 0, {0, 0, 20, 15}}),
    [](const auto& info) { return words_name(info.param.what); });

TEST_F(MapRendererTest, SurfacesCoverTheVisibleCells) {
    const ViewportGeometry view{0, 0, 300, 200, 640, 480};
    renderer_.set_scale(SCALE_1_1, view);
    const Rect visible = renderer_.visible_rect(view);
    EXPECT_EQ(visible, (Rect{0, 0, 10, 7}));
    render(visible);
    // Ten cells of 32 pixels make 320 and seven make 224: the surfaces are rounded up to whole
    // cells and so are larger than the 300 × 200 page.
    EXPECT_EQ(renderer_.get_layer_surface(LAYER_TYPE_LOWER)->get_width(), 320);
    EXPECT_EQ(renderer_.get_layer_surface(LAYER_TYPE_LOWER)->get_height(), 224);
    EXPECT_EQ(renderer_.get_layer_surface(LAYER_TYPE_UPPER)->get_width(), 320);
    EXPECT_FALSE(renderer_.get_layer_surface(LAYER_TYPE_EVENT));
}

// Every move of the view must leave the surfaces exactly as a fresh render of the new view,
// while rendering only what came into view.
struct ScrollCase {
    const char* what;
    Rect from, to;
};

// WithParamInterface and not TestWithParam, because the fixture already brings in gtest's Test,
// which must not be a base twice.
class Scrolling : public MapRendererTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scrolling, LeavesWhatAFreshRenderWould) {
    const ScrollCase& c = GetParam();
    for (Scale scale : ALL_SCALES) {
        renderer_.set_scale(scale, c.from);
        render(c.from);
        // Must be true for the shrinking moves as well, though they bring no new cell into view: a
        // changed rectangle counts as a render.
        ASSERT_TRUE(render(c.to));
        EXPECT_EQ(renderer_.last_visible_rect(), c.to);
        EXPECT_TRUE(matches_reference(c.to, scale)) << c.what << " at " << scale_nick(scale);
        // Goes over the whole map, so that cells which left the view are checked to count as no
        // longer drawn.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(renderer_.is_drawn(x, y), c.to.contains(Point{x, y}))
                    << c.what << ": cell " << x << ", " << y;
    }
}

// The moves differ in what can be kept. "up and left" keeps columns 6 to 12 and rows 6 to 10,
// while "jump away" leaves a view ending at column 7 for one starting at column 11, so nothing
// carries over.
INSTANTIATE_TEST_SUITE_P(
    Moves, Scrolling,
    ::testing::Values(ScrollCase{"right by two", {0, 0, 10, 7}, {2, 0, 10, 7}},
                      ScrollCase{"left by one", {5, 3, 10, 7}, {4, 3, 10, 7}},
                      ScrollCase{"down by three", {0, 0, 10, 7}, {0, 3, 10, 7}},
                      ScrollCase{"up and left", {6, 6, 10, 7}, {3, 4, 10, 7}},
                      ScrollCase{"down and right", {1, 1, 10, 7}, {4, 5, 10, 7}},
                      ScrollCase{"jump away", {0, 0, 8, 6}, {11, 8, 8, 6}},
                      ScrollCase{"window grows", {2, 2, 6, 4}, {1, 2, 12, 9}},
                      ScrollCase{"window shrinks", {1, 1, 12, 9}, {3, 2, 5, 5}},
                      ScrollCase{"whole map to a part", {0, 0, 20, 15}, {4, 4, 10, 7}}),
    [](const auto& info) { return words_name(info.param.what); });

TEST_F(MapRendererTest, ScrollRendersOnlyTheExposedStrip) {
    renderer_.set_scale(SCALE_1_1, Rect{0, 0, 10, 7});
    render(Rect{0, 0, 10, 7});
    // A marked pixel in a cell that stays in view must move with it, not be rendered again.
    auto lower = renderer_.get_layer_surface(LAYER_TYPE_LOWER);
    // The pixel is in map cell (5, 2). After the view moves two columns right, that cell stands in
    // surface column 3 of the same row. A renderer that drew it afresh would still pass the pixel
    // comparisons; this mark is what tells the difference.
    set_pixel(lower, 5 * 32 + 3, 2 * 32 + 3, argb(255, 1, 2, 3));
    render(Rect{2, 0, 10, 7});
    EXPECT_EQ(pixel(renderer_.get_layer_surface(LAYER_TYPE_LOWER), 3 * 32 + 3, 2 * 32 + 3),
              argb(255, 1, 2, 3));
    EXPECT_FALSE(renderer_.is_drawn(1, 3));
    EXPECT_TRUE(renderer_.is_drawn(11, 6));
}

TEST_F(MapRendererTest, ViewKeepsTheLayersApart) {
    EXPECT_EQ(renderer_.width(), W);
    EXPECT_EQ(renderer_.height(), H);
    EXPECT_EQ(shown(LAYER_TYPE_LOWER), lower_);
    EXPECT_EQ(shown(LAYER_TYPE_UPPER), upper_);
    EXPECT_EQ(view().at(LAYER_TYPE_EVENT, 1, 1), 0);
    EXPECT_EQ(view().at(LAYER_TYPE_LOWER, W, 0), 0);
}

TEST_F(MapRendererTest, CellsOfAnotherSizeAreNeverDrawn) {
    renderer_.set_scale(SCALE_1_4, Rect{0, 0, W, H});
    TileGrid small(2, 3, 7);
    // The render reports true, as the view did change, yet the cells checked below are not marked
    // drawn: an upper grid of another size than the map keeps the lower cells out as well.
    EXPECT_TRUE(renderer_.render(Rect{0, 0, W, H}, MapCellView(lower_, small)));
    EXPECT_FALSE(renderer_.is_drawn(0, 0));
    EXPECT_FALSE(renderer_.is_drawn(W - 1, H - 1));
    // The map image fits such an upper layer to the map instead (see map_image_test).
    renderer_.set_map_size(W, H);
    renderer_.set_scale(SCALE_1_4, Rect{0, 0, W, H});
    render(Rect{0, 0, W, H});
    EXPECT_TRUE(matches_reference(Rect{0, 0, W, H}, SCALE_1_4));
}

TEST_F(MapRendererTest, AnotherMapOfTheSameSizeRendersTheWholeViewAgain) {
    renderer_.set_scale(SCALE_1_4, Rect{0, 0, 10, 7});
    render(Rect{0, 0, 10, 7});
    std::swap(lower_, upper_);  // same size, other tiles, same zoom
    // The visible rectangle has to be forgotten although the size is the same. Kept, it would make
    // the next render look unchanged and leave the old map's tiles on the surfaces.
    renderer_.set_map_size(W, H);
    EXPECT_EQ(renderer_.last_visible_rect(), Rect{});
    render(Rect{0, 0, 10, 7});
    EXPECT_TRUE(matches_reference(Rect{0, 0, 10, 7}, SCALE_1_4));
}

// Taken away and shown again (another map, another zoom), the view gets the surfaces put aside
// when they are of its size, and not a pixel of what they showed before remains.
TEST_F(MapRendererTest, SurfacesPutAsideServeTheNextViewOfTheirSize) {
    const Rect view{0, 0, 10, 6};
    renderer_.set_scale(SCALE_1_2, view);
    render(view);
    const auto* before = renderer_.get_layer_surface(LAYER_TYPE_LOWER)->cobj();
    renderer_.clear_surfaces();
    EXPECT_FALSE(renderer_.get_layer_surface(LAYER_TYPE_LOWER));
    // The layers trade their cells so that old pixels left on a reused surface would show against
    // the reference.
    std::swap(lower_, upper_);
    renderer_.set_map_size(W, H);
    renderer_.set_scale(SCALE_1_2, view);
    EXPECT_EQ(renderer_.get_layer_surface(LAYER_TYPE_LOWER)->cobj(), before);
    render(view);
    EXPECT_TRUE(matches_reference(view, SCALE_1_2));
    // Half the cells at twice the size: the same pixels, put aside by the change of zoom.
    renderer_.set_scale(SCALE_1_1, Rect{0, 0, 5, 3});
    EXPECT_EQ(renderer_.get_layer_surface(LAYER_TYPE_LOWER)->cobj(), before);
    render(Rect{0, 0, 5, 3});
    EXPECT_TRUE(matches_reference(Rect{0, 0, 5, 3}, SCALE_1_1));
    // Let go of, the next view makes its own.
    renderer_.clear_surfaces();
    renderer_.release_caches();
    // Only pixels are checked after the release, since a new surface may happen to get the old
    // address.
    renderer_.set_scale(SCALE_1_2, view);
    render(view);
    EXPECT_TRUE(matches_reference(view, SCALE_1_2));
}

// A change of one layer's cells renders that layer again; the other keeps what it shows.
TEST_F(MapRendererTest, AChangeOfOneLayerShowsOnBothSurfaces) {
    for (Scale scale : ALL_SCALES) {
        SCOPED_TRACE(scale_nick(scale));
        const Rect all{0, 0, W, H};
        renderer_.set_scale(scale, all);
        render(all);
        for (LayerType layer : {LAYER_TYPE_UPPER, LAYER_TYPE_LOWER}) {
            TileGrid& grid = layer == LAYER_TYPE_LOWER ? lower_ : upper_;
            // Each id changes and still names a tile of either sheet: 0 becomes 20, 150 becomes
            // 70, -5 becomes 15, and the result is at most 119.
            for (int y = 3; y < 6; ++y)
                for (int x = 4; x < 8; ++x) grid.at(x, y) = grid.at(x, y) % 100 + 20;
            renderer_.redraw_cells(Rect{4, 3, 4, 3}, layer, view());
            // Compares the whole view and both layers, so a lower cell beside the block whose look
            // depends on a changed neighbour has to be right too.
            EXPECT_TRUE(matches_reference(all, scale)) << layer;
        }
    }
}

TEST_F(MapRendererTest, ChangedCellsAreRenderedAgainWhereAsked) {
    renderer_.set_scale(SCALE_1_2, Rect{3, 2, 10, 7});
    render(Rect{3, 2, 10, 7});
    lower_.at(4, 3) = 115;
    lower_.at(0, 0) = 20;  // not in view: rendered when it comes into view
    renderer_.redraw_cells(Rect{0, 0, 5, 4}, view());
    EXPECT_TRUE(shows_tile(renderer_.get_layer_surface(LAYER_TYPE_LOWER), 16, 16, 16, 18, 0));
    EXPECT_TRUE(matches_reference(Rect{3, 2, 10, 7}, SCALE_1_2));
    render(Rect{0, 0, 10, 7});
    EXPECT_TRUE(matches_reference(Rect{0, 0, 10, 7}, SCALE_1_2));

    // Cells of another size, or a rectangle off the view, change no pixel.
    const int32_t before = lower_.at(1, 1);
    // The cell must really differ, or a wrong redraw would go unnoticed. It is put back before the
    // comparison, which then shows whether either call drew it.
    lower_.at(1, 1) = before == 3 ? 4 : 3;
    renderer_.redraw_cells(Rect{0, 0, 10, 7}, MapCellView(lower_, TileGrid(3, 3)));
    renderer_.redraw_cells(Rect{15, 10, 5, 5}, view());
    lower_.at(1, 1) = before;
    EXPECT_TRUE(matches_reference(Rect{0, 0, 10, 7}, SCALE_1_2));
}

TEST_F(MapRendererTest, ClearedTilesetRendersEmptyCells) {
    renderer_.set_scale(SCALE_1_1, Rect{0, 0, 4, 4});
    render(Rect{0, 0, 4, 4});
    tileset_->clear();
    // The zoom is set again because the rectangle stays the same: without that, the render below
    // would find the view unchanged and leave the old tiles in place.
    renderer_.set_scale(SCALE_1_1, Rect{0, 0, 4, 4});
    render(Rect{0, 0, 4, 4});
    EXPECT_TRUE(is_uniform(renderer_.get_layer_surface(LAYER_TYPE_LOWER), 0, 0, 128, 128,
                           argb(255, 0, 0, 0)));
    EXPECT_TRUE(is_uniform(renderer_.get_layer_surface(LAYER_TYPE_UPPER), 0, 0, 128, 128, 0));
}

TEST_F(MapRendererTest, NothingIsRenderedWithoutZoomOrCells) {
    EXPECT_FALSE(render(Rect{0, 0, W, H}));
    EXPECT_FALSE(renderer_.get_layer_surface(LAYER_TYPE_LOWER));
    renderer_.set_scale(SCALE_1_2, Rect{0, 0, W, H});
    renderer_.render(Rect{0, 0, W, H}, MapCellView());  // no map shown: no cells to read
    EXPECT_FALSE(renderer_.is_drawn(0, 0));
    renderer_.clear_surfaces();
    EXPECT_FALSE(renderer_.get_layer_surface(LAYER_TYPE_UPPER));
    EXPECT_FALSE(render(Rect{1, 1, 3, 3}));
}

class PaintingTest : public MapRendererTest {};

TEST_F(PaintingTest, BlockIsMadeAtTheCanvasCellSize) {
    const struct {
        Scale scale;
        int width, height;
    } cases[] = {{SCALE_1_1, 64, 96}, {SCALE_1_2, 32, 48}, {SCALE_1_4, 16, 24}, {SCALE_1_8, 8, 12}};
    for (const auto& c : cases) {
        // Sheet cells (0, 3) to (1, 5) of the lower sheet: image tiles (12, 0) to (13, 2).
        const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{0, 3, 2, 3}, c.scale);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.surface->get_width(), c.width);
        EXPECT_EQ(p.surface->get_height(), c.height);
        EXPECT_EQ(p.tile_size, c.width / 2);
        EXPECT_TRUE(shows_tile(p.surface, p.tile_size, 2 * p.tile_size, p.tile_size, 13, 2));
        // The sheet has six columns, so an id is 6 × row + column + 1: cell (0, 3) is 19 and cell
        // (1, 5) is 32, stored row by row.
        EXPECT_EQ(p.tiles.cells, (std::vector<int32_t>{19, 20, 25, 26, 31, 32}));
    }
}

TEST_F(PaintingTest, SignedSelectionPaintsTheNormalisedBlock) {
    // A negative width runs left from the starting cell and includes it: x = 4 with width -2
    // covers columns 4 and 3, stored from left to right. With rows 2 and 3 the ids go from 2 × 6 +
    // 3 + 1 = 16 to 3 × 6 + 4 + 1 = 23.
    const Painting p = make_painting(*tileset_, LAYER_TYPE_UPPER, Rect{4, 2, -2, 2}, SCALE_1_2);
    EXPECT_EQ(p.tiles.rows, 2);
    EXPECT_EQ(p.tiles.cells, (std::vector<int32_t>{16, 17, 22, 23}));
    // Upper id 16 is sheet cell (3, 2): image tile (21, 10).
    EXPECT_TRUE(shows_tile(p.surface, 0, 0, 16, 21, 10));
}

TEST_F(PaintingTest, SelectionIsCutToTheSheet) {
    // Columns 4 to 7 and rows 25 to 28 are asked for; the lower sheet ends at column 5 and row 26,
    // whose id is 26 × 6 + 5 + 1 = 162.
    const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{4, 25, 4, 4}, SCALE_1_1);
    EXPECT_EQ(p.tiles.columns, 2);
    EXPECT_EQ(p.tiles.rows, 2);
    EXPECT_EQ(p.tiles.cells, (std::vector<int32_t>{155, 156, 161, 162}));
    EXPECT_TRUE(make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{6, 0, 2, 2}, SCALE_1_1).empty());
    EXPECT_TRUE(make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{-3, 0, 2, 2}, SCALE_1_1).empty());
    tileset_->clear();
    EXPECT_TRUE(make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{0, 0, 1, 1}, SCALE_1_1).empty());
}

// Writes `ids` into `grid` with their top-left cell at (x, y), cells past the grid dropped, as
// the document writes a block; returns the cells written.
Rect write_block(TileGrid& grid, int x, int y, const TileGrid& ids) {
    const Rect area =
        Rect{x, y, ids.columns, ids.rows}.intersect(Rect{0, 0, grid.columns, grid.rows});
    // Where the grid cuts the block on the left or top, reading starts further inside it: for x =
    // -1 area.x is 0, so area.x - x = 1 skips the first column.
    for (int r = 0; r < area.height; ++r)
        for (int c = 0; c < area.width; ++c)
            grid.at(area.x + c, area.y + r) = ids.at(area.x - x + c, area.y - y + r);
    return area;
}

TEST_F(PaintingTest, AWrittenBlockGetsItsPixels) {
    renderer_.set_scale(SCALE_1_1, Rect{4, 2, 10, 7});
    render(Rect{4, 2, 10, 7});
    const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{4, 3, -2, 2}, SCALE_1_1);
    const TileGrid upper_before = upper_;
    const Rect area = write_block(lower_, 10, 5, p.tiles);
    renderer_.redraw_cells(area, view());

    EXPECT_EQ(area, (Rect{10, 5, 2, 2}));
    EXPECT_EQ(upper_, upper_before);
    EXPECT_EQ(p.tiles.cells, (std::vector<int32_t>{22, 23, 28, 29}));
    // Lower id 22 is image tile (15, 0), at surface cell (6, 3).
    EXPECT_TRUE(
        shows_tile(renderer_.get_layer_surface(LAYER_TYPE_LOWER), 6 * 32, 3 * 32, 32, 15, 0));
    EXPECT_TRUE(matches_reference(Rect{4, 2, 10, 7}, SCALE_1_1));
    EXPECT_TRUE(renderer_.is_drawn(10, 5));
}

TEST_F(PaintingTest, WritingTheOldCellsBackUndoesThePainting) {
    renderer_.set_scale(SCALE_1_2, Rect{2, 2, 8, 8});
    render(Rect{2, 2, 8, 8});
    const TileGrid original = upper_;
    const Painting p = make_painting(*tileset_, LAYER_TYPE_UPPER, Rect{0, 0, 6, 6}, SCALE_1_2);
    // The block covers columns 7 to 12 and rows 1 to 6 and the view covers 2 to 9 both ways, so
    // only columns 7 to 9 and rows 2 to 6 are in sight.
    const Rect area = write_block(upper_, 7, 1, p.tiles);
    ASSERT_EQ(area, (Rect{7, 1, 6, 6}));
    renderer_.redraw_cells(area, view());
    EXPECT_TRUE(matches_reference(Rect{2, 2, 8, 8}, SCALE_1_2));
    upper_ = original;
    renderer_.redraw_cells(area, view());
    EXPECT_TRUE(matches_reference(Rect{2, 2, 8, 8}, SCALE_1_2));
}

TEST_F(PaintingTest, CellsOutsideTheMapAreNeverTouched) {
    renderer_.set_scale(SCALE_1_2, Rect{0, 0, W, H});
    render(Rect{0, 0, W, H});
    const Painting p = make_painting(*tileset_, LAYER_TYPE_UPPER, Rect{0, 0, 3, 3}, SCALE_1_2);
    const Rect area = write_block(upper_, W - 1, H - 2, p.tiles);
    EXPECT_EQ(area, (Rect{W - 1, H - 2, 1, 2}));
    // A rectangle reaching past the map renders only the map's cells.
    renderer_.redraw_cells(Rect{W - 1, H - 2, 3, 3}, view());
    EXPECT_TRUE(matches_reference(Rect{0, 0, W, H}, SCALE_1_2));
    renderer_.redraw_cells(Rect{W, 0, 3, 3}, view());
    EXPECT_TRUE(matches_reference(Rect{0, 0, W, H}, SCALE_1_2));
}

TEST_F(PaintingTest, PreviewShowsInPlaceOfTheRecordsCellsAndOnlyChangedCellsAreRendered) {
    renderer_.set_scale(SCALE_1_1, Rect{0, 0, 10, 7});
    render(Rect{0, 0, 10, 7});
    const TileGrid record = lower_;
    preview_ =
        CellPreview{CellPreview::CELLS, LAYER_TYPE_LOWER, CellBlock{2, 1, TileGrid(2, 3, 7)}};
    // A marked pixel outside the rendered cells stays: nothing else is rendered again.
    auto lower = renderer_.get_layer_surface(LAYER_TYPE_LOWER);
    set_pixel(lower, 8 * 32 + 3, 5 * 32 + 3, argb(255, 1, 2, 3));
    renderer_.redraw_cells(preview_.area(), view());
    EXPECT_EQ(pixel(lower, 8 * 32 + 3, 5 * 32 + 3), argb(255, 1, 2, 3));
    // The mark is painted over with the pixel to its right so that the whole view can be compared.
    // Both had the same colour because cell (8, 5) is empty: its index is 5 × 20 + 8 = 108, and
    // (108 × 7 + 3) % 23 = 0 in make_layer.
    set_pixel(lower, 8 * 32 + 3, 5 * 32 + 3, pixel(lower, 8 * 32 + 4, 5 * 32 + 3));
    EXPECT_EQ(shown(LAYER_TYPE_LOWER).at(3, 2), 7);
    EXPECT_EQ(lower_, record) << "the record keeps its cells";
    EXPECT_TRUE(matches_reference(Rect{0, 0, 10, 7}, SCALE_1_1));
    // Scrolling keeps showing the preview; dropping it shows the record again.
    render(Rect{1, 0, 9, 7});
    EXPECT_TRUE(matches_reference(Rect{1, 0, 9, 7}, SCALE_1_1));
    // Taken before the preview is dropped, because an empty preview no longer tells which cells
    // have to be drawn again.
    const Rect area = preview_.area();
    preview_ = CellPreview{};
    renderer_.redraw_cells(area, view());
    EXPECT_TRUE(matches_reference(Rect{1, 0, 9, 7}, SCALE_1_1));
}

TEST_F(PaintingTest, FloatingOrEventLayerPreviewsChangeNoCell) {
    renderer_.set_scale(SCALE_1_1, Rect{0, 0, 10, 7});
    render(Rect{0, 0, 10, 7});
    // The first preview has a kind other than CELLS, the second a layer without tiles. Each
    // carries id 9 for cell (1, 1), and the view must still give the record's cells.
    for (const CellPreview& preview :
         {CellPreview{CellPreview::STAMP, LAYER_TYPE_LOWER, CellBlock{1, 1, TileGrid(1, 1, 9)}},
          CellPreview{CellPreview::CELLS, LAYER_TYPE_EVENT, CellBlock{1, 1, TileGrid(1, 1, 9)}}}) {
        preview_ = preview;
        renderer_.redraw_cells(Rect{0, 0, 10, 7}, view());
        EXPECT_EQ(shown(LAYER_TYPE_LOWER), lower_);
        EXPECT_EQ(shown(LAYER_TYPE_UPPER), upper_);
        EXPECT_TRUE(matches_reference(Rect{0, 0, 10, 7}, SCALE_1_1));
    }
}

TEST_F(PaintingTest, CellsOutOfViewAreRenderedWhenTheyComeIntoView) {
    renderer_.set_scale(SCALE_1_4, Rect{0, 0, 5, 5});
    render(Rect{0, 0, 5, 5});
    const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{1, 4, 2, 2}, SCALE_1_4);
    // The 2 × 2 block at (4, 4) has one cell in the view of columns and rows 0 to 4. The other
    // three must be neither drawn now nor lost: they appear when the view moves to start at (3,
    // 3).
    renderer_.redraw_cells(write_block(lower_, 4, 4, p.tiles), view());
    EXPECT_FALSE(renderer_.is_drawn(5, 5));
    render(Rect{3, 3, 5, 5});
    EXPECT_TRUE(matches_reference(Rect{3, 3, 5, 5}, SCALE_1_4));
}

}  // namespace
