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

// A corner neighbour matters only when both neighbours beside it are joined.
constexpr uint8_t canonical(uint8_t mask) {
    uint8_t result = mask & (NORTH | EAST | SOUTH | WEST);
    for (const QuarterNeighbours& n : QUARTER_NEIGHBOURS)
        if ((mask & n.h) && (mask & n.v) && (mask & n.d)) result |= n.d;
    return result;
}

struct LookTable {
    uint8_t look_of_mask[256] = {};
    uint8_t mask_of_look[LOOK_COUNT] = {};
};

constexpr LookTable make_look_table() {
    LookTable table;
    int looks = 0;
    int look_of_canonical[256] = {};
    for (int& look : look_of_canonical) look = -1;
    for (int mask = 0; mask < 256; ++mask) {
        const uint8_t c = canonical(static_cast<uint8_t>(mask));
        if (look_of_canonical[c] < 0) {
            look_of_canonical[c] = looks;
            table.mask_of_look[looks] = c;
            ++looks;
        }
        table.look_of_mask[mask] = static_cast<uint8_t>(look_of_canonical[c]);
    }
    return table;
}

constexpr LookTable LOOKS = make_look_table();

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

int look_index(uint8_t mask) { return LOOKS.look_of_mask[mask]; }

uint8_t look_mask(int look) {
    return look >= 0 && look < LOOK_COUNT ? LOOKS.mask_of_look[look] : 0;
}

}  // namespace autotile
