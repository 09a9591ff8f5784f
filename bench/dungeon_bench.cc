// Generating a dungeon into the largest map, in either style (target: under 50 ms), and the
// Generate Dungeon dialog's preview of a 100 × 100 map after a changed setting: the dungeon
// generated and drawn as the dialog draws it (target: within one frame, 16 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/dungeon_generator.h"
#include "render/map_image.h"
#include "render/tileset.h"

namespace {

// Both styles share these room bounds and tile ids, so the benchmarks differ only in style, room
// count and map size. The seed keeps its default here, and the callers advance it.
dungeon::Settings settings(dungeon::Style style, int rooms) {
    dungeon::Settings s;
    s.style = style;
    s.rooms = rooms;
    s.min_room = 5;
    s.max_room = 30;
    s.floor_tile = 32;
    s.wall_tile = 44;
    s.decoration_tile = 60;
    return s;
}

void generate(benchmark::State& state, dungeon::Style style) {
    // Made once per call, outside the loop, so the seed carries on from one iteration to the next.
    dungeon::Settings s = settings(style, 64);
    for (auto _ : state) {
        ++s.seed;  // a new dungeon each time, as "New Seed" gives
        auto layers = dungeon::generate(s, 499, 499);
        // Nothing else reads the layers, so this keeps the compiler from dropping the work being
        // timed.
        benchmark::DoNotOptimize(layers.lower.cells.data());
    }
}

void BM_Rooms499(benchmark::State& state) { generate(state, dungeon::Style::ROOMS); }
void BM_Caves499(benchmark::State& state) { generate(state, dungeon::Style::CAVES); }

void BM_Preview100(benchmark::State& state) {
    // Constructed before the loop, so that cost stays out of the time per preview.
    auto tileset = std::make_shared<Tileset>(SOURCE_DIR "/data/sample/graphics/tilesets/village.png");
    dungeon::Settings s = settings(dungeon::Style::ROOMS, 12);
    for (auto _ : state) {
        ++s.seed;
        const auto layers = dungeon::generate(s, 100, 100);
        auto image = map_image::render(layers.lower, layers.upper, tileset, SCALE_1_8,
                                       map_image::Layers::BOTH);
        benchmark::DoNotOptimize(image->get_data());
    }
}

// The unit matters beyond the table: GetAdjustedRealTime() answers in it, and main() compares that
// figure with targets in milliseconds.
BENCHMARK(BM_Rooms499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Caves499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview100)->Unit(benchmark::kMillisecond);

class TargetReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skips failed runs and aggregate rows such as mean or stddev. With repetitions, the
            // last one reported overwrites the earlier ones.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Each name must equal the registered function's name, the key under which the reporter stores
    // its time.
    const std::pair<const char*, double> targets[] = {
        {"BM_Rooms499", 50}, {"BM_Caves499", 50}, {"BM_Preview100", 16}};
    bool within = true;
    std::printf("\n");
    for (auto [name, target] : targets) {
        const auto found = reporter.ms.find(name);
        // A benchmark left out by a filter or failed has no entry and does not affect the exit
        // status.
        if (found == reporter.ms.end()) continue;
        // The target itself already counts as over: 40 ms against 50 prints 0.800 and passes,
        // while exactly 50 prints 1.000 and OVER.
        const bool ok = found->second < target;
        within = within && ok;
        std::printf("%s: %.2f ms (target %.0f ms): %.3f of the target%s\n", name, found->second,
                    target, found->second / target, ok ? "" : "  OVER");
    }
    return within ? 0 : 1;
}
