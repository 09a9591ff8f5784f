#include "core/flood_region.h"

#include <vector>

namespace {

// A cell from which a run of the region may still be found, on a row next to a run found.
struct Seed {
    int x;
    int y;
};

}  // namespace

CellArea flood_region(const TileGrid& layer, Point start) {
    CellArea region(Rect{0, 0, layer.columns, layer.rows});
    if (!layer.contains(start.x, start.y) || layer.size() != layer.cells.size()) return region;
    const int32_t id = layer.at(start.x, start.y);
    std::vector<Seed> pending{{start.x, start.y}};
    while (!pending.empty()) {
        const Seed seed = pending.back();
        pending.pop_back();
        const int32_t* cells = layer.cells.data() + layer.index(0, seed.y);
        const uint8_t* taken = region.row(seed.y);
        if (taken[seed.x] || cells[seed.x] != id) continue;
        // Widen the seed to the whole run of the id on its row.
        int left = seed.x, right = seed.x;
        while (left > 0 && cells[left - 1] == id && !taken[left - 1]) --left;
        while (right + 1 < layer.columns && cells[right + 1] == id && !taken[right + 1]) ++right;
        region.add_run(left, seed.y, right - left + 1);
        // One seed per stretch of matching, untaken cells on the rows above and below.
        for (const int y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= layer.rows) continue;
            const int32_t* next = layer.cells.data() + layer.index(0, y);
            const uint8_t* next_taken = region.row(y);
            bool in_stretch = false;
            for (int x = left; x <= right; ++x) {
                const bool open = next[x] == id && !next_taken[x];
                if (open && !in_stretch) pending.push_back({x, y});
                in_stretch = open;
            }
        }
    }
    return region;
}
