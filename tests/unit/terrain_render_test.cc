#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>

#include "render/map_image.h"
#include "render/map_renderer.h"
#include "render/painting.h"
#include "render/sheet_cache.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "render_test_support.h"
#include "row_names.h"
#include "temp_dir.h"
#include "terrain_fixture.h"

using namespace terrain_fixture;

namespace {

// Every pixel of every quarter of every cell of `map` on `surface` (whose pixel (0, 0) is the
// map's top-left corner) at `size` pixels per cell shows the quarter the rule picks.
::testing::AssertionResult shows_terrain(const Cairo::RefPtr<Cairo::ImageSurface>& surface,
                                         const TileGrid& map, int size) {
    const int half = size / 2;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.columns; ++x)
            for (int q = 0; q < 4; ++q) {
                const uint32_t want = expected_colour(map, x, y, q);
                const int px = x * size + q % 2 * half, py = y * size + q / 2 * half;
                if (auto uniform = render_test::is_uniform(surface, px, py, half, half, want);
                    !uniform)
                    return uniform << " in quarter " << q << " of cell (" << x << ", " << y
                                   << ") holding " << map.at(x, y);
            }
    return ::testing::AssertionSuccess();
}

class TerrainRender : public ::testing::TestWithParam<Scale> {
  protected:
    void SetUp() override {
        tileset_ = std::make_shared<Tileset>(make_quarter_image());
        map_ = mixed_map();
        renderer_.set_tileset(tileset_);
        renderer_.set_map_size(map_.columns, map_.rows);
    }
    Rect whole() const { return Rect{0, 0, map_.columns, map_.rows}; }
    MapCellView view() const { return MapCellView(map_, empty_); }
    std::shared_ptr<Tileset> tileset_;
    TileGrid map_;
    TileGrid empty_ = TileGrid(mixed_map().rows, mixed_map().columns);
    MapRenderer renderer_;
};

TEST_P(TerrainRender, EveryQuarterOfTheLayerSurfaceComesFromItsBlock) {
    renderer_.set_scale(GetParam(), whole());
    renderer_.render(whole(), view());
    EXPECT_TRUE(
        shows_terrain(renderer_.get_layer_surface(LAYER_TYPE_LOWER), map_, cell_size(GetParam())));
}

TEST_P(TerrainRender, EveryQuarterOfTheMapImageComesFromItsBlock) {
    for (map_image::Layers layers : {map_image::Layers::LOWER, map_image::Layers::BOTH}) {
        auto image = map_image::render(map_, TileGrid(map_.rows, map_.columns), tileset_,
                                       GetParam(), layers);
        EXPECT_TRUE(shows_terrain(image, map_, cell_size(GetParam())));
    }
}

TEST_P(TerrainRender, ThePngWrittenInBandsJoinsTerrainAcrossTheBands) {
    // One row of cells per band: every cell's neighbours above and below lie in other bands.
    TempDir dir("orv-terrain-XXXXXX");
    const std::string file = dir.file("map.png");
    const int size = cell_size(GetParam());
    for (map_image::Layers layers : {map_image::Layers::LOWER, map_image::Layers::GAME}) {
        map_image::write_png_in_bands(map_, TileGrid(map_.rows, map_.columns), tileset_, GetParam(),
                                      layers, file, {},
                                      static_cast<long long>(map_.columns) * size * size);
        EXPECT_TRUE(shows_terrain(Cairo::ImageSurface::create_from_png(file), map_, size));
    }
}

TEST_P(TerrainRender, WritingACellDrawsItsNeighboursJoinedToIt) {
    renderer_.set_scale(GetParam(), whole());
    renderer_.render(whole(), view());
    // Cell (2, 3) becomes the ring's terrain, closing it; then back.
    for (int id : {9, 7}) {
        map_.at(2, 3) = id;
        renderer_.redraw_cells(Rect{2, 3, 1, 1}, view());
        EXPECT_TRUE(shows_terrain(renderer_.get_layer_surface(LAYER_TYPE_LOWER), map_,
                                  cell_size(GetParam())))
            << id;
    }
}

