/*
 * Checks what happens when a map changes size or is shifted, how its text dump looks, and how
 * MapCut counts and words beforehand what such a change would lose. The helpers build small grids
 * with known cell values, and map_with makes the upper layer the negation of the lower, so one
 * expected grid serves for both. TileGrid is built with rows first, while set_size, at and
 * cut_by_resize take the width or column first; a new case must keep the two orders apart.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/map.h"
#include "core/map_cut.h"
#include "model_test_support.h"

namespace {

// A rows × columns grid whose cells count 1, 2, 3 ... in row-major order.
TileGrid counting(int rows, int columns) {
    // The cells are one flat run, row after row, so the cell at column x and row y ends up as y *
    // columns + x + 1. With 15 rows of 20 columns the cell (3, 2) holds 44.
    TileGrid grid(rows, columns);
    std::iota(grid.cells.begin(), grid.cells.end(), 1);
    return grid;
}

// The first inner list alone sets the width, so there must be at least one row and the others must
// be just as long; the flat index i simply runs on across rows. {{1, 2}, {3, 4}} fills cells 0 to
// 3 with 1, 2, 3, 4.
TileGrid from_rows(std::initializer_list<std::initializer_list<int32_t>> rows) {
    TileGrid grid(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    size_t i = 0;
    for (const auto& row : rows) {
        for (int32_t cell : row) grid.cells[i++] = cell;
    }
    return grid;
}

// A map of the given size with `lower` as lower layer and its negation as upper layer.
Map map_with(const TileGrid& lower) {
    Map map("m");
    // The size has to come before the layers, because the setters refuse a grid whose shape
    // differs from the map's. Both sides must lie within 2 to 499, or the size itself is refused.
    map.set_size(lower.columns, lower.rows);
    TileGrid upper = lower;
    for (auto& cell : upper.cells) cell = -cell;
    map.set_lower_layer(lower);
    map.set_upper_layer(upper);
    return map;
}

}  // namespace

TEST(MapResize, GrowsWithZerosAndShrinksFromRightAndBottom) {
    Map map = map_with(counting(15, 20));
    ASSERT_TRUE(map.set_size(25, 10));
    EXPECT_EQ(map.get_width(), 25);
    EXPECT_EQ(map.get_height(), 10);
    const TileGrid& lower = map.get_lower_layer();
    const TileGrid& upper = map.get_upper_layer();
    ASSERT_EQ(lower.rows, 10);
    ASSERT_EQ(lower.columns, 25);
    ASSERT_EQ(upper.rows, 10);
    ASSERT_EQ(upper.columns, 25);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 25; ++x) {
            // A kept cell stays at its column and row, so its value still follows the old width of
            // 20 although a row now has 25 cells. Cell (19, 9) keeps 9 * 20 + 19 + 1 = 200, and
            // its new right neighbour (20, 9) is 0.
            const int32_t expected = x < 20 ? y * 20 + x + 1 : 0;
            EXPECT_EQ(lower.at(x, y), expected) << x << "," << y;
            EXPECT_EQ(upper.at(x, y), -expected) << x << "," << y;
        }
    }
}

TEST(MapResize, AcceptsTheLimitsAndRefusesBeyondThem) {
    struct Case {
        int width, height;
        bool accepted;
        const char* message;
    };
    // Both sides may run from 2 to 499. The width is tested first and a failure ends the call: -5
    // by 9000 breaks both conditions, yet only the message for the width is expected.
    const Case cases[] = {
        {2, 2, true, nullptr},
        {499, 499, true, nullptr},
        {1, 15, false, "(_tmp0_ > 1) && (_tmp1_ < 500)"},
        {500, 15, false, "(_tmp0_ > 1) && (_tmp1_ < 500)"},
        {20, 1, false, "(_tmp2_ > 1) && (_tmp3_ < 500)"},
        {20, 500, false, "(_tmp2_ > 1) && (_tmp3_ < 500)"},
        {0, 0, false, "(_tmp0_ > 1) && (_tmp1_ < 500)"},
        {-5, 9000, false, "(_tmp0_ > 1) && (_tmp1_ < 500)"},
    };
    for (const Case& c : cases) {
        Map map = map_with(counting(15, 20));
        const Map before = map;
        CapturedLog log;
        EXPECT_EQ(map.set_size(c.width, c.height), c.accepted) << c.width << "x" << c.height;
        if (c.accepted) {
            EXPECT_EQ(map.get_lower_layer().columns, c.width);
            EXPECT_EQ(map.get_upper_layer().rows, c.height);
            EXPECT_TRUE(log.messages().empty());
        } else {
            EXPECT_EQ(map, before);
            // This has to stop the test on failure, because the lines after it read messages()[0].
            ASSERT_EQ(log.messages().size(), 1u);
            EXPECT_TRUE(log.contains("map_set_size")) << log.messages()[0];
            EXPECT_TRUE(log.contains(c.message)) << log.messages()[0];
        }
    }
}

TEST(MapResize, SameSizeKeepsEverything) {
    Map map = map_with(counting(15, 20));
    const Map before = map;
    EXPECT_TRUE(map.set_size(20, 15));
    EXPECT_EQ(map, before);
}

TEST(MapLayers, SettersRefuseALayerOfAnotherShape) {
    Map map("m");
    CapturedLog log;
    // The third argument fills the grid with 7. One column more than the map's 20 is enough for a
    // refusal: the setter logs one message and the layer keeps its zeros.
    map.set_lower_layer(TileGrid(15, 21, 7));
    map.set_upper_layer(TileGrid(3, 3, 7));
    EXPECT_EQ(map.get_lower_layer(), TileGrid(15, 20));
    EXPECT_EQ(map.get_upper_layer(), TileGrid(15, 20));
    EXPECT_EQ(log.messages().size(), 2u);
    map.set_lower_layer(TileGrid(15, 20, 7));
    EXPECT_EQ(map.get_lower_layer(), TileGrid(15, 20, 7));
}

TEST(MapShift, MovesBothLayersAndFillsWithZeros) {
    struct Case {
        const char* name;
        Direction direction;
        int amount;
        TileGrid before, after;
    };
    // Cells pushed over an edge are dropped, not wrapped round: right by 2 turns 1 2 3 4 into 0 0
    // 1 2. An amount of the side's length or more leaves only zeros. The largest int is included
    // because adding it to a column number would overflow, so the shift has to limit it first.
    const Case cases[] = {
        {"up 1", DIRECTION_UP, 1, from_rows({{1, 1}, {2, 2}, {3, 3}}),
         from_rows({{2, 2}, {3, 3}, {0, 0}})},
        {"down 1", DIRECTION_DOWN, 1, from_rows({{1, 1}, {2, 2}, {3, 3}}),
         from_rows({{0, 0}, {1, 1}, {2, 2}})},
        {"right 2", DIRECTION_RIGHT, 2, from_rows({{1, 2, 3, 4}, {5, 6, 7, 8}}),
         from_rows({{0, 0, 1, 2}, {0, 0, 5, 6}})},
        {"left 1", DIRECTION_LEFT, 1, from_rows({{1, 2, 3, 4}, {5, 6, 7, 8}}),
         from_rows({{2, 3, 4, 0}, {6, 7, 8, 0}})},
        {"down by the height", DIRECTION_DOWN, 3, from_rows({{1, 1}, {2, 2}, {3, 3}}),
         TileGrid(3, 2)},
        {"up past the height", DIRECTION_UP, 1000, from_rows({{1, 1}, {2, 2}, {3, 3}}),
         TileGrid(3, 2)},
        {"left by the width", DIRECTION_LEFT, 4, from_rows({{1, 2, 3, 4}, {5, 6, 7, 8}}),
         TileGrid(2, 4)},
        {"right past the width", DIRECTION_RIGHT, 2147483647,
         from_rows({{1, 2, 3, 4}, {5, 6, 7, 8}}), TileGrid(2, 4)},
        {"up 0", DIRECTION_UP, 0, from_rows({{1, 2}, {3, 4}}), from_rows({{1, 2}, {3, 4}})},
        {"right 0", DIRECTION_RIGHT, 0, from_rows({{1, 2}, {3, 4}}), from_rows({{1, 2}, {3, 4}})},
    };
    for (const Case& c : cases) {
        Map map = map_with(c.before);
        map.shift(c.direction, c.amount);
        EXPECT_EQ(map.get_lower_layer(), c.after) << c.name;
        TileGrid upper = c.after;
        for (auto& cell : upper.cells) cell = -cell;
        EXPECT_EQ(map.get_upper_layer(), upper) << c.name;
        EXPECT_EQ(map.get_width(), c.before.columns) << c.name;
        EXPECT_EQ(map.get_height(), c.before.rows) << c.name;
    }
}

TEST(MapShift, MovesEveryCellOfALargeMap) {
    Map map = map_with(counting(40, 30));
    map.shift(DIRECTION_DOWN, 7);
    // By now the map has lost its bottom 7 rows and its 5 rightmost columns. The two opposite
    // shifts bring the rest back to where it began and leave zeros along those edges.
    map.shift(DIRECTION_RIGHT, 5);
    map.shift(DIRECTION_UP, 7);
    map.shift(DIRECTION_LEFT, 5);
    const TileGrid& lower = map.get_lower_layer();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Columns 0 to 24 and rows 0 to 32 survive. Cell (24, 32) holds 32 * 30 + 24 + 1 = 985
            // again, while (25, 32) and (24, 33) are 0.
            const int32_t expected = x < 25 && y < 33 ? y * 30 + x + 1 : 0;
            ASSERT_EQ(lower.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(MapShift, UnsupportedDirectionWarnsAndChangesNothing) {
    Map map = map_with(counting(3, 4));
    const Map before = map;
    {
        CapturedLog log;
        map.shift(DIRECTION_NONE, 1);
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_EQ(log.messages()[0],
                  "model_map:831: Map Shift: Direction DIRECTION_NONE not supported!");
    }
    {
        CapturedLog log;
        // A value that is no supported direction is reported too, and so is a negative amount in a
        // supported one; each call adds one message.
        map.shift(static_cast<Direction>(9), 1);
        EXPECT_EQ(log.messages().size(), 1u);
        map.shift(DIRECTION_UP, -1);
        EXPECT_EQ(log.messages().size(), 2u);
    }
    EXPECT_EQ(map, before);
}

TEST(MapDump, PrintsEveryFieldAndOneLinePerRow) {
    Map map("Cave");
    map.set_size(3, 2);
    map.set_tileset("cave.png");
    map.set_panorama_horizontal_loop(true);
    map.set_panorama_vertical_autoscroll_speed(-4);
    map.set_escape_allow(false);
    map.set_lower_layer(from_rows({{1, 2, 3}, {4, 5, 6}}));
    map.set_upper_layer(from_rows({{0, 0, 7}, {-1, 0, 0}}));
    const std::string stars = "********************************\n";
    // Stored values are printed as they are: the speed of -4 appears although vertical autoscroll
    // is off. A layer row ends with a space after its last number, and an empty file name leaves
    // the space after its colon.
    EXPECT_EQ(map.dump_text(), stars + "MAP DATA\n" + stars +
                                   "Name: Cave\n"
                                   "Width: 3\n"
                                   "Height: 2\n"
                                   "Tileset: cave.png\n"
                                   "Scroll type: 0\n"
                                   "Panorama:\n"
                                   "  Filename: \n"
                                   "  Horz loop: TRUE\n"
                                   "  Horz autoscroll: FALSE\n"
                                   "  Horz autoscroll speed: 0\n"
                                   "  Vert loop: FALSE\n"
                                   "  Vert autoscroll: FALSE\n"
                                   "  Vert autoscroll speed: -4\n"
                                   "BGM type: 0\n"
                                   "BGM filename: \n"
                                   "Backdrop type: 0\n"
                                   "Backdrop filename: \n"
                                   "Teleport type: 0\n"
                                   "Teleport allowed: TRUE\n"
                                   "Escape type: 0\n"
                                   "Escape allowed: FALSE\n"
                                   "Save type: 0\n"
                                   "Save allowed: TRUE\n"
                                   "Lower layer:\n1 2 3 \n4 5 6 \n"
                                   "Upper layer:\n0 0 7 \n-1 0 0 \n"
                                   "Enemy encounter steps: 25\n"
                                   "Save time: 0\n\n");
}

// What a smaller size or a shift would drop, counted before either is made.
TEST(MapCut, CountsTheColumnsRowsAndTilesThatWouldBeLost) {
    // 4 columns by 3 rows; the lower layer has tiles where the digits are not 0, the upper layer
    // one tile at (3, 2).
    TileGrid lower = from_rows({{1, 2, 0, 4}, {5, 0, 0, 8}, {9, 10, 0, 0}});
    Map map("m");
    map.set_size(4, 3);
    map.set_lower_layer(lower);
    TileGrid upper(3, 4);
    upper.at(3, 2) = 7;
    map.set_upper_layer(upper);
    // The cuts are worked out while this array is built, when the map has its layers but no events
    // yet. Column 3 holds the tiles 4, 8 and the upper 7, row 2 holds 9, 10 and the same 7;
    // together that is 5 tiles, not 6, as the shared corner counts once. Column 2 is empty and
    // adds a column but no tile. A shift loses the side it moves towards, and 40 to the left is
    // limited to the 4 columns.
    const struct {
        const char* what;
        MapCut cut;
        int columns, rows;
        long long tiles;
        const char* text;
    } cases[] = {
        {"narrower by one", cut_by_resize(map, 3, 3), 1, 0, 3,
         "1 column with 3 tiles will be cut off"},
        {"narrower by two: an empty column too", cut_by_resize(map, 2, 3), 2, 0, 3,
         "2 columns with 3 tiles will be cut off"},
        {"lower by one", cut_by_resize(map, 4, 2), 0, 1, 3, "1 row with 3 tiles will be cut off"},
        {"both, the corner counted once", cut_by_resize(map, 3, 2), 1, 1, 5,
         "1 column and 1 row with 5 tiles will be cut off"},
        {"larger", cut_by_resize(map, 9, 9), 0, 0, 0, ""},
        {"larger one way, smaller the other", cut_by_resize(map, 9, 2), 0, 1, 3,
         "1 row with 3 tiles will be cut off"},
        {"shift right by one", cut_by_shift(map, DIRECTION_RIGHT, 1), 1, 0, 3,
         "1 column with 3 tiles will be cut off"},
        {"shift left by one", cut_by_shift(map, DIRECTION_LEFT, 1), 1, 0, 3,
         "1 column with 3 tiles will be cut off"},
        {"shift up by one", cut_by_shift(map, DIRECTION_UP, 1), 0, 1, 3,
         "1 row with 3 tiles will be cut off"},
        {"shift down by one", cut_by_shift(map, DIRECTION_DOWN, 1), 0, 1, 3,
         "1 row with 3 tiles will be cut off"},
        {"shift left by the width and more", cut_by_shift(map, DIRECTION_LEFT, 40), 4, 0, 8,
         "4 columns with 8 tiles will be cut off"},
        {"shift by nothing", cut_by_shift(map, DIRECTION_UP, 0), 0, 0, 0, ""},
        {"no direction", cut_by_shift(map, DIRECTION_NONE, 2), 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cut.columns, c.columns) << c.what;
        EXPECT_EQ(c.cut.rows, c.rows) << c.what;
        EXPECT_EQ(c.cut.tiles, c.tiles) << c.what;
        EXPECT_EQ(c.cut.loses_anything(), c.tiles > 0) << c.what;
        EXPECT_EQ(c.cut.describe(), c.text) << c.what;
    }
    // The events standing on what goes are named; they alone are worth the question.
    map.put_event(MapEvent::make(1, 3, 0));
    // This event stands in column 2 and the unnamed one in column 3. The resize to width 3 reaches
    // only column 3; the shift right by 2 reaches both, and the tile count stays at 3 because
    // column 2 is empty.
    MapEvent door = MapEvent::make(2, 2, 2);
    door.name = "Door";
    map.put_event(door);
    EXPECT_EQ(cut_by_resize(map, 3, 3).describe(),
              "1 column with 3 tiles and the event “Event 1” will be cut off");
    EXPECT_EQ(cut_by_shift(map, DIRECTION_RIGHT, 2).describe(),
              "2 columns with 3 tiles and the events “Event 1” and “Door” will be cut off");
    Map empty("e");
    empty.set_size(4, 3);
    // Events 1 to 3 land in row 1 and 4 to 7 in row 2, so row 0 stays free and can go without
    // loss. Seven events are two more than the sentence lists by name, which brings out its
    // closing count.
    for (int i = 1; i <= 7; ++i) empty.put_event(MapEvent::make(i, i % 4, i / 4 + 1));
    const MapCut all = cut_by_shift(empty, DIRECTION_DOWN, 3);
    EXPECT_TRUE(all.loses_anything());
    EXPECT_EQ(all.describe(),
              "3 rows with the events “Event 1”, “Event 2”, “Event 3”, “Event 4”, “Event 5” and "
              "2 more will be cut off");
    EXPECT_FALSE(cut_by_shift(empty, DIRECTION_UP, 1).loses_anything());
    // Only empty cells leave: nothing is lost, so nothing needs asking.
    Map blank("b");
    EXPECT_FALSE(cut_by_resize(blank, 2, 2).loses_anything());
    // The columns that go are counted even when empty, here 20 - 2 = 18, so loses_anything is the
    // one to ask and not the number of columns or rows.
    EXPECT_EQ(cut_by_resize(blank, 2, 2).columns, Map::DEFAULT_WIDTH - 2);
}

// A start standing on what goes is named after the tiles and events; it alone is worth the
// question too, and the question says where it goes.
TEST(MapCut, NamesTheStartsStandingOnWhatGoes) {
    using game_file::StartKind;
    // The cuts are filled in by hand, so these cases fix the wording alone. One start reads "the
    // party's start" and "goes"; several read "the starts of" and "go", with "and" before the
    // last.
    const struct {
        long long tiles;
        std::vector<std::string> events;
        std::vector<StartKind> starts;
        const char* text;
        const char* where;
    } cases[] = {
        {3,
         {},
         {StartKind::PARTY},
         "1 column with 3 tiles and the party's start will be cut off",
         "The party's start goes to the nearest cell left on the map."},
        {0,
         {},
         {StartKind::BOAT},
         "1 column with the boat's start will be cut off",
         "The boat's start goes to the nearest cell left on the map."},
        {2,
         {"Door"},
         {StartKind::PARTY, StartKind::AIRSHIP},
         "1 column with 2 tiles, the event “Door” and the starts of the party and the airship "
         "will be cut off",
         "The starts of the party and the airship go to the nearest cell left on the map."},
        {0,
         {"Door", "Sign"},
         {StartKind::BOAT, StartKind::SHIP, StartKind::AIRSHIP},
         "1 column with the events “Door” and “Sign” and the starts of the boat, the ship and "
         "the airship will be cut off",
         "The starts of the boat, the ship and the airship go to the nearest cell left on the "
         "map."},
        {3, {"Door"}, {}, "1 column with 3 tiles and the event “Door” will be cut off", ""},
    };
    for (const auto& c : cases) {
        MapCut cut;
        cut.columns = 1;
        cut.tiles = c.tiles;
        cut.events = c.events;
        cut.starts = c.starts;
        // The second case has 0 tiles and no events, so the boat's start by itself must count as a
        // loss.
        EXPECT_TRUE(cut.loses_anything()) << c.text;
        EXPECT_EQ(cut.describe(), c.text);
        // Without a start there is nothing to move, and the sentence is an empty string.
        EXPECT_EQ(cut.describe_starts(), c.where) << c.text;
    }
}
