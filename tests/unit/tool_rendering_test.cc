// What the drawing tools need from the render layer: recognising a picked block as a sheet
// rectangle, and the image of a block of ids for a pending stamp.
#include <gtest/gtest.h>

#include <vector>

#include "core/autotile.h"
#include "core/tool_action.h"
#include "render/lower_cell.h"
#include "render/painting.h"
#include "render/sheet_cache.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "render_test_support.h"

using namespace render_test;

namespace {

TileGrid ids_of(int rows, int columns, std::vector<int32_t> cells) {
    TileGrid grid(rows, columns);
    grid.cells = std::move(cells);
    return grid;
}

TEST(ToolRendering, PickedBlocksInSheetOrderAreSheetRectangles) {
    struct Case {
        TileGrid ids;
        LayerType layer;
        Rect sheet;
    };
    for (const Case& c : std::vector<Case>{
             {ids_of(1, 1, {5}), LAYER_TYPE_LOWER, {4, 0, 1, 1}},
             {ids_of(2, 2, {8, 9, 14, 15}), LAYER_TYPE_LOWER, {1, 1, 2, 2}},
             {ids_of(1, 2, {162, 1}), LAYER_TYPE_LOWER, {}},  // the last tile, then the first
             {ids_of(1, 1, {162}), LAYER_TYPE_LOWER, {5, 26, 1, 1}},
             {ids_of(1, 1, {162}), LAYER_TYPE_UPPER, {}},             // past the upper sheet
             {ids_of(1, 2, {6, 7}), LAYER_TYPE_LOWER, {}},            // wraps to the next sheet row
             {ids_of(2, 1, {1, 0}), LAYER_TYPE_LOWER, {}},            // an empty cell
             {ids_of(1, 2, {2, 1}), LAYER_TYPE_UPPER, {}},            // out of order
             {ids_of(2, 1, {3, 9}), LAYER_TYPE_EVENT, {2, 0, 1, 2}},  // the upper sheet
             {TileGrid(), LAYER_TYPE_LOWER, {}},
         })
        EXPECT_EQ(Tileset::get_sheet_rect(c.ids, c.layer), c.sheet);
}

// The block as drawn tile by tile through cairo, each cell on its own: what the painting, copied
// from the scaled sheets, must show pixel for pixel.
Cairo::RefPtr<Cairo::ImageSurface> drawn_alone(const Tileset& tileset, LayerType layer,
                                               const TileGrid& ids, Scale scale) {
    const int size = cell_size(scale);
    auto image =
        Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, ids.columns * size, ids.rows * size);
    for (int r = 0; r < ids.rows; ++r)
        for (int c = 0; c < ids.columns; ++c) {
            const int id = ids.at(c, r), x = Tileset::TILE_SIZE * c, y = Tileset::TILE_SIZE * r;
            if (!Tileset::is_valid_tile_id(id, layer)) continue;
            if (layer == LAYER_TYPE_LOWER)
                draw_lower_cell(tileset, id, autotile::neighbours(ids, c, r), image, x, y, scale);
            else
                draw_tile(tileset.get_tile(id, layer), image, x, y, scale);
        }
    return image;
}

TEST(ToolRendering, PaintingOfIdsShowsEachTileAndEmptyCellsAsTheLayerDoes) {
    const Tileset tileset(make_image());
    // Plain tiles, an empty cell, an id of no tile, and terrain (lower ids 1-3 and 7-18) that
    // joins the block's own cells.
    const TileGrid ids = ids_of(2, 3, {5, 0, 9, 999, 20, 9});
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8})
        for (LayerType layer : {LAYER_TYPE_LOWER, LAYER_TYPE_UPPER}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", layer " << layer);
            SheetCache sheets;
            const Painting p = make_painting_of_ids(tileset, layer, ids, scale, sheets);
            ASSERT_FALSE(p.empty());
            EXPECT_EQ(p.tiles, ids);
            const int size = cell_size(scale);
            EXPECT_EQ(p.tile_size, size);
            ASSERT_EQ(p.surface->get_width(), 3 * size);
            ASSERT_EQ(p.surface->get_height(), 2 * size);
            const auto want = drawn_alone(tileset, layer, ids, scale);
            const uint32_t empty = layer == LAYER_TYPE_LOWER ? argb(255, 0, 0, 0) : 0u;
            for (int y = 0; y < 2 * size; ++y)
                for (int x = 0; x < 3 * size; ++x) {
                    const int id = ids.at(x / size, y / size);
                    const uint32_t expected =
                        Tileset::is_valid_tile_id(id, layer) ? pixel(want, x, y) : empty;
                    ASSERT_EQ(pixel(p.surface, x, y), expected) << "pixel " << x << ", " << y;
                }
        }
    SheetCache sheets;
    EXPECT_TRUE(
        make_painting_of_ids(tileset, LAYER_TYPE_LOWER, TileGrid(), SCALE_1_1, sheets).empty());
}

TEST(ToolAction, CarriesOutTheShapeToolsOnly) {
    EXPECT_FALSE(ToolAction::handles(DRAWING_TOOL_PEN));
    EXPECT_FALSE(ToolAction::handles(DRAWING_TOOL_SELECT));
    EXPECT_FALSE(ToolAction::handles(DRAWING_TOOL_ZOOM));
    TileGrid layer(3, 4, 1);
    // The fill acts where it was clicked, wherever the pointer goes before the release.
    ToolAction fill(DRAWING_TOOL_FILL, LAYER_TYPE_LOWER, Point{0, 0}, TileGrid(1, 1, 2),
                    Rect{0, 0, 4, 3});
    EXPECT_FALSE(fill.move_to(Point{3, 2}));
    EXPECT_EQ(fill.block(layer).ids, TileGrid(3, 4, 2));
    // The eraser keeps every cell it passed; the rectangle only its two corners.
    ToolAction eraser(DRAWING_TOOL_ERASER, LAYER_TYPE_UPPER, Point{0, 0}, TileGrid(1, 1, 9),
                      Rect{0, 0, 4, 3});
    EXPECT_TRUE(eraser.move_to(Point{3, 0}));
    EXPECT_TRUE(eraser.move_to(Point{3, 2}));
    const CellBlock erased = eraser.block(layer);
    EXPECT_EQ(erased.ids, ids_of(3, 4, {0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0}));
    ToolAction rectangle(DRAWING_TOOL_RECTANGLE, LAYER_TYPE_LOWER, Point{0, 0}, TileGrid(1, 1, 9),
                         Rect{0, 0, 4, 3});
    rectangle.move_to(Point{3, 2});
    rectangle.move_to(Point{1, 0});
    const CellBlock block = rectangle.block(layer);
    EXPECT_EQ((Rect{block.x, block.y, block.ids.columns, block.ids.rows}), (Rect{0, 0, 2, 1}));
}

}  // namespace
