// `orvendel-editor package` against `zip -1 -r` on the same project folder, each as a whole
// process from start to exit: a project of 2,000 maps of 100 × 100 cells (both layers full of
// random tile ids) and 200 MB of pictures and sounds (random bytes, so nothing of them
// compresses). Target: the package command takes at most twice as long as zip (runs at no less
// than half its speed). Prints both times and the ratio; exits 1 when the target is missed.
// Without zip the program says so and exits 0.
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <glibmm.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/xml_node.h"
#include "core/xml_writer.h"

namespace {

constexpr int MAPS = 2000;
constexpr int MAP_SIZE = 100;
constexpr int MEDIA_FILES = 200;  // of 1 MB each, half pictures and half sounds
constexpr size_t MEDIA_FILE_SIZE = 1000 * 1000;

std::string scratch_dir;

std::string path(const std::string& name) { return Glib::build_filename(scratch_dir, name); }

bool run(const std::vector<std::string>& argv) {
    int status = 0;
    try {
        Glib::spawn_sync(scratch_dir, argv,
                         Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_STDOUT_TO_DEV_NULL |
                             Glib::SPAWN_STDERR_TO_DEV_NULL,
                         {}, nullptr, nullptr, &status);
    } catch (const Glib::Error& error) {
        std::fprintf(stderr, "%s: %s\n", argv.front().c_str(), error.what().c_str());
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TileGrid random_layer(std::mt19937& random, int32_t highest_id) {
    std::uniform_int_distribution<int32_t> tile(1, highest_id);
    TileGrid layer(MAP_SIZE, MAP_SIZE);
    for (auto& cell : layer.cells) cell = tile(random);
    return layer;
}

void make_project() {
    for (const char* dir :
         {"game/data/maps", "game/graphics/tilesets", "game/graphics/panoramas", "game/music"})
        g_mkdir_with_parents(path(dir).c_str(), 0755);
    Glib::file_set_contents(path("game/game.rproject"),
                            "<project><current_map>0</current_map><current_layer>0</current_layer>"
                            "<current_scale>0</current_scale></project>");
    Glib::file_set_contents(path("game/data/game.xml"), "<game><title>Big</title></game>");
    Glib::file_set_contents(
        path("game/graphics/tilesets/village.png"),
        Glib::file_get_contents(SOURCE_DIR "/data/sample/graphics/tilesets/village.png"));
    std::mt19937 random(2000);
    std::vector<maptree_file::Entry> tree;
    for (int id = 1; id <= MAPS; ++id) {
        Map map("Map " + std::to_string(id));
        map.set_size(MAP_SIZE, MAP_SIZE);
        map.set_tileset("village.png");
        map.set_lower_layer(random_layer(random, 162));
        map.set_upper_layer(random_layer(random, 144));
        map.save_to_file(path("game/data/maps/map" + std::to_string(id) + ".xml"));
        tree.push_back({id, map.get_name(), 1});
    }
    XmlWriter::write_file(*maptree_file::to_node(tree), path("game/data/maps/maptree.xml"));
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

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_Package)->Apply(configure);
BENCHMARK(BM_Zip1)->Apply(configure);

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "min")
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    bool summarize() const {
        const auto ours = times_.find("BM_Package"), theirs = times_.find("BM_Zip1");
        if (ours == times_.end() || theirs == times_.end() || theirs->second <= 0) {
            std::printf("package vs zip -1 -r: not measured\n");
            return false;
        }
        const double ratio = ours->second / theirs->second;
        std::printf("package %8.1f ms  vs  zip -1 -r %8.1f ms  ratio %.3f (limit 2.00)%s\n",
                    ours->second, theirs->second, ratio, ratio <= 2.0 ? "" : "  OVER");
        return ratio <= 2.0;
    }

  private:
    std::map<std::string, double> times_;
};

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
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const bool within = reporter.summarize();
    benchmark::Shutdown();
    return within ? 0 : 1;
}
