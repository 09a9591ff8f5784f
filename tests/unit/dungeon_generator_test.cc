/*
 * Checks the layouts and tile grids of the dungeon generator, and the random numbers of
 * Xoshiro256. The table of sizes first compares the generator's verdict on the settings with a
 * formula worked out here, then generates the fitting ones with several seeds and measures the
 * floor: joined, inside the border, rooms apart. The later tests compare the tiles with a layout
 * generated from the same settings, which works because equal settings and seed give equal
 * layouts.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>

#include "core/dungeon_generator.h"
#include "core/xoshiro256.h"

namespace {

using dungeon::Layout;
using dungeon::Settings;
using dungeon::Style;

// The floor cells that the first floor cell reaches edge to edge, against all floor cells.
std::pair<size_t, size_t> reached_and_floor(const Layout& layout) {
    size_t floor = 0;
    // Stays -1 until the first floor cell is met; the search starts there.
    int start = -1;
    for (size_t i = 0; i < layout.floor.size(); ++i)
        if (layout.floor[i]) ++floor, start = start < 0 ? int(i) : start;
    // A layout without floor gives two equal zeros, so a caller comparing the numbers must also
    // check that there is floor.
    if (start < 0) return {0, 0};
    std::vector<uint8_t> seen(layout.floor.size(), 0);
    std::deque<int> pending{start};
    // A cell is marked when it is queued and not when it is taken out. Otherwise two neighbours
    // could queue the same cell and it would be counted twice.
    seen[start] = 1;
    size_t reached = 0;
    while (!pending.empty()) {
        const int cell = pending.front();
        pending.pop_front();
        ++reached;
        const int x = cell % layout.width, y = cell / layout.width;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            // Has to come before the index is worked out: on a map 5 wide, column 5 of row 0 would
            // give index 5, which is the first cell of row 1.
            if (!layout.is_floor(x + dx, y + dy)) continue;
            const int next = (y + dy) * layout.width + x + dx;
            if (!seen[next]) seen[next] = 1, pending.push_back(next);
        }
    }
    return {reached, floor};
}

void expect_border_is_wall(const Layout& layout) {
    for (int x = 0; x < layout.width; ++x) {
        EXPECT_FALSE(layout.is_floor(x, 0));
        EXPECT_FALSE(layout.is_floor(x, layout.height - 1));
    }
    for (int y = 0; y < layout.height; ++y) {
        EXPECT_FALSE(layout.is_floor(0, y));
        EXPECT_FALSE(layout.is_floor(layout.width - 1, y));
    }
}

struct Case {
    Style style;
    // The rows below fill these in order. Rows for caves leave the room and corridor numbers at 0,
    // rows for rooms the density.
    int width, height, rooms, min_room, max_room, corridor, density;
};

const Case CASES[] = {
    {Style::ROOMS, 5, 5, 1, 3, 3, 1, 0},    // the smallest map that holds a room
    {Style::ROOMS, 20, 15, 4, 3, 6, 1, 0},  // the default map size
    {Style::ROOMS, 40, 30, 9, 4, 9, 2, 0},
    {Style::ROOMS, 499, 499, 64, 5, 40, 3, 0},  // the largest map
    {Style::ROOMS, 499, 2, 0, 3, 3, 1, 0},      // too small: a map two cells high
    {Style::ROOMS, 2, 2, 1, 3, 3, 1, 0},        // too small: the smallest map
    {Style::ROOMS, 30, 30, 64, 5, 9, 1, 0},     // too small: too many rooms
    {Style::CAVES, 5, 5, 0, 0, 0, 0, 45},
    {Style::CAVES, 60, 40, 0, 0, 0, 0, 30},
    {Style::CAVES, 60, 40, 0, 0, 0, 0, 70},
    {Style::CAVES, 499, 499, 0, 0, 0, 0, 45},
    {Style::CAVES, 4, 499, 0, 0, 0, 0, 45},  // too small
};

class DungeonCases : public testing::TestWithParam<Case> {};

TEST_P(DungeonCases, FloorIsJoinedRoomsApartInsideTheBorderAndTheSeedDecides) {
    const Case& c = GetParam();
    Settings s;
    s.style = c.style;
    s.rooms = c.rooms;
    s.min_room = c.min_room;
    s.max_room = c.max_room;
    s.corridor_width = c.corridor;
    s.cave_density = c.density;
    // Counts how many of the smallest rooms fit, each taking one extra line for its wall. At 30 ×
    // 30 with rooms of 5 that is 29 / 6 = 4 each way, so 16, and 64 rooms are refused; at 5 × 5
    // with rooms of 3 it is 4 / 4 = 1, just enough for one.
    const bool fits = c.style == Style::CAVES
                          ? c.width >= 5 && c.height >= 5
                          : c.rooms > 0 && c.width >= 5 && c.height >= 5 &&
                                c.rooms <= ((c.width - 1) / (c.min_room + 1)) *
                                               ((c.height - 1) / (c.min_room + 1));
    EXPECT_EQ(dungeon::problem(s, c.width, c.height).empty(), fits)
        << dungeon::problem(s, c.width, c.height);
    // Settings that do not fit are only checked for being refused; no layout is generated from
    // them.
    if (!fits) return;
    for (uint64_t seed : {1ULL, 2ULL, 987654321ULL}) {
        s.seed = seed;
        const Layout layout = dungeon::generate_layout(s, c.width, c.height);
        ASSERT_EQ(layout.floor.size(), size_t(c.width) * c.height);
        const auto [reached, floor] = reached_and_floor(layout);
        // Without this an empty layout would pass the next check, as 0 cells reached equals 0
        // cells of floor.
        EXPECT_GT(floor, 0U);
        EXPECT_EQ(reached, floor) << "seed " << seed;
        expect_border_is_wall(layout);
        if (c.style == Style::ROOMS) {
            ASSERT_EQ(int(layout.rooms.size()), c.rooms);
            for (size_t i = 0; i < layout.rooms.size(); ++i) {
                const Rect& r = layout.rooms[i];
                EXPECT_GE(r.width, c.min_room);
                EXPECT_LE(r.width, c.max_room);
                EXPECT_GE(r.height, c.min_room);
                EXPECT_LE(r.height, c.max_room);
                EXPECT_GE(r.x, 1);
                EXPECT_GE(r.y, 1);
                // x + width is the first column after the room. On a map 20 wide it may be 19 at
                // most, so the room ends in column 18 and the border column stays wall.
                EXPECT_LE(r.x + r.width, c.width - 1);
                EXPECT_LE(r.y + r.height, c.height - 1);
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x) ASSERT_TRUE(layout.is_floor(x, y));
                // Starting at i + 1 takes each pair once. Growing one room of the pair is enough,
                // since a gap is the same seen from either side.
                for (size_t j = i + 1; j < layout.rooms.size(); ++j) {
                    // Apart by at least one wall line: grown by one cell they still do not meet.
                    const Rect grown{r.x - 1, r.y - 1, r.width + 2, r.height + 2};
                    // A room in columns 1 to 3 grows to 0 to 4, so a neighbour starting in column
                    // 4 fails and one starting in column 5, with a wall line between, passes.
                    EXPECT_FALSE(grown.overlaps(layout.rooms[j])) << i << " and " << j;
                }
            }
        } else {
            EXPECT_TRUE(layout.rooms.empty());
        }
        // The same settings and seed must give the same floor again, with nothing carried over
        // from the first call.
        const Layout again = dungeon::generate_layout(s, c.width, c.height);
        EXPECT_EQ(again.floor, layout.floor);
    }
}

// "rooms_20x15_4" (the number of rooms), "caves_60x40_d30" (the density).
INSTANTIATE_TEST_SUITE_P(Sizes, DungeonCases, testing::ValuesIn(CASES), [](const auto& info) {
    const Case& c = info.param;
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // The two caves of 60 × 40 differ only in density, so the density is needed to keep their
    // names apart.
    return c.style == Style::ROOMS ? "rooms_" + size + "_" + std::to_string(c.rooms)
                                   : "caves_" + size + "_d" + std::to_string(c.density);
});

TEST(DungeonGenerator, TilesFollowTheLayoutAndDecorationsStandOnFloorByWalls) {
    Settings s;
    s.rooms = 5;
    s.floor_tile = 20;
    s.wall_tile = 43;
    s.seed = 7;
    const auto plain = dungeon::generate(s, 40, 30);
    // Without a decoration tile set, the upper grid is empty and not a grid full of zeros.
    EXPECT_TRUE(plain.upper.empty());
    s.decoration_tile = 55;
    const auto decorated = dungeon::generate(s, 40, 30);
    // The decorations do not move a wall.
    EXPECT_EQ(decorated.lower, plain.lower);
    // Generated apart from the tiles, to find out which cells should carry the floor tile 20 and
    // which the wall tile 43.
    const Layout layout = dungeon::generate_layout(s, 40, 30);
    int decorations = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(plain.lower.at(x, y), layout.is_floor(x, y) ? 20 : 43);
            const int upper = decorated.upper.at(x, y);
            // 0 marks a cell without decoration; any other value than the chosen tile stops the
            // test at once.
            ASSERT_TRUE(upper == 0 || upper == 55);
            if (upper == 0) continue;
            ++decorations;
            EXPECT_TRUE(layout.is_floor(x, y));
        }
    }
    // Keeps the loop from passing without having met a single decoration.
    EXPECT_GT(decorations, 0);
}

TEST(DungeonGenerator, OtherSeedsGiveOtherDungeonsAndBadSettingsAreNamed) {
    Settings a, b;
    // The two settings differ in the seed alone, so a different floor can only come from it.
    b.seed = a.seed + 1;
    EXPECT_NE(dungeon::generate_layout(a, 60, 40).floor, dungeon::generate_layout(b, 60, 40).floor);
    a.style = b.style = Style::CAVES;
    EXPECT_NE(dungeon::generate_layout(a, 60, 40).floor, dungeon::generate_layout(b, 60, 40).floor);
    Settings bad;
    // The default settings pass at this size, so the refusal that follows is caused by the one
    // number changed.
    EXPECT_EQ(dungeon::problem(bad, 20, 15), "");
    bad.corridor_width = 4;
    EXPECT_NE(dungeon::problem(bad, 20, 15), "");
    bad = Settings{};
    bad.min_room = 10;
    bad.max_room = 9;
    // The map is large here, so lack of space cannot be the reason; the smallest room being larger
    // than the largest is.
    EXPECT_NE(dungeon::problem(bad, 200, 200), "");
    bad = Settings{};
    bad.rooms = 8;
    bad.min_room = 5;
    // The 6 comes from 19 / 6 = 3 rooms across and 14 / 6 = 2 down, each room of 5 taking one more
    // line for its wall.
    EXPECT_EQ(dungeon::problem(bad, 20, 15),
              "The map is too small for 8 rooms of at least 5 × 5 cells: it has room for 6.");
    bad.style = Style::CAVES;
    bad.cave_density = 90;
    EXPECT_NE(dungeon::problem(bad, 20, 15), "");
    // Tiles must name a tile of their sheet (or none); both styles refuse others.
    for (Style style : {Style::ROOMS, Style::CAVES}) {
        // The rows stand on both sides of each limit: floor and wall tiles are accepted up to 162,
        // decorations up to 144, and 0 is accepted for all three. One tile more, or a negative
        // number, is refused.
        for (auto [floor, wall, decoration, fits] :
             {std::tuple{162, 162, 144, true}, std::tuple{0, 0, 0, true},
              std::tuple{163, 44, 0, false}, std::tuple{32, 99999, 0, false},
              std::tuple{32, 44, 145, false}, std::tuple{-1, 44, 0, false}}) {
            Settings tiles;
            tiles.style = style;
            tiles.floor_tile = floor;
            tiles.wall_tile = wall;
            tiles.decoration_tile = decoration;
            EXPECT_EQ(dungeon::problem(tiles, 20, 15).empty(), fits)
                << floor << " " << wall << " " << decoration;
        }
    }
}

TEST(Xoshiro256, TheSequenceOfASeedIsThePublishedOne) {
    // xoshiro256** seeded through splitmix64.
    Xoshiro256 zero(0);
    // Exact values pin both the seeding and the step, so a slip in either shows. Seed 0 matters
    // because xoshiro started from an all-zero state would give nothing but zeros; splitmix64
    // prevents that.
    EXPECT_EQ(zero.next(), 0x99ec5f36cb75f2b4ULL);
    EXPECT_EQ(zero.next(), 0xbf6e1f784956452aULL);
    EXPECT_EQ(zero.next(), 0x1a5f849d4933e6e0ULL);
    Xoshiro256 random(42);
    for (int i = 0; i < 10000; ++i) {
        // Both ends belong to the range, so -3 and 3 are allowed results.
        const int value = random.between(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
    }
    EXPECT_EQ(random.below(1), 0U);
    // An empty range has no number to pick; the answer is 0, the same as for a range of one.
    EXPECT_EQ(random.below(0), 0U);
}

}  // namespace
