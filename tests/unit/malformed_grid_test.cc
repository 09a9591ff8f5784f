// A block whose rows and columns claim more cells than it holds is refused by whatever reads it
// by row and column, never read past its end.

#include <gtest/gtest.h>

#include <memory>

#include "core/loaded_maps.h"
#include "core/map.h"
#include "core/map_edit_action.h"
#include "core/tool_edits.h"

namespace {

// Four cells that claim to be 40 × 40.
TileGrid malformed() {
    TileGrid grid(2, 2, 5);
    grid.rows = 40;
    grid.columns = 40;
    return grid;
}

TEST(MalformedGrid, IsRefusedByEveryReader) {
    EXPECT_FALSE(malformed().well_formed());
    EXPECT_TRUE(TileGrid(3, 4).well_formed());
    EXPECT_TRUE(TileGrid().well_formed());

    LoadedMaps maps;
    auto map = std::make_shared<Map>("m");
    map->set_size(50, 50);
    maps.insert(1, map, false);
    EXPECT_TRUE(maps.paint(1, LAYER_TYPE_LOWER, 0, 0, malformed()).empty());
    EXPECT_EQ(map->get_lower_layer(), TileGrid(50, 50));
    EXPECT_FALSE(maps.is_changed(1));

    TileGrid layer(50, 50);
    EXPECT_EQ(UndoManager::MapEditAction::write_block(LAYER_TYPE_LOWER, layer, Rect{0, 0, 40, 40},
                                                      malformed(), Point{0, 0}),
              nullptr);
    // As a layer the Fill reads nothing of it; as a stamp it paints empty cells.
    EXPECT_TRUE(tool_edits::fill(malformed(), Point{30, 30}, TileGrid(1, 1, 3)).empty());
    const CellBlock block = tool_edits::rectangle(layer, Point{0, 0}, Point{1, 1}, malformed());
    EXPECT_EQ(block.ids, TileGrid(2, 2, 0));
}

}  // namespace