// A tool's preview of terrain joins the record's terrain around it, and the record's cells
// around the preview take their look from it, as they will once it is written.
TEST_P(TerrainRender, APreviewJoinsTheTerrainAroundIt) {
    renderer_.set_scale(GetParam(), whole());
    renderer_.render(whole(), view());
    const TileGrid record = map_;
    const CellPreview preview{CellPreview::CELLS, LAYER_TYPE_LOWER,
                              CellBlock{2, 3, TileGrid(1, 1, 9)}};
    renderer_.redraw_cells(preview.area(), MapCellView(map_, empty_, &preview));
    map_.at(2, 3) = 9;
    EXPECT_TRUE(
        shows_terrain(renderer_.get_layer_surface(LAYER_TYPE_LOWER), map_, cell_size(GetParam())));
    map_ = record;
    renderer_.redraw_cells(preview.area(), view());
    EXPECT_TRUE(
        shows_terrain(renderer_.get_layer_surface(LAYER_TYPE_LOWER), map_, cell_size(GetParam())));
}

// A map wide enough for runs of cells taken several at a time, of a few ids so that neighbours
// often match, with a preview in its middle: every cell looks as it will once the preview is
// written, around the preview and at the map's edges too.
TEST_P(TerrainRender, EveryCellOfAWideMapWithAPreviewIsJoined) {
    std::mt19937 random(20);
    const int32_t ids[] = {7, 9, 9, 18, 20};
    TileGrid record(9, 25), block(3, 4), upper(9, 25);
    for (TileGrid* grid : {&record, &block})
        for (int32_t& id : grid->cells) id = ids[random() % std::size(ids)];
    const CellPreview preview{CellPreview::CELLS, LAYER_TYPE_LOWER, CellBlock{9, 3, block}};
    TileGrid written = record;
    for (int y = 0; y < block.rows; ++y)
        for (int x = 0; x < block.columns; ++x) written.at(9 + x, 3 + y) = block.at(x, y);
    MapRenderer renderer;
    renderer.set_tileset(tileset_);
    renderer.set_map_size(record.columns, record.rows);
    const Rect map{0, 0, record.columns, record.rows};
    renderer.set_scale(GetParam(), map);
    renderer.render(map, MapCellView(record, upper, &preview));
    EXPECT_TRUE(shows_terrain(renderer.get_layer_surface(LAYER_TYPE_LOWER), written,
                              cell_size(GetParam())));
}

// Around a change, only the terrain cells of the ring take another look and are rendered again;
// the ring's plain cells keep their pixels.
TEST_P(TerrainRender, AChangeRendersAgainOnlyTheTerrainAroundIt) {
    map_ = TileGrid(8, 8, 40);
    empty_ = TileGrid(8, 8);
    map_.at(1, 1) = 9;  // the ring's top-left corner
    map_.at(4, 1) = 9;  // on its top side, two plain cells away
    map_.at(5, 3) = 9;  // on its right side
    renderer_.set_map_size(8, 8);
    renderer_.set_scale(GetParam(), whole());
    renderer_.render(whole(), view());
    const uint64_t before = renderer_.rendered_cell_count();
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 5; ++x) map_.at(x, y) = 9;
    EXPECT_EQ(renderer_.redraw_cells(Rect{2, 2, 3, 3}, LAYER_TYPE_LOWER, view()),
              (Rect{1, 1, 5, 4}));
    EXPECT_EQ(renderer_.rendered_cell_count() - before, 9u + 3u);
    EXPECT_TRUE(
        shows_terrain(renderer_.get_layer_surface(LAYER_TYPE_LOWER), map_, cell_size(GetParam())));
    // A change of the upper layer leaves the terrain below as it looks.
    const uint64_t upper_before = renderer_.rendered_cell_count();
    EXPECT_EQ(renderer_.redraw_cells(Rect{2, 2, 3, 3}, LAYER_TYPE_UPPER, view()),
              (Rect{2, 2, 3, 3}));
    EXPECT_EQ(renderer_.rendered_cell_count() - upper_before, 9u);
}

