// What the drawing tools need from the render layer: recognising a picked block as a sheet
// rectangle, and the image of a block of ids for a pending stamp.
#include <gtest/gtest.h>

#include <vector>

#include "core/tool_action.h"
#include "render/painting.h"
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

TEST(ToolRendering, PaintingOfIdsShowsEachTileAndEmptyCellsAsTheLayerDoes) {
    const Tileset tileset(make_image());
    // Plain tiles on both layers (lower ids 1-3 and 7-18 are terrain, drawn by their looks).
    const TileGrid ids = ids_of(2, 2, {5, 0, 999, 20});
    for (LayerType layer : {LAYER_TYPE_LOWER, LAYER_TYPE_UPPER}) {
        SCOPED_TRACE(layer);
        const Painting p = make_painting_of_ids(tileset, layer, ids, SCALE_1_2);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.tiles, ids);
        EXPECT_EQ(p.surface->get_width(), 32);
        EXPECT_EQ(p.tile_size, 16);
        // At 1/2 a cell is 16 pixels, the tile's own size.
        for (int y : {1, 9})
            for (int x : {2, 12}) {
                EXPECT_EQ(pixel(p.surface, x, y), pixel(tileset.get_tile(5, layer), x, y));
                EXPECT_EQ(pixel(p.surface, 16 + x, 16 + y),
                          pixel(tileset.get_tile(20, layer), x, y));
            }
        const uint32_t empty = layer == LAYER_TYPE_LOWER ? argb(255, 0, 0, 0) : 0u;
        EXPECT_EQ(pixel(p.surface, 16 + 5, 5), empty) << "id 0";
        EXPECT_EQ(pixel(p.surface, 5, 16 + 5), empty) << "no such tile";
    }
    EXPECT_TRUE(make_painting_of_ids(tileset, LAYER_TYPE_LOWER, TileGrid(), SCALE_1_1).empty());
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
