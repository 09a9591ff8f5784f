#include "core/autotile.h"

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

Quarters quarters(uint8_t mask) {
    return {quarter_source(mask, TOP_LEFT), quarter_source(mask, TOP_RIGHT),
            quarter_source(mask, BOTTOM_LEFT), quarter_source(mask, BOTTOM_RIGHT)};
}

}  // namespace autotile
