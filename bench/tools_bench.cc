// The drawing tools on a 499 × 499 map, through the document's edit path and without the
// redraw: filling the whole map with the Rectangle and with the Fill tool, against writing the
// same cells of the same pattern straight into the layer, and pasting a 100 × 100 block; and
// counting the cells an action changed, which the announcement of each action needs.
// Prints each figure with its ratio and target; exits 1 when a target is missed.
//
// Every action records an undo step, which prints its "action changed" line; those lines go
// to /dev/null so that the table stays readable.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <glibmm/init.h>

#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/stamp_pattern.h"
#include "core/tool_edits.h"
#include "temp_dir.h"

namespace {

constexpr int MAP_SIDE = 499;
constexpr int MAP_ID = 1;

// A 3 × 2 stamp, so that the pattern wraps in both directions.
TileGrid stamp() {
    TileGrid grid(2, 3);
    grid.cells = {11, 12, 13, 17, 18, 19};
    return grid;
}

// A project with one 499 × 499 map whose lower layer holds one id everywhere, open in a
// document.
struct Fixture {
    TempDir dir{"orv-tools-bench-XXXXXX"};
    ProjectDocument document;
    Fixture() {
        dir.write("game.rproject", project_creation::project_file_text());
        dir.write("data/game.xml", project_creation::game_file_text("Bench"));
        dir.write("data/maps/maptree.xml", "<maptree><map id=\"1\" name=\"Big\"/></maptree>");
        Map map("Big");
        map.set_size(MAP_SIDE, MAP_SIDE);
        map.set_lower_layer(TileGrid(MAP_SIDE, MAP_SIDE, 1));
        map.save_to_file(dir.file("data/maps/map1.xml"));
        if (!document.open(dir.file("game.rproject")).ok) std::abort();
    }
    const TileGrid& lower() const { return *document.map(MAP_ID)->layer(LAYER_TYPE_LOWER); }
    // Back to the one-id layer, outside the timing, so that every iteration does the same
    // work and the history stays one step long.
    void undo(benchmark::State& state) {
        state.PauseTiming();
        document.undo(MAP_ID);
        state.ResumeTiming();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The baseline: the same cells written straight into the layer, one by one, each taking its
// stamp cell; no block, no history, no announcement.
void BM_StraightWriteWholeMap(benchmark::State& state) {
    TileGrid layer(MAP_SIDE, MAP_SIDE, 1);
    const TileGrid s = stamp();
    for (auto _ : state) {
        for (int y = 0; y < MAP_SIDE; ++y) {
            const int32_t* stamp_row = s.cells.data() + s.index(0, y % s.rows);
            int32_t* cells = layer.cells.data() + layer.index(0, y);
            for (int x = 0, c = 0; x < MAP_SIDE; ++x) {
                cells[x] = stamp_row[c];
                if (++c == s.columns) c = 0;
            }
        }
        benchmark::DoNotOptimize(layer.cells.data());
        benchmark::ClobberMemory();
    }
}

// The floor of memory traffic: the pattern's rows copied into the layer a period at a time.
void BM_PatternRowsWholeMap(benchmark::State& state) {
    TileGrid layer(MAP_SIDE, MAP_SIDE, 1);
    const StampPattern pattern(stamp(), Point{0, 0});
    for (auto _ : state) {
        for (int y = 0; y < MAP_SIDE; ++y)
            pattern.fill_row(0, y, MAP_SIDE, layer.cells.data() + layer.index(0, y));
        benchmark::DoNotOptimize(layer.cells.data());
        benchmark::ClobberMemory();
    }
}

void BM_RectangleWholeMap(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const CellBlock block = tool_edits::rectangle(f.lower(), Point{0, 0},
                                                      Point{MAP_SIDE - 1, MAP_SIDE - 1}, stamp());
        if (!f.document.paint(MAP_ID, LAYER_TYPE_LOWER, block.x, block.y, block.ids))
            state.SkipWithError("the rectangle changed nothing");
        f.undo(state);
    }
}

void BM_FillWholeMap(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const CellBlock block = tool_edits::fill(f.lower(), Point{250, 250}, stamp());
        if (!f.document.paint(MAP_ID, LAYER_TYPE_LOWER, block.x, block.y, block.ids))
            state.SkipWithError("the fill changed nothing");
        f.undo(state);
    }
}

void BM_Paste100x100(benchmark::State& state) {
    Fixture& f = fixture();
    const TileGrid kept(100, 100, 5);
    for (auto _ : state) {
        if (!f.document.paint(MAP_ID, LAYER_TYPE_LOWER, 200, 150, kept))
            state.SkipWithError("the paste changed nothing");
        f.undo(state);
    }
}

// What saying "Painted 249001 cells" costs: counting the cells a whole-map block changes.
void BM_CountChangedWholeMap(benchmark::State& state) {
    Fixture& f = fixture();
    const CellBlock block =
        tool_edits::rectangle(f.lower(), Point{0, 0}, Point{MAP_SIDE - 1, MAP_SIDE - 1}, stamp());
    for (auto _ : state) benchmark::DoNotOptimize(tool_edits::changed_cells(f.lower(), block));
}

BENCHMARK(BM_StraightWriteWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternRowsWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste100x100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountChangedWholeMap)->Unit(benchmark::kMillisecond);

// Keeps the seconds per iteration of every run, to print the ratios after the table.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
    }
    std::map<std::string, double> seconds;
};

