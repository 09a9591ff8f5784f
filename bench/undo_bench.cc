// Undoing and redoing one painting of a 6 × 6 block on a 499 × 499 map. The action keeps only
// the rectangle of the cells that changed, so both directions touch 36 cells, not the quarter
// of a million of the layer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "bench_folder.h"
#include "core/map.h"
#include "core/map_edit_action.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/xml_writer.h"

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
    TileGrid written = before;
    const auto action = UndoManager::MapEditAction::write_block(
        LAYER_TYPE_LOWER, written, Rect{300, 200, 6, 6}, after, Point{300, 200});
    // One iteration is one redo and one undo.
    for (auto _ : state) {
        action->apply(map);
        action->unapply(map);
        benchmark::DoNotOptimize(map.get_lower_layer().cells.data());
    }
}

// A pen painting as the editor hands it over: a 6 × 6 block into the open project's 499 × 499
// map, with the undo step and the announcement of the changed cells, before any redraw. Two
// blocks alternate so that every painting changes all 36 cells.
void BM_DocumentPaint6x6(benchmark::State& state) {
    const BenchFolder folder("orv-undo-bench-XXXXXX");
    const std::string& dir = folder.path();
    const auto project = project_creation::create(dir, "Bench");
    Map map("Big map");
    map.set_size(499, 499);
    XmlWriter::write_file(*map.save_data(), dir + "/data/maps/map1.xml");
    XmlWriter::write_file(*maptree_file::to_node({{1, "Big map", 1}}),
                          dir + "/data/maps/maptree.xml");
    ProjectDocument document;
    if (project.error || !document.open(project.project_file).ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const TileGrid blocks[] = {TileGrid(6, 6, 7), TileGrid(6, 6, 8)};
    int round = 0;
    for (auto _ : state) document.paint(1, LAYER_TYPE_LOWER, 300, 200, blocks[round++ % 2]);
}

BENCHMARK(BM_ApplyAndUnapplyPainting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DocumentPaint6x6)->Unit(benchmark::kMicrosecond);

// Keeps the CPU time of the document's painting and compares it with its target.
class PaintReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration &&
                run.run_name.function_name == "BM_DocumentPaint6x6")
                paint_us = run.GetAdjustedCPUTime();
        }
    }
    double paint_us = -1;
};

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PaintReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.paint_us < 0) return 0;
    const bool within = reporter.paint_us < 100;
    std::printf(
        "\ndocument painting of 6 x 6 cells on 499 x 499: %.2f us CPU (target 100 us): %.3f of "
        "the target%s\n",
        reporter.paint_us, reporter.paint_us / 100, within ? "" : "  OVER");
    return within ? 0 : 1;
}
