#include "core/flood_region.h"

#include <cstring>
#include <vector>

namespace {

// Cells x1 … x2 of row y, to be searched for cells of the region; the row was reached from
// row y − dy.
struct Span {
    int x1;
    int x2;
    int y;
    int dy;
};

// The first cell of `row` in [from, to) whose byte is `value`; `to` when there is none.
int find(const uint8_t* row, int from, int to, uint8_t value) {
    if (from >= to) return to;
    const void* hit = std::memchr(row + from, value, static_cast<size_t>(to - from));
    return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - row) : to;
}

// The first cell of the stretch of `value` bytes of `row` that ends at cell `last`.
int stretch_start(const uint8_t* row, int last, uint8_t value) {
    int x = last;
    while (x > 0 && row[x - 1] == value) --x;
    return x;
}

}  // namespace

CellArea flood_region(const TileGrid& layer, Point start) {
    CellArea region(Rect{0, 0, layer.columns, layer.rows});
    if (!layer.contains(start.x, start.y) || !layer.well_formed()) return region;
    const int32_t id = layer.at(start.x, start.y);
    const int width = layer.columns, height = layer.rows;
    // One byte per cell: 1 while the cell holds the id and is not yet taken. Runs are then
    // found with memchr rather than cell by cell.
    std::vector<uint8_t> open(layer.cells.size());
    for (size_t i = 0; i < open.size(); ++i) open[i] = layer.cells[i] == id;
    // Span filling: each run of the region is taken once, and only the parts of the rows
    // next to it that were not searched from it already are searched again.
    std::vector<Span> pending{{start.x, start.x, start.y, 1}, {start.x, start.x, start.y - 1, -1}};
    while (!pending.empty()) {
        const Span s = pending.back();
        pending.pop_back();
        if (s.y < 0 || s.y >= height) continue;
        uint8_t* row = open.data() + layer.index(0, s.y);
        auto take = [&](int from, int to) {
            std::memset(row + from, 0, static_cast<size_t>(to - from));
            region.add_run(from, s.y, to - from);
        };
        int x = s.x1;
        if (row[x]) {
            const int left = stretch_start(row, x, 1);
            if (left < x) {
                take(left, x);
                pending.push_back({left, x - 1, s.y - s.dy, -s.dy});
            }
            x = left;
        }
        int x1 = s.x1;
        while (x1 <= s.x2) {
            const int run_end = row[x1] ? find(row, x1, width, 0) : x1;
            if (run_end > x1) take(x1, run_end);
            x1 = run_end;
            if (x1 > x) pending.push_back({x, x1 - 1, s.y + s.dy, s.dy});
            if (x1 - 1 > s.x2) pending.push_back({s.x2 + 1, x1 - 1, s.y - s.dy, -s.dy});
            x1 = find(row, x1 + 1, s.x2 + 1, 1);
            x = x1;
        }
    }
    return region;
}
