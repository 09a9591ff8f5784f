/*
 * Pins down the integer arithmetic of Rect and RectIterator: negative sizes, overlap, union,
 * intersection, containment and the walk over a rectangle's cells. Overlap, union and intersection
 * are tried with their operands in both orders, since the order must not matter. Cases at the ends
 * of the int32_t range recur throughout, because x + width no longer fits there and a plain sum
 * would overflow. The iterator's cells are gathered through one helper, which also checks how the
 * walk ends.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/point.h"
#include "core/rect.h"
#include "core/rect_iterator.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A negative size runs backwards from the anchor. For x 5 and width -3, normalize keeps the anchor
// and covers cells 3 to 5, while ex_normalize leaves it out and covers 2 to 4. For kMin the
// negated size does not fit, so it becomes kMax.
TEST(RectTest, NormalisingKeepsOrDropsTheAnchorCell) {
    struct Case {
        Rect in, normalized, ex_normalized;
    };
    for (const Case& c : std::vector<Case>{
             {{5, 2, -3, 1}, {3, 2, 3, 1}, {2, 2, 3, 1}},
             {{4, 6, 2, -2}, {4, 5, 2, 2}, {4, 4, 2, 2}},
             {{1, 1, -1, -1}, {1, 1, 1, 1}, {0, 0, 1, 1}},
             {{3, 4, 2, 5}, {3, 4, 2, 5}, {3, 4, 2, 5}},
             {{3, 4, 0, 0}, {3, 4, 0, 0}, {3, 4, 0, 0}},
             {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
             // Extremes clamp instead of overflowing.
             {{kMin, kMin, kMin, kMin}, {kMin, kMin, kMax, kMax}, {kMin, kMin, kMax, kMax}},
         }) {
        // A copy is needed because normalize works in place, whereas ex_normalize returns its
        // result and must leave the rectangle alone.
        Rect r = c.in;
        EXPECT_EQ(r.ex_normalize(), c.ex_normalized) << c.in;
        EXPECT_EQ(r, c.in) << "ex_normalize changed its receiver";
        r.normalize();
        EXPECT_EQ(r, c.normalized) << c.in;
    }
}

TEST(RectTest, OverlapNeedsASharedCell) {
    struct Case {
        Rect a, b;
        bool overlap;
    };
    // Touching edges share no cell: columns 0 to 4 end just before a rectangle at x 5. An empty
    // rectangle does not even overlap itself. In the last case the distance between the two x
    // values does not fit in 32 bits either.
    for (const Case& c : std::vector<Case>{{{0, 0, 5, 5}, {5, 0, 2, 2}, false},
                                           {{0, 0, 5, 5}, {4, 4, 3, 3}, true},
                                           {{0, 0, 5, 5}, {1, 1, 1, 1}, true},
                                           {{0, 0, 5, 5}, {0, 5, 5, 1}, false},
                                           {{0, 0, 5, 5}, {-2, -2, 2, 2}, false},
                                           {{0, 0, 5, 5}, {-2, -2, 3, 3}, true},
                                           {{0, 0, 0, 0}, {0, 0, 0, 0}, false},
                                           {{kMax, kMax, kMax, kMax}, {kMax, kMax, 1, 1}, true},
                                           {{kMin, 0, kMax, 1}, {kMax, 0, 1, 1}, false}}) {
        EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.a << " / " << c.b;
        EXPECT_EQ(c.b.overlaps(c.a), c.overlap) << c.b << " / " << c.a;
    }
}

TEST(RectTest, UnionHoldsBoth) {
    EXPECT_EQ(rect_init(0, 0, 2, 2).unite(rect_init(3, 1, 2, 3)), rect_init(0, 0, 5, 4));
    EXPECT_EQ(rect_init(3, 1, 2, 3).unite(rect_init(0, 0, 2, 2)), rect_init(0, 0, 5, 4));
    EXPECT_EQ(rect_init(1, 1, 4, 4).unite(rect_init(2, 2, 1, 1)), rect_init(1, 1, 4, 4));
    // The true width, from kMin up to kMax, would be nearly twice what an int32_t holds, so it is
    // clamped to kMax.
    EXPECT_EQ(rect_init(kMin, kMin, 1, 1).unite(rect_init(kMax - 1, kMax - 1, 1, 1)),
              rect_init(kMin, kMin, kMax, kMax));
}

TEST(RectTest, IntersectionKeepsTheSharedCells) {
    struct Case {
        Rect a, b, shared;
    };
    // Without a shared cell the result is the all-zero rectangle, not an empty one at the place
    // where the two meet. In the last case the second rectangle ends with column kMax - 1, the
    // first one's start, so one column is shared.
    for (const Case& c :
         std::vector<Case>{{{0, 0, 5, 5}, {3, 2, 4, 4}, {3, 2, 2, 3}},
                           {{0, 0, 5, 5}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                           {{0, 0, 5, 5}, {5, 0, 2, 2}, {0, 0, 0, 0}},
                           {{0, 0, 5, 5}, {-2, -2, 3, 3}, {0, 0, 1, 1}},
                           {{0, 0, 0, 0}, {0, 0, 5, 5}, {0, 0, 0, 0}},
                           {{kMax - 1, 0, kMax, 1}, {0, 0, kMax, 1}, {kMax - 1, 0, 1, 1}}}) {
        EXPECT_EQ(c.a.intersect(c.b), c.shared) << c.a << " / " << c.b;
        EXPECT_EQ(c.b.intersect(c.a), c.shared) << c.b << " / " << c.a;
    }
}

TEST(RectTest, ContainsTestsTheCoveredCells) {
    Rect r{0, 0, 3, 3};
    EXPECT_TRUE(r.contains({2, 2}));
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_FALSE(r.contains({3, 0}));
    EXPECT_FALSE(r.contains({0, -1}));
    // The far edge lies beyond the integer range, yet the rectangle's own first cell must count as
    // covered.
    EXPECT_TRUE(rect_init(kMax, kMax, kMax, kMax).contains({kMax, kMax}));
}

TEST(RectTest, PrintValues) {
    testing::internal::CaptureStdout();
    rect_init(1, 2, 3, 4).print_values("sel");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "sel: (1, 2) 3 x 4\n");
}

// Takes the cells in the order of the walk. The iterator starts before the first cell, so next
// comes before get, and a finished iterator has to keep answering false.
std::vector<Point> cells_of(const Rect& r) {
    std::vector<Point> cells;
    RectIterator it = r.iterator();
    while (it.next()) cells.push_back(it.get());
    EXPECT_FALSE(it.has_next());
    EXPECT_FALSE(it.next());
    return cells;
}

TEST(RectIteratorTest, WalksRowByRow) {
    EXPECT_EQ(cells_of({1, 1, 2, 2}), (std::vector<Point>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    // A negative width is walked without its anchor, as ex_normalize has it: x 3 and width -2 give
    // columns 1 and 2.
    EXPECT_EQ(cells_of({3, 0, -2, 1}), (std::vector<Point>{{1, 0}, {2, 0}}));
    EXPECT_EQ(cells_of({7, 7, 1, 1}), (std::vector<Point>{{7, 7}}));
    EXPECT_EQ(cells_of({0, 5, 1, 3}), (std::vector<Point>{{0, 5}, {0, 6}, {0, 7}}));
    for (Rect empty : {Rect{0, 0, 0, 0}, Rect{4, 4, 0, 3}, Rect{4, 4, 3, 0}, Rect{4, 4, -3, 0}}) {
        EXPECT_TRUE(cells_of(empty).empty()) << empty;
    }
}

// has_next asks whether a further cell follows the current one. A failed next leaves the iterator
// on its last cell, so get still answers (1, 0).
TEST(RectIteratorTest, HasNextIsFalseOnTheLastCell) {
    RectIterator it(Rect{0, 0, 2, 1});
    EXPECT_TRUE(it.has_next());
    EXPECT_TRUE(it.next());
    EXPECT_TRUE(it.has_next());
    EXPECT_TRUE(it.next());
    EXPECT_EQ(it.get(), (Point{1, 0}));
    EXPECT_FALSE(it.has_next());
    EXPECT_FALSE(it.next());
    EXPECT_EQ(it.get(), (Point{1, 0}));
}

// The last row and column are kMax itself; a loop counting up to an end of kMax + 1 would overflow
// here.
TEST(RectIteratorTest, EndsAtTheEdgeOfTheIntegerRange) {
    std::vector<Point> cells = cells_of({kMax - 1, kMax - 1, 2, 2});
    EXPECT_EQ(cells, (std::vector<Point>{
                         {kMax - 1, kMax - 1}, {kMax, kMax - 1}, {kMax - 1, kMax}, {kMax, kMax}}));
}

}  // namespace
