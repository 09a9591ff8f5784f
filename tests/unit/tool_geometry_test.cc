#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "core/brush_stroke.h"
#include "core/cell_area.h"
#include "core/cell_shapes.h"
#include "core/flood_region.h"
#include "core/stamp_pattern.h"
#include "core/tool_edits.h"

namespace {

// A picture of an area: one string per row of `frame`, '#' where the cell is in the area.
std::vector<std::string> picture(const CellArea& area) {
    std::vector<std::string> rows;
    const Rect& f = area.frame();
    for (int y = f.y; y < f.y + f.height; ++y) {
        std::string row;
        for (int x = f.x; x < f.x + f.width; ++x) row += area.contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A layer drawn with one character per cell: its id is the character's code minus '0'.
TileGrid layer_from(const std::vector<std::string>& rows) {
    TileGrid grid(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x) grid.at(x, y) = rows[y][x] - '0';
    return grid;
}

TEST(StampPatternTest, EveryCellTakesTheStampCellCountedFromTheAnchor) {
    // 3 columns × 2 rows.
    const TileGrid stamp = layer_from({"123", "456"});
    struct Case {
        Point anchor;
        int x, y;
        int32_t id;
    };
    for (const Case& c : std::vector<Case>{
             {{5, 7}, 5, 7, 1},
             {{5, 7}, 7, 8, 6},
             {{5, 7}, 8, 9, 1},  // one period on in both directions
             {{5, 7}, 4, 7, 3},  // left of the anchor: (−1 mod 3) = 2
             {{5, 7}, 2, 7, 1},
             {{5, 7}, 5, 6, 4},  // above the anchor: (−1 mod 2) = 1
             {{5, 7}, 0, 0, 5},  // (−5 mod 3, −7 mod 2) = (1, 1)
             {{-2, -1}, 0, 0, 6},
             {{-2, -1}, -3, -2, 6},
             {{0, 0}, 2147483647, 0, 2},               // 2^31 − 1 = 1 mod 3
             {{2147483647, 0}, -2147483647 - 1, 0, 1}  // 2^32 − 1 = 0 mod 3,
         }) {
        const StampPattern pattern(stamp, c.anchor);
        EXPECT_EQ(pattern.at(c.x, c.y), c.id)
            << "anchor " << c.anchor << ", cell (" << c.x << ", " << c.y << ")";
    }
}

TEST(StampPatternTest, RowsAgreeWithSingleCellsAcrossTheAnchor) {
    for (const TileGrid& stamp :
         {layer_from({"123", "456"}), layer_from({"7"}), layer_from({"12", "34", "56"})}) {
        const StampPattern pattern(stamp, Point{3, -4});
        for (int y = -6; y < 6; ++y) {
            std::vector<int32_t> row(23);
            pattern.fill_row(-10, y, 23, row.data());
            for (int i = 0; i < 23; ++i)
                ASSERT_EQ(row[i], pattern.at(-10 + i, y)) << i << ", " << y;
        }
    }
    // No stamp at all repeats as empty cells.
    EXPECT_EQ(StampPattern(TileGrid(), Point{}).at(4, 4), 0);
}

TEST(CellShapesTest, RectangleBetweenTwoCellsHoldsBoth) {
    struct Case {
        Point a, b;
        Rect rect;
    };
    for (const Case& c : std::vector<Case>{{{2, 3}, {2, 3}, {2, 3, 1, 1}},
                                           {{1, 1}, {4, 2}, {1, 1, 4, 2}},
                                           {{4, 2}, {1, 1}, {1, 1, 4, 2}},
                                           {{4, 1}, {1, 2}, {1, 1, 4, 2}},
                                           {{-2, 5}, {0, -1}, {-2, -1, 3, 7}}})
        EXPECT_EQ(cell_shapes::rect_between(c.a, c.b), c.rect) << c.a << " to " << c.b;
}

TEST(CellShapesTest, EllipseTakesTheCellsWhoseCentreIsInsideOrOn) {
    struct Case {
        Rect box;
        std::vector<std::string> cells;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 1, 1}, {"#"}},
             {{0, 0, 1, 4}, {"#", "#", "#", "#"}},  // one cell wide: the whole line
             {{0, 0, 4, 1}, {"####"}},
             {{0, 0, 6, 2}, {"######", "######"}},
             {{0, 0, 3, 3}, {"###", "###", "###"}},  // corner centres lie at 0.94 of the radius
             {{0, 0, 4, 4}, {".##.", "####", "####", ".##."}},
             {{0, 0, 5, 3}, {".###.", "#####", ".###."}},
             {{0, 0, 7, 5}, {".#####.", "#######", "#######", "#######", ".#####."}},
         }) {
        // The same shape wherever the box lies, including left of and above the origin.
        for (const Point& at : {Point{0, 0}, Point{-3, 7}}) {
            const Rect box{at.x, at.y, c.box.width, c.box.height};
            EXPECT_EQ(picture(cell_shapes::ellipse(box, box)), c.cells) << box;
            for (int y = -1; y <= box.height; ++y)
                for (int x = -1; x <= box.width; ++x) {
                    const bool in =
                        x >= 0 && y >= 0 && x < box.width && y < box.height && c.cells[y][x] == '#';
                    EXPECT_EQ(cell_shapes::ellipse_contains(box, at.x + x, at.y + y), in)
                        << box << " cell " << x << ", " << y;
                }
        }
    }
    EXPECT_FALSE(cell_shapes::ellipse_contains(Rect{0, 0, 0, 3}, 0, 1));
}

