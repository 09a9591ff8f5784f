/*
 * Checks the editing tools end to end: each computes a block of cells from a map layer, and a
 * ProjectDocument applies that block. The fixture writes a small project to disk and opens it, so
 * the tests read layers through the document. The first test runs a table of tool actions through
 * paint, undo, redo and undo again, comparing whole layers at each stage. The cases share one
 * document, so each must leave it as it found it. The second test paints blocks equal to what is
 * already there and expects no undo step and no unsaved change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/brush_stroke.h"
#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/tool_edits.h"
#include "project_files_fixture.h"

namespace {

// A layer drawn with one character per cell: its id is the character's code minus '0'.
TileGrid layer_from(const std::vector<std::string>& rows) {
    // The constructor takes rows before columns, while at() takes x before y. The width comes from
    // the first row, so there must be at least one row and none may be shorter than the first.
    TileGrid grid(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x) grid.at(x, y) = rows[y][x] - '0';
    return grid;
}

const std::vector<std::string> LOWER = {"111111", "122221", "122221", "111111"};
const std::vector<std::string> UPPER = {"000000", "003300", "000000", "000040"};

// One 6 × 4 map (id 1) with the layers above, opened in a document.
class ToolEditsDocumentTest : public testing::Test, public ProjectDirFixture {
  protected:
    ToolEditsDocumentTest() {
        write("game.rproject", project_creation::project_file_text());
        write("data/game.xml", project_creation::game_file_text("Quest"));
        write("data/maps/maptree.xml", "<maptree><map id=\"1\" name=\"Field\"/></maptree>");
        Map map("Field");
        map.set_size(6, 4);
        map.set_lower_layer(layer_from(LOWER));
        map.set_upper_layer(layer_from(UPPER));
        map.save_to_file(file("data/maps/map1.xml"));
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function with an
        // expression, which a constructor does not allow.
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
    }

    // Refers to the document's own grid, so a test that needs the state before a paint must copy
    // it.
    const TileGrid& layer(LayerType type) const { return *document.map(1)->layer(type); }

    ProjectDocument document;
};

// One tool action: act only computes the block from the current layer, and expected is the whole
// layer after the block is painted, so stray writes outside the shape show up too.
struct ToolCase {
    const char* tool;
    LayerType layer;
    std::function<CellBlock(const TileGrid& layer)> act;
    std::vector<std::string> expected;
};

TEST_F(ToolEditsDocumentTest, EachToolWritesItsCellsAsOneStepThatUndoRestores) {
    const TileGrid stamp = layer_from({"56", "78"});
    for (const ToolCase& c : std::vector<ToolCase>{
             {"rectangle",
              LAYER_TYPE_LOWER,
              [&](const TileGrid& l) {
                  // The pattern is anchored at the press cell (4, 2), not at the top left corner.
                  // Cell (2, 0) is two columns and two rows away, a whole period of the 2 × 2
                  // stamp, so it takes 5 and row 0 reads 565.
                  return tool_edits::rectangle(l, {4, 2}, {2, 0}, stamp);
              },
              {"115651", "127871", "125651", "111111"}},
             {"rectangle",
              LAYER_TYPE_UPPER,
              [&](const TileGrid& l) {
                  return tool_edits::rectangle(l, {0, 3}, {1, 3}, stamp);
              },
              {"000000", "003300", "000000", "560040"}},
             {"circle",
              LAYER_TYPE_LOWER,
              [&](const TileGrid& l) {
                  // The 4 × 4 box loses its four corners, yet the pattern still counts from (0,
                  // 0): row 0 starts at x = 1 and so reads 65.
                  return tool_edits::ellipse(l, {0, 0}, {3, 3}, stamp);
              },
              {"165111", "787821", "565621", "187111"}},
             {"circle",
              LAYER_TYPE_UPPER,
              [&](const TileGrid& l) {
                  return tool_edits::ellipse(l, {5, 0}, {5, 3}, stamp);
              },
              {"000005", "003307", "000005", "000047"}},
             {"fill",
              LAYER_TYPE_LOWER,
              [&](const TileGrid& l) {
                  // Cell (1, 1) lies left of the anchor (2, 1): −1 mod 2 is 1, so the row of 2s
                  // becomes 6565.
                  return tool_edits::fill(l, {2, 1}, stamp);
              },
              {"111111", "165651", "187871", "111111"}},
             // The empty cells around the 3s and the 4 are one region; the 3s keep their ids.
             {"fill",
              LAYER_TYPE_UPPER,
              [&](const TileGrid& l) {
                  return tool_edits::fill(l, {0, 0}, TileGrid(1, 1, 9));
              },
              {"999999", "993399", "999999", "999949"}},
             {"eraser",
              LAYER_TYPE_LOWER,
              [&](const TileGrid& l) {
                  BrushStroke stroke(Rect{0, 0, l.columns, l.rows}, 1, 1);
                  stroke.move_to({0, 3});
                  stroke.move_to({3, 0});  // one jump over two cells
                  return tool_edits::erase(l, stroke.area());
              },
              {"111011", "120221", "102221", "011111"}},
             {"eraser",
              LAYER_TYPE_UPPER,
              [&](const TileGrid& l) {
                  BrushStroke stroke(Rect{0, 0, l.columns, l.rows}, 2, 2);
                  stroke.move_to({2, 1});
                  stroke.move_to({4, 2});  // the brush reaches past the bottom edge
                  // The brush position is its top left cell: at (2, 1) it covers both 3s, and at
                  // (4, 2) it covers the 4 in row 3.
                  return tool_edits::erase(l, stroke.area());
              },
              {"000000", "000000", "000000", "000000"}},
             {"delete",
              LAYER_TYPE_LOWER,
              [&](const TileGrid& l) {
                  return tool_edits::erase(l, Rect{1, 1, 2, 3});
              },
              {"111111", "100221", "100221", "100111"}},
             {"paste",
              LAYER_TYPE_UPPER,
              [&](const TileGrid&) {
                  // Kept from the lower layer, written on the upper one past its right edge.
                  return CellBlock{5, 2, tool_edits::copy(layer_from(LOWER), Rect{0, 0, 2, 2})};
              },
              {"000000", "003300", "000001", "000041"}},
         }) {
        SCOPED_TRACE(std::string(c.tool) + (c.layer == LAYER_TYPE_LOWER ? " lower" : " upper"));
        const TileGrid before_lower = layer(LAYER_TYPE_LOWER);
        const TileGrid before_upper = layer(LAYER_TYPE_UPPER);
        // Computed from the layer as it stands now; the document changes only at the paint below.
        const CellBlock block = c.act(layer(c.layer));
        ASSERT_TRUE(document.paint(1, c.layer, block.x, block.y, block.ids));
        EXPECT_EQ(layer(c.layer), layer_from(c.expected));
        const LayerType other = c.layer == LAYER_TYPE_LOWER ? LAYER_TYPE_UPPER : LAYER_TYPE_LOWER;
        EXPECT_EQ(layer(other), other == LAYER_TYPE_LOWER ? before_lower : before_upper);
        // One step: one undo brings every cell back and nothing is left to undo.
        ASSERT_TRUE(document.undo(1));
        EXPECT_EQ(layer(LAYER_TYPE_LOWER), before_lower);
        EXPECT_EQ(layer(LAYER_TYPE_UPPER), before_upper);
        EXPECT_FALSE(document.can_undo(1));
        ASSERT_TRUE(document.redo(1));
        EXPECT_EQ(layer(c.layer), layer_from(c.expected));
        // Returns the map to its starting layers, which the next case's expected cells assume.
        ASSERT_TRUE(document.undo(1));
    }
}

TEST_F(ToolEditsDocumentTest, AnActionThatChangesNoCellRecordsNothing) {
    const TileGrid& lower = layer(LAYER_TYPE_LOWER);
    struct Case {
        LayerType layer;
        CellBlock block;
    };
    // The blocks are all built before the first paint. Each repeats ids already present: 1 over
    // the ring of 1s, 2 over exactly the 4 × 2 block of 2s, and 0 over empty cells.
    for (const Case& c : std::vector<Case>{
             {LAYER_TYPE_LOWER, tool_edits::fill(lower, {0, 0}, TileGrid(1, 1, 1))},
             {LAYER_TYPE_LOWER, tool_edits::rectangle(lower, {1, 1}, {4, 2}, TileGrid(1, 1, 2))},
             {LAYER_TYPE_UPPER, tool_edits::erase(layer(LAYER_TYPE_UPPER), Rect{0, 0, 2, 1})},
         })
        EXPECT_FALSE(document.paint(1, c.layer, c.block.x, c.block.y, c.block.ids));
    EXPECT_FALSE(document.can_undo(1));
    EXPECT_FALSE(document.has_unsaved_changes());
}

}  // namespace
