// The display-free commands on a project with one 499 × 499 map, both layers full, side by side
// with Tiled (Debian's tiled) on the same map as a CSV TMX file, each as a whole process from
// start to exit:
// - `orvendel-editor check` against `tiled --export-map` (target: at most a quarter of it);
// - `orvendel-editor render --zoom=4` against `tmxrasterizer --tilesize 4 --no-smoothing`
//   (target: at most half of it).
// Without Tiled the program says so and exits 0.
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <glibmm.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/map.h"
#include "core/maptree_file.h"
#include "core/xml_node.h"
#include "core/xml_writer.h"

namespace {

constexpr int SIZE = 499;

std::string scratch_dir;
std::string runtime_dir;  // Tiled's private XDG_RUNTIME_DIR

std::string path(const std::string& name) { return Glib::build_filename(scratch_dir, name); }

TileGrid random_layer(std::mt19937& random, int32_t highest_id) {
    std::uniform_int_distribution<int32_t> tile(1, highest_id);
    TileGrid layer(SIZE, SIZE);
    for (auto& cell : layer.cells) cell = tile(random);
    return layer;
}

// Runs a program to its end; false when it could not be started or failed.
bool run(const std::vector<std::string>& argv) {
    std::vector<std::string> environment;
    for (const std::string& name : Glib::listenv()) {
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR") continue;
        environment.push_back(name + "=" + Glib::getenv(name));
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
    int status = 0;
    try {
        Glib::spawn_sync(scratch_dir, argv, environment,
                         Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_STDOUT_TO_DEV_NULL |
                             Glib::SPAWN_STDERR_TO_DEV_NULL,
                         {}, nullptr, nullptr, &status);
    } catch (const Glib::Error& error) {
        std::fprintf(stderr, "%s: %s\n", argv.front().c_str(), error.what().c_str());
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The project: one map of 499 × 499 cells on the sample tileset, and the map as CSV TMX (made
// by the editor's own export, which is not timed).
bool make_project() {
    gchar* made = g_dir_make_tmp("tmx-bench-XXXXXX", nullptr);
    gchar* runtime = g_dir_make_tmp("tmx-bench-runtime-XXXXXX", nullptr);
    if (!made || !runtime) return false;
    scratch_dir = made;
    runtime_dir = runtime;
    g_free(made);
    g_free(runtime);
    g_chmod(runtime_dir.c_str(), 0700);
    for (const char* dir : {"project/data/maps", "project/graphics/tilesets"})
        g_mkdir_with_parents(path(dir).c_str(), 0755);
    Glib::file_set_contents(path("project/big.rproject"),
                            "<project><current_map>0</current_map><current_layer>0</current_layer>"
                            "<current_scale>0</current_scale></project>");
    Glib::file_set_contents(path("project/data/game.xml"), "<game><title>Big</title></game>");
    Glib::file_set_contents(
        path("project/graphics/tilesets/village.png"),
        Glib::file_get_contents(SOURCE_DIR "/data/sample/graphics/tilesets/village.png"));
    std::mt19937 random(499);
    Map map("Big map");
    map.set_size(SIZE, SIZE);
    map.set_tileset("village.png");
    map.set_lower_layer(random_layer(random, 162));
    map.set_upper_layer(random_layer(random, 144));
    map.save_to_file(path("project/data/maps/map1.xml"));
    XmlWriter::write_file(*maptree_file::to_node({{1, "Big map", 1}}),
                          path("project/data/maps/maptree.xml"));
    return run(
        {ORV_BINARY, "export-tmx", "--map=1", path("project/big.rproject"), path("big.tmx")});
}

void remove_tree(const std::string& dir) { run({"rm", "-rf", dir}); }

void time_process(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        if (!run(argv)) {
            state.SkipWithError(("failed: " + argv.front()).c_str());
            break;
        }
    }
}

void BM_Check(benchmark::State& state) {
    time_process(state, {ORV_BINARY, "check", path("project/big.rproject")});
}

void BM_TiledExportMap(benchmark::State& state) {
    time_process(state, {"tiled", "--export-map", path("big.tmx"), path("by-tiled.tmx")});
}

void BM_RenderZoom4(benchmark::State& state) {
    time_process(state, {ORV_BINARY, "render", "--map=1", "--zoom=4", path("project/big.rproject"),
                         path("render.png")});
}

void BM_TmxRasterizer4(benchmark::State& state) {
    time_process(state, {"tmxrasterizer", "--tilesize", "4", "--no-smoothing", path("big.tmx"),
                         path("rasterized.png")});
}

// The machine is shared: the fastest of several repetitions is the figure least disturbed by
// other work, and the one the summary compares.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", fastest);
}

// Pairs follow each other so that both sides meet the same load of the machine.
BENCHMARK(BM_Check)->Apply(configure);
BENCHMARK(BM_TiledExportMap)->Apply(configure);
BENCHMARK(BM_RenderZoom4)->Apply(configure);
BENCHMARK(BM_TmxRasterizer4)->Apply(configure);

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // One line per pair; answers whether both ratios were measured and hold.
    bool summarize() const {
        struct Pair {
            const char* ours;
            const char* theirs;
            double limit;
        };
        const Pair pairs[] = {{"BM_Check", "BM_TiledExportMap", 0.25},
                              {"BM_RenderZoom4", "BM_TmxRasterizer4", 0.5}};
        bool within = true;
        for (const Pair& pair : pairs) {
            auto ours = times_.find(pair.ours), theirs = times_.find(pair.theirs);
            if (ours == times_.end() || theirs == times_.end() || theirs->second <= 0) {
                std::printf("%s vs %s: not measured\n", pair.ours + 3, pair.theirs + 3);
                within = false;
                continue;
            }
            const double ratio = ours->second / theirs->second;
            within = within && ratio <= pair.limit;
            std::printf("%-16s %8.1f ms  vs  %-18s %8.1f ms  ratio %.3f (limit %.2f)%s\n",
                        pair.ours + 3, ours->second, pair.theirs + 3, theirs->second, ratio,
                        pair.limit, ratio <= pair.limit ? "" : "  OVER");
        }
        return within;
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    Glib::init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (Glib::find_program_in_path("tiled").empty() ||
        Glib::find_program_in_path("tmxrasterizer").empty()) {
        std::printf("tiled is not installed (apt-get install tiled); nothing to compare with\n");
        return 0;
    }
    if (!make_project()) {
        std::fprintf(stderr, "the benchmark project could not be made\n");
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const bool within = reporter.summarize();
    benchmark::Shutdown();
    // Every program runs in the scratch folder, so it goes last.
    remove_tree(runtime_dir);
    remove_tree(scratch_dir);
    return within ? 0 : 1;
}