INSTANTIATE_TEST_SUITE_P(Zooms, TerrainRender, ::testing::Values(SCALE_1_1, SCALE_1_2),
                         [](const auto& info) { return words_name(scale_nick(info.param)); });

TEST(TerrainSheet, EachLookIsComposedFromItsBlocksQuarters) {
    const Tileset tileset(make_quarter_image());
    auto sheet = tileset.get_terrain_tiles();
    ASSERT_EQ(sheet->get_width(), 47 * 16);
    ASSERT_EQ(sheet->get_height(), 15 * 16);
    for (int t = 0; t < autotile::TERRAIN_COUNT; ++t) {
        // A one-cell map whose neighbours are laid out as the look's own mask says.
        for (int look = 0; look < autotile::LOOK_COUNT; ++look) {
            const uint8_t mask = autotile::look_mask(look);
            const int id = autotile::terrain_id(t);
            TileGrid map(3, 3, 0);
            map.at(1, 1) = id;
            constexpr int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
            for (int i = 0; i < 8; ++i)
                if (mask & (1 << i)) map.at(1 + dx[i], 1 + dy[i]) = id;
            for (int q = 0; q < 4; ++q)
                ASSERT_TRUE(render_test::is_uniform(sheet, look * 16 + q % 2 * 8,
                                                    t * 16 + q / 2 * 8, 8, 8,
                                                    expected_colour(map, 1, 1, q)))
                    << "terrain " << t << " look " << look << " quarter " << q;
        }
    }
}

}  // namespace

namespace {

// A painting's quarters as the rule gives them for `map` (the map with the block written),
// the painting showing the block's cells from map cell `at`.
::testing::AssertionResult painting_shows(const Painting& painting, const TileGrid& map, Point at,
                                          int size) {
    const int half = size / 2;
    for (int r = 0; r < painting.tiles.rows; ++r)
        for (int c = 0; c < painting.tiles.columns; ++c)
            for (int q = 0; q < 4; ++q) {
                const uint32_t want = expected_colour(map, at.x + c, at.y + r, q);
                if (auto uniform =
                        render_test::is_uniform(painting.surface, c * size + q % 2 * half,
                                                r * size + q / 2 * half, half, half, want);
                    !uniform)
                    return uniform << " in quarter " << q << " of block cell (" << c << ", " << r
                                   << ")";
            }
    return ::testing::AssertionSuccess();
}

TEST(TerrainPainting, APendingBlockShowsItsTerrainJoinedToTheMapAroundIt) {
    const Tileset tileset(make_quarter_image());
    const TileGrid map = mixed_map();
    // A 2 x 2 block of terrains 9 and 18 laid where the map has 9s and 18s around it.
    TileGrid block(2, 2);
    block.cells = {9, 9, 18, 18};
    for (Point at : {Point{2, 2}, Point{3, 3}, Point{0, 4}, Point{5, 0}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        TileGrid written = map;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) written.at(at.x + c, at.y + r) = block.at(c, r);
        for (Scale scale : {SCALE_1_1, SCALE_1_2}) {
            SheetCache sheets;
            const Painting painting = make_joined_painting(tileset, block, scale, map, at, sheets);
            EXPECT_TRUE(painting_shows(painting, written, at, cell_size(scale)));
        }
    }
    // A block reaching past the map's edge is drawn too.
    SheetCache sheets;
    EXPECT_FALSE(
        make_joined_painting(tileset, block, SCALE_1_1, map, Point{6, -1}, sheets).empty());
}

}  // namespace
