#include "core/autotile.h"

#include <cstring>

namespace autotile {
namespace {

// For each quarter: the neighbour beside it (h), the one above or below it (v), and the corner
// neighbour between them (d).
struct QuarterNeighbours {
    uint8_t h, v, d;
};
constexpr QuarterNeighbours QUARTER_NEIGHBOURS[4] = {
    {WEST, NORTH, NORTH_WEST},
    {EAST, NORTH, NORTH_EAST},
    {WEST, SOUTH, SOUTH_WEST},
    {EAST, SOUTH, SOUTH_EAST},
};

constexpr bool is_left(int q) { return q == TOP_LEFT || q == BOTTOM_LEFT; }
constexpr bool is_top(int q) { return q == TOP_LEFT || q == TOP_RIGHT; }

constexpr QuarterSource quarter_source(uint8_t mask, int q) {
    const QuarterNeighbours n = QUARTER_NEIGHBOURS[q];
    const bool h = mask & n.h, v = mask & n.v, d = mask & n.d;
    const Quarter quarter = static_cast<Quarter>(q);
    if (h && v) return d ? QuarterSource{1, 2, quarter} : QuarterSource{2, 0, quarter};
    if (v) return QuarterSource{is_left(q) ? 0 : 2, 2, quarter};
    if (h) return QuarterSource{1, is_top(q) ? 1 : 3, quarter};
    return QuarterSource{is_left(q) ? 0 : 2, is_top(q) ? 1 : 3, quarter};
}

}  // namespace

uint8_t neighbours(const TileGrid& lower, int x, int y) {
    const int32_t* cells = lower.cells.data();
    const int columns = lower.columns;
    return neighbours(lower.at(x, y), x, y, columns, lower.rows, [cells, columns](int nx, int ny) {
        return cells[static_cast<size_t>(ny) * columns + nx];
    });
}

namespace {

// Four ids side by side, compared four at a time (a comparison gives -1 in each lane that
// holds equal ids, 0 elsewhere).
using Lanes = int32_t __attribute__((vector_size(16)));
constexpr int LANES = 4;

Lanes load(const int32_t* ids) {
    Lanes v;
    std::memcpy(&v, ids, sizeof v);
    return v;
}

bool any_lane(const Lanes& v) {
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// -1 in the lanes that hold an id of 1 ... 18: the autotile ids, and the three plain ids among
// them (whose bits are worked out for nothing, but the test is one comparison).
Lanes low_id_lanes(const Lanes& ids) {
    using Unsigned = uint32_t __attribute__((vector_size(16)));
    return __builtin_convertvector(ids, Unsigned) - 1u < 18u;
}

}  // namespace

void neighbours_of_run(const int32_t* above, const int32_t* row, const int32_t* below, int from,
                       int to, uint8_t* bits) {
    int x = from;
    for (; x + LANES <= to; x += LANES) {
        const Lanes id = load(row + x);
        // Runs of plain tiles are the common case on many maps: they cost one test.
        if (!any_lane(low_id_lanes(id))) continue;
        const auto joined = [&id](const int32_t* ids, int bit) {
            return (load(ids) == id) & static_cast<int32_t>(bit);
        };
        const Lanes mask = joined(above + x, NORTH) | joined(above + x + 1, NORTH_EAST) |
                           joined(row + x + 1, EAST) | joined(below + x + 1, SOUTH_EAST) |
                           joined(below + x, SOUTH) | joined(below + x - 1, SOUTH_WEST) |
                           joined(row + x - 1, WEST) | joined(above + x - 1, NORTH_WEST);
        using Bytes = uint8_t __attribute__((vector_size(LANES)));
        const Bytes packed = __builtin_convertvector(mask, Bytes);
        std::memcpy(bits + (x - from), &packed, sizeof packed);
    }
    for (; x < to; ++x) bits[x - from] = neighbours_inside(above, row, below, x);
}

Quarters quarters(uint8_t mask) {
    return {quarter_source(mask, TOP_LEFT), quarter_source(mask, TOP_RIGHT),
            quarter_source(mask, BOTTOM_LEFT), quarter_source(mask, BOTTOM_RIGHT)};
}

}  // namespace autotile
