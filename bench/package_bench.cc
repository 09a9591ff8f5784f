// `orvendel-editor package` against `zip -1 -r` on the same project folder, each as a whole
// process from start to exit: a project of 2,000 maps of 100 × 100 cells (both layers full of
// random tile ids) and 200 MB of pictures and sounds (random bytes, so nothing of them
// compresses). Target: the package command takes at most twice as long as zip (runs at no less
// than half its speed). Prints both times and the ratio; exits 1 when the target is missed.
// Without zip the program says so and exits 0.
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <glibmm.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_project.h"
#include "bench_report.h"
#include "core/map.h"

namespace {

constexpr int MAPS = 2000;
constexpr int MAP_SIZE = 100;
constexpr int MEDIA_FILES = 200;  // of 1 MB each, half pictures and half sounds
constexpr size_t MEDIA_FILE_SIZE = 1000 * 1000;

std::string scratch_dir;

std::string path(const std::string& name) { return Glib::build_filename(scratch_dir, name); }

bool run(const std::vector<std::string>& argv) { return run_program(scratch_dir, argv); }

void make_project() {
    std::mt19937 random(2000);
    write_project(path("game"), "game.rproject", MAPS, [&](int id) {
        return random_map(random, "Map " + std::to_string(id), MAP_SIZE);
    });
    for (const char* dir : {"game/graphics/panoramas", "game/music"})
        g_mkdir_with_parents(path(dir).c_str(), 0755);
    std::string bytes(MEDIA_FILE_SIZE, '\0');
    for (int n = 0; n < MEDIA_FILES; ++n) {
        for (auto& byte : bytes) byte = static_cast<char>(random());
        const std::string name = n % 2 ? "game/music/track" + std::to_string(n) + ".ogg"
                                       : "game/graphics/panoramas/sky" + std::to_string(n) + ".png";
        Glib::file_set_contents(path(name), bytes);
    }
}

void time_process(benchmark::State& state, const std::vector<std::string>& argv,
                  const std::string& output) {
    for (auto _ : state) {
        state.PauseTiming();
        g_remove(output.c_str());  // zip adds to an archive that is there
        state.ResumeTiming();
        if (!run(argv)) {
            state.SkipWithError(("failed: " + argv.front()).c_str());
            break;
        }
    }
}

void BM_Package(benchmark::State& state) {
    time_process(state, {ORV_BINARY, "package", path("game/game.rproject"), path("ours.zip")},
                 path("ours.zip"));
}

void BM_Zip1(benchmark::State& state) {
    time_process(state, {"zip", "-1", "-r", "-q", path("theirs.zip"), "game"}, path("theirs.zip"));
}

void configure(benchmark::internal::Benchmark* b) {
    fastest_of(b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1), 3);
}

BENCHMARK(BM_Package)->Apply(configure);
BENCHMARK(BM_Zip1)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    Glib::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (Glib::find_program_in_path("zip").empty()) {
        std::printf("zip is not installed (apt-get install zip); nothing to compare with\n");
        return 0;
    }
    BenchFolder folder("package-bench-XXXXXX");
    scratch_dir = folder.path();
    make_project();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const bool within = compare(reporter.seconds, "BM_Package", "BM_Zip1", 2.0);
    benchmark::Shutdown();
    return within ? 0 : 1;
}