TEST(CellShapesTest, EllipseIsCutToTheClipAndKeepsItsShape) {
    // The 7 × 5 ellipse of the table above, its left part past the map's left edge.
    const CellArea area = cell_shapes::ellipse(Rect{-3, 0, 7, 5}, Rect{0, 0, 5, 5});
    EXPECT_EQ(picture(area),
              (std::vector<std::string>{"###..", "####.", "####.", "####.", "###.."}));
    EXPECT_EQ(area.bounds(), (Rect{0, 0, 4, 5}));
    EXPECT_EQ(area.count(), 18);
    // A huge box costs only its part inside the clip, and its arithmetic does not overflow.
    const CellArea huge = cell_shapes::ellipse(
        Rect{-1000000000, -1000000000, 2000000001, 2000000001}, Rect{0, 0, 3, 3});
    EXPECT_EQ(huge.count(), 9);
}

TEST(CellShapesTest, LineStepsToANeighbourEveryTime) {
    struct Case {
        Point from, to;
        std::vector<Point> cells;
    };
    for (const Case& c : std::vector<Case>{
             {{2, 2}, {2, 2}, {{2, 2}}},
             {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
             {{0, 0}, {0, -2}, {{0, 0}, {0, -1}, {0, -2}}},
             {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
             {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
             {{5, 2}, {0, 0}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
         })
        EXPECT_EQ(cell_shapes::line(c.from, c.to), c.cells) << c.from << " to " << c.to;

    // Any jump: from one end to the other, one cell per step of the longer axis, no gap.
    for (int dx = -9; dx <= 9; ++dx)
        for (int dy = -9; dy <= 9; ++dy) {
            const Point from{5, -3}, to{5 + dx, -3 + dy};
            const std::vector<Point> cells = cell_shapes::line(from, to);
            ASSERT_EQ(cells.front(), from);
            ASSERT_EQ(cells.back(), to);
            ASSERT_EQ(cells.size(), static_cast<size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
            for (size_t i = 1; i < cells.size(); ++i)
                ASSERT_LE(std::max(std::abs(cells[i].x - cells[i - 1].x),
                                   std::abs(cells[i].y - cells[i - 1].y)),
                          1)
                    << from << " to " << to << " at " << i;
        }
}

TEST(CellAreaTest, CountsEachCellOnceAndKeepsItsBounds) {
    CellArea area(Rect{2, 1, 5, 3});
    EXPECT_TRUE(area.empty());
    EXPECT_EQ(area.bounds().width, 0);
    area.add(3, 2);
    area.add(3, 2);
    area.add(0, 0);  // outside the frame
    area.add_rect(Rect{5, 0, 4, 2});
    area.add_rect(Rect{6, 1, -3, 1});  // signed extent: cells 4 … 6 of row 1
    EXPECT_EQ(picture(area), (std::vector<std::string>{"..###", ".#...", "....."}));
    EXPECT_EQ(area.count(), 4);
    EXPECT_EQ(area.bounds(), (Rect{3, 1, 4, 2}));
    EXPECT_FALSE(area.contains(7, 1));
    EXPECT_FALSE(CellArea(Rect{}).contains(0, 0));
}

TEST(FloodRegionTest, TakesTheCellsOfTheIdJoinedEdgeToEdge) {
    struct Case {
        std::vector<std::string> layer;
        Point start;
        std::vector<std::string> region;
    };
    for (const Case& c : std::vector<Case>{
             // Touching only at a corner does not join.
             {{"11.", "1.1", ".11"}, {0, 0}, {"##.", "#..", "..."}},
             {{"11.", "1.1", ".11"}, {2, 2}, {"...", "..#", ".##"}},
             // A ring of 2 around a hole of 1: the ring is one region, the hole another.
             {{"22222", "21112", "21012", "22222"}, {0, 0}, {"#####", "#...#", "#...#", "#####"}},
             {{"22222", "21112", "21012", "22222"}, {1, 1}, {".....", ".###.", ".#.#.", "....."}},
             // A winding corridor reached through turns that go up and back.
             {{"0000000", "5555550", "0000000", "0555555", "0000000"},
              {6, 4},
              {"#######", "......#", "#######", "#......", "#######"}},
         }) {
        const CellArea region = flood_region(layer_from(c.layer), c.start);
        EXPECT_EQ(picture(region), c.region) << "start " << c.start;
    }
    EXPECT_TRUE(flood_region(layer_from({"11"}), Point{2, 0}).empty());
    EXPECT_TRUE(flood_region(layer_from({"11"}), Point{0, -1}).empty());
}

// Runs `work` on a thread whose stack holds 64 KiB: a fill that recursed per cell would
// overflow it long before the end of a 499 × 499 map.
template <typename Work>
void on_small_stack(Work work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<Work*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(FloodRegionTest, FillsALargeMapOfOneIdWithoutRecursion) {
    TileGrid layer(499, 499, 7);
    int64_t whole = 0;
    on_small_stack([&] { whole = flood_region(layer, Point{250, 17}).count(); });
    EXPECT_EQ(whole, 499 * 499);
    // A comb of single-cell teeth: every column is its own short run to find.
    for (int x = 0; x < layer.columns; x += 2)
        for (int y = 1; y < layer.rows; ++y) layer.at(x, y) = 3;
    int64_t comb = 0;
    on_small_stack([&] { comb = flood_region(layer, Point{1, 498}).count(); });
    EXPECT_EQ(comb, 499 + 249 * 498);
}

TEST(BrushStrokeTest, CoversEveryCellTheBrushPassedOver) {
    // A 2 × 1 brush dragged from (0, 0) straight to (4, 2) in one jump, then to (5, 3) at the
    // map's edge, where the brush's right cell falls outside.
    BrushStroke stroke(Rect{0, 0, 6, 4}, 2, 1);
    stroke.move_to(Point{0, 0});
    EXPECT_EQ(picture(stroke.area()),
              (std::vector<std::string>{"##....", "......", "......", "......"}));
    stroke.move_to(Point{4, 2});
    stroke.move_to(Point{5, 3});
    EXPECT_EQ(picture(stroke.area()),
              (std::vector<std::string>{"##....", ".###..", "...###", ".....#"}));
}

TEST(ToolEditsTest, AreaBlockReplacesOnlyTheAreaInItsBounds) {
    const TileGrid layer = layer_from({"1111", "2222", "3333"});
    CellArea area(Rect{0, 0, 4, 3});
    area.add(1, 0);
    area.add(2, 1);
    area.add(2, 2);
    const CellBlock block =
        tool_edits::area_block(layer, area, StampPattern(layer_from({"89"}), Point{1, 0}));
    EXPECT_EQ(block.x, 1);
    EXPECT_EQ(block.y, 0);
    EXPECT_EQ(block.ids, layer_from({"81", "29", "39"}));
    EXPECT_TRUE(
        tool_edits::area_block(layer, CellArea(Rect{0, 0, 4, 3}), StampPattern(layer, {})).empty());
}

TEST(ToolEditsTest, EachToolWritesItsShapeWithThePatternFromWhereItBegan) {
    const TileGrid layer = layer_from({"111111", "111111", "122221", "111111"});
    const TileGrid stamp = layer_from({"56", "78"});
    struct Case {
        const char* tool;
        CellBlock block;
        Point at;
        std::vector<std::string> ids;
    };
    for (const Case& c : std::vector<Case>{
             // Dragged up and to the left: the pattern starts at the press cell (4, 2).
             {"rectangle",
              tool_edits::rectangle(layer, {4, 2}, {1, 1}, stamp),
              {1, 1},
              {"8787", "6565"}},
             // Cells past the layer are dropped.
             {"rectangle past the edge",
              tool_edits::rectangle(layer, {4, 2}, {9, 9}, stamp),
              {4, 2},
              {"56", "78"}},
             {"ellipse",
              tool_edits::ellipse(layer, {0, 0}, {4, 2}, stamp),
              {0, 0},
              {"16561", "78787", "16562"}},
             // The row of 2s, pattern anchored at the clicked cell (3, 2).
             {"fill", tool_edits::fill(layer, {3, 2}, stamp), {1, 2}, {"5656"}},
             {"erase rect", tool_edits::erase(layer, Rect{5, 3, -2, -2}), {4, 2}, {"00", "00"}},
         }) {
        EXPECT_EQ((Point{c.block.x, c.block.y}), c.at) << c.tool;
        EXPECT_EQ(c.block.ids, layer_from(c.ids)) << c.tool;
    }
    EXPECT_EQ(tool_edits::copy(layer, Rect{4, 1, 5, 2}), layer_from({"11", "21"}));
    EXPECT_TRUE(tool_edits::copy(layer, Rect{6, 0, 1, 1}).empty());
}

TEST(ToolEditsTest, CountsOnlyTheCellsOfTheLayerThatABlockChanges) {
    const TileGrid layer = layer_from({"1122", "1122", "3344"});
    const TileGrid block = layer_from({"12", "34"});
    const struct {
        int x, y;
        int changed;
    } cases[] = {
        {0, 0, 3},    // 1 2 / 3 4 over 1 1 / 1 1
        {1, 1, 0},    // over 1 2 / 3 4: the same ids
        {3, 2, 1},    // only the block's first cell lies on the layer: 1 on a 4
        {-1, -1, 1},  // only its last cell: 4 on a 1
        {4, 0, 0},    // beside the layer
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool_edits::changed_cells(layer, CellBlock{c.x, c.y, block}), c.changed)
            << c.x << "," << c.y;
}

}  // namespace