bool check(std::ostream& out, const char* what, double value, double limit, const char* unit) {
    const bool ok = value <= limit;
    char line[160];
    std::snprintf(line, sizeof line, "%-52s %10.4f %-3s (target <= %g) %s\n", what, value, unit,
                  limit, ok ? "ok" : "MISSED");
    out << line;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Glib::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The table goes to the real standard output, the undo steps' lines to /dev/null.
    std::ofstream out("/dev/fd/" + std::to_string(dup(STDOUT_FILENO)));
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    RecordingReporter reporter;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& t = reporter.seconds;
    for (const char* name :
         {"BM_StraightWriteWholeMap", "BM_PatternRowsWholeMap", "BM_RectangleWholeMap",
          "BM_FillWholeMap", "BM_Paste100x100", "BM_CountChangedWholeMap"})
        if (!t.count(name)) return 0;  // a filtered run: no figures to compare
    const double straight = t["BM_StraightWriteWholeMap"], rows = t["BM_PatternRowsWholeMap"];
    const double rectangle = t["BM_RectangleWholeMap"], fill = t["BM_FillWholeMap"];
    char line[300];
    std::snprintf(line, sizeof line,
                  "\n499 x 499 map: straight write %.3f ms; Rectangle %.3f ms (%.2f x straight, "
                  "%.1f x the pattern rows' copy of %.3f ms); Fill %.3f ms (%.2f x, %.1f x); "
                  "paste 100 x 100 %.1f us\n",
                  straight * 1e3, rectangle * 1e3, rectangle / straight, rectangle / rows,
                  rows * 1e3, fill * 1e3, fill / straight, fill / rows, t["BM_Paste100x100"] * 1e6);
    out << line;
    bool ok = true;
    ok &= check(out, "Rectangle over the whole map", rectangle * 1e3, 10.0, "ms");
    ok &= check(out, "Rectangle / straight write", rectangle / straight, 3.0, "x");
    ok &= check(out, "Fill of the whole map", fill * 1e3, 10.0, "ms");
    ok &= check(out, "Fill / straight write", fill / straight, 3.0, "x");
    ok &= check(out, "paste a 100 x 100 block", t["BM_Paste100x100"] * 1e3, 1.0, "ms");
    ok &= check(out, "counting the cells a whole-map action changed / Rectangle",
                t["BM_CountChangedWholeMap"] / rectangle, 1.0, "x");
    return ok ? 0 : 1;
}
