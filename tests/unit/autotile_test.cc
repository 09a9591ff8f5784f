#include "core/autotile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "autotile_rule.h"

namespace {

constexpr int TERRAIN = 9;  // an autotile id
constexpr int OTHER = 10;   // another one: a neighbour holding it is not joined

// The 3 x 3 map of one neighbour pattern: pattern bit i (0 ... 7) says whether the neighbour at
// offset OFFSETS[i] of the middle cell holds the middle cell's terrain.
constexpr int OFFSETS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                               {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

TileGrid pattern_map(int pattern) {
    TileGrid map(3, 3, OTHER);
    map.at(1, 1) = TERRAIN;
    for (int i = 0; i < 8; ++i)
        if (pattern & (1 << i)) map.at(1 + OFFSETS[i][0], 1 + OFFSETS[i][1]) = TERRAIN;
    return map;
}

using autotile_rule::expected_quarters;

using QuarterKey = std::tuple<int, int, int, int, int, int, int, int>;
QuarterKey key_of(const autotile::Quarters& q) {
    return {q[0].column, q[0].row, q[1].column, q[1].row,
            q[2].column, q[2].row, q[3].column, q[3].row};
}

TEST(Autotile, EveryNeighbourPatternGivesTheQuartersOfTheRule) {
    std::map<QuarterKey, std::set<int>> looks_of_quarters;
    std::set<int> looks;
    for (int pattern = 0; pattern < 256; ++pattern) {
        const TileGrid map = pattern_map(pattern);
        const uint8_t mask = autotile::neighbours(map, 1, 1);
        const autotile::Quarters got = autotile::quarters(mask);
        ASSERT_EQ(got, expected_quarters(map, 1, 1)) << "pattern " << pattern;
        const int look = autotile::look_index(mask);
        ASSERT_GE(look, 0);
        ASSERT_LT(look, autotile::LOOK_COUNT);
        looks_of_quarters[key_of(got)].insert(look);
        looks.insert(look);
        // A look's own mask draws that look.
        EXPECT_EQ(autotile::quarters(autotile::look_mask(look)), got) << "pattern " << pattern;
    }
    EXPECT_EQ(looks_of_quarters.size(), 47u);
    EXPECT_EQ(looks.size(), 47u);
    // Patterns with the same quarters share one look, and different quarters never do.
    for (const auto& [quarters, numbers] : looks_of_quarters) EXPECT_EQ(numbers.size(), 1u);
}

TEST(Autotile, LooksAreNumberedByTheirSmallestMask) {
    for (int look = 1; look < autotile::LOOK_COUNT; ++look)
        EXPECT_LT(autotile::look_mask(look - 1), autotile::look_mask(look));
    EXPECT_EQ(autotile::look_mask(0), 0);  // alone: four frame corners
    EXPECT_EQ(autotile::look_mask(46), 255);
    EXPECT_EQ(autotile::look_index(0), 0);
    EXPECT_EQ(autotile::look_index(255), 46);
}

TEST(Autotile, TheMapEdgeCountsAsJoined) {
    // Every cell of a map of one terrain is fill, the edge and corner cells included.
    const TileGrid whole(4, 5, TERRAIN);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(autotile::neighbours(whole, x, y), 255);
            EXPECT_EQ(autotile::look_index(autotile::neighbours(whole, x, y)), 46);
        }
    // A corner cell whose neighbours inside the map hold other ids joins only the outside.
    TileGrid map(3, 3, OTHER);
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 0}, {0, 1}}) {
        map.at(x, y) = TERRAIN;
        EXPECT_EQ(autotile::quarters(autotile::neighbours(map, x, y)), expected_quarters(map, x, y))
            << x << ", " << y;
        map.at(x, y) = OTHER;
    }
    map.at(0, 0) = TERRAIN;
    const autotile::Quarters corner = autotile::quarters(autotile::neighbours(map, 0, 0));
    EXPECT_EQ(corner[autotile::TOP_LEFT], (autotile::QuarterSource{1, 2, autotile::TOP_LEFT}));
    EXPECT_EQ(corner[autotile::TOP_RIGHT], (autotile::QuarterSource{2, 2, autotile::TOP_RIGHT}));
    EXPECT_EQ(corner[autotile::BOTTOM_LEFT],
              (autotile::QuarterSource{1, 3, autotile::BOTTOM_LEFT}));
    EXPECT_EQ(corner[autotile::BOTTOM_RIGHT],
              (autotile::QuarterSource{2, 3, autotile::BOTTOM_RIGHT}));
}

TEST(Autotile, ARunOfCellsGetsTheBitsOfEachCellAlone) {
    // Few ids, so that neighbours often match; plain ids among them, and runs of every length
    // at every offset, so that both the cells taken several at a time and those left over count.
    std::mt19937 random(7);
    TileGrid map(5, 23);
    const int32_t ids[] = {TERRAIN, TERRAIN, OTHER, 1, 20, 0};
    for (int32_t& id : map.cells) id = ids[random() % std::size(ids)];
    for (int y = 1; y < map.rows - 1; ++y) {
        const int32_t* row = &map.at(0, y);
        for (int from = 1; from < map.columns - 1; ++from)
            for (int to = from; to < map.columns; ++to) {
                std::vector<uint8_t> bits(to - from);
                autotile::neighbours_of_run(row - map.columns, row, row + map.columns, from, to,
                                            bits.data());
                for (int x = from; x < to; ++x) {
                    if (!autotile::is_autotile(map.at(x, y))) continue;
                    ASSERT_EQ(bits[x - from], autotile::neighbours(map, x, y))
                        << x << ", " << y << " in " << from << " ... " << to;
                }
            }
    }
}

TEST(Autotile, OnlyTheBlockIdsAreTerrain) {
    // id -> terrain index, -1 for a plain tile; ids 4-6 are block 4's top row.
    const std::map<int, int> cases = {
        {0, -1}, {1, 0},   {2, 1},   {3, 2},   {4, -1},   {5, -1},         {6, -1},        {7, 3},
        {12, 8}, {18, 14}, {19, -1}, {-1, -1}, {162, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
    for (const auto& [id, index] : cases) {
        EXPECT_EQ(autotile::terrain_index(id), index) << id;
        EXPECT_EQ(autotile::is_autotile(id), index >= 0) << id;
        if (index >= 0) {
            EXPECT_EQ(autotile::terrain_id(index), id);
            EXPECT_EQ(autotile::block_key(id), id <= 3 ? id : id - 2);
        }
    }
}

}  // namespace
