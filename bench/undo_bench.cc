// Undoing and redoing one painting of a 6 × 6 block on a 499 × 499 map. The action keeps only
// the rectangle of the cells that changed, so both directions touch 36 cells, not the quarter
// of a million of the layer.
#include <benchmark/benchmark.h>

#include <random>

#include "core/map.h"
#include "core/map_edit_action.h"

namespace {

void BM_ApplyAndUnapplyPainting(benchmark::State& state) {
    std::mt19937 random(6);
    std::uniform_int_distribution<int32_t> tile(0, 162);
    Map map("Big map");
    map.set_size(499, 499);
    TileGrid before(499, 499);
    for (auto& cell : before.cells) cell = tile(random);
    map.set_lower_layer(before);
    TileGrid after = before;
    for (int y = 200; y < 206; ++y) {
        for (int x = 300; x < 306; ++x) after.at(x, y) = tile(random);
    }
    const auto action = UndoManager::MapEditAction::from_change(LAYER_TYPE_LOWER, before, after);
    // One iteration is one redo and one undo.
    for (auto _ : state) {
        action->apply(map);
        action->unapply(map);
        benchmark::DoNotOptimize(map.get_lower_layer().cells.data());
    }
}

BENCHMARK(BM_ApplyAndUnapplyPainting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
