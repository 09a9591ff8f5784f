// The display-free commands on a project with one 499 × 499 map, both layers full, side by side
// with Tiled (Debian's tiled) on the same map as a CSV TMX file, each as a whole process from
// start to exit:
// - `orvendel-editor check` against `tiled --export-map` (target: at most a quarter of it);
// - `orvendel-editor render --zoom=4` against `tmxrasterizer --tilesize 4 --no-smoothing`
//   (target: at most 0.15 of it), and the same at 16 pixels per tile (at most 0.2 of it);
// - the render at 16 pixels against deflating its own filtered rows at zlib's fastest level on
//   one core, in one stream (target: less than that floor, which only compressing on several
//   cores can beat);
// - the peak memory of the render at 16 and at 32 pixels per tile (target: under 64 MiB, where
//   the whole image alone takes 243 and 973 MiB).
// Without Tiled the program says so and exits 0.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <glibmm.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_project.h"
#include "bench_report.h"
#include "core/map.h"

namespace {

constexpr int SIZE = 499;

std::string scratch_dir;
std::string runtime_dir;  // Tiled's private XDG_RUNTIME_DIR

std::string path(const std::string& name) { return Glib::build_filename(scratch_dir, name); }

// Runs a program to its end; false when it could not be started or failed. Tiled's programs
// run without a display, with a private runtime folder.
bool run(const std::vector<std::string>& argv) {
    std::vector<std::string> environment;
    for (const std::string& name : Glib::listenv()) {
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR") continue;
        environment.push_back(name + "=" + Glib::getenv(name));
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
    return run_program(scratch_dir, argv, environment);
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
    std::mt19937 random(499);
    write_project(path("project"), "big.rproject", 1,
                  [&](int) { return random_map(random, "Big map", SIZE); });
    return run(
        {ORV_BINARY, "export-tmx", "--map=1", path("project/big.rproject"), path("big.tmx")});
}

void remove_tree(const std::string& dir) { run({"rm", "-rf", dir}); }

// Runs a program to its end in the scratch folder, its output dropped; its peak resident memory
// in KiB, or -1 when it could not be started or failed.
long peak_memory_kib(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Tiled's programs as run() runs them: no display, a private runtime folder.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || chdir(scratch_dir.c_str()) != 0) _exit(127);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The filtered rows of a PNG file: its IDAT chunks inflated.
std::string png_rows(const std::string& file) {
    const std::string bytes = Glib::file_get_contents(file);
    std::string stream;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const size_t length = size_t{b[0]} << 24 | size_t{b[1]} << 16 | size_t{b[2]} << 8 | b[3];
        if (bytes.compare(at + 4, 4, "IDAT") == 0) stream.append(bytes, at + 8, length);
        at += 12 + length;
    }
    z_stream z{};
    inflateInit(&z);
    std::string rows;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        rows.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? rows : std::string();
}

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

void BM_RenderZoom16(benchmark::State& state) {
    time_process(state, {ORV_BINARY, "render", "--map=1", "--zoom=16", path("project/big.rproject"),
                         path("render16.png")});
}

void BM_TmxRasterizer16(benchmark::State& state) {
    time_process(state, {"tmxrasterizer", "--tilesize", "16", "--no-smoothing", path("big.tmx"),
                         path("rasterized16.png")});
}

// The rows of the render at 16 pixels deflated at zlib's fastest level, in one stream on this
// thread alone.
void BM_Zlib1OneCore16(benchmark::State& state) {
    const std::string rows = png_rows(path("render16.png"));
    if (rows.empty()) {
        state.SkipWithError("no rows: the render at 16 pixels did not run");
        return;
    }
    std::string out(compressBound(rows.size()), '\0');
    for (auto _ : state) {
        uLongf length = out.size();
        compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 1);
        benchmark::DoNotOptimize(length);
    }
}

void configure(benchmark::internal::Benchmark* b) {
    fastest_of(b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3), 5);
}

// The same for runs of seconds: fewer of them.
void configure_long(benchmark::internal::Benchmark* b) {
    fastest_of(b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1), 3);
}

// Pairs follow each other so that both sides meet the same load of the machine.
BENCHMARK(BM_Check)->Apply(configure);
BENCHMARK(BM_TiledExportMap)->Apply(configure);
BENCHMARK(BM_RenderZoom4)->Apply(configure);
BENCHMARK(BM_TmxRasterizer4)->Apply(configure);
BENCHMARK(BM_RenderZoom16)->Apply(configure_long);
BENCHMARK(BM_TmxRasterizer16)->Apply(configure_long);
BENCHMARK(BM_Zlib1OneCore16)->Apply(configure_long);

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
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const auto& t = reporter.seconds;
    bool within = compare(t, "BM_Check", "BM_TiledExportMap", 0.25);
    within &= compare(t, "BM_RenderZoom4", "BM_TmxRasterizer4", 0.15);
    within &= compare(t, "BM_RenderZoom16", "BM_TmxRasterizer16", 0.2);
    // Against the floor, the figure must come in under it.
    within &= compare(t, "BM_RenderZoom16", "BM_Zlib1OneCore16", 1.0, true);
    // Memory: the editor's render in bands, beside Tiled's at 16 pixels.
    const long tiled_kib = peak_memory_kib({"tmxrasterizer", "--tilesize", "16", "--no-smoothing",
                                            path("big.tmx"), path("rasterized16.png")});
    for (const char* zoom : {"16", "32"}) {
        const long kib =
            peak_memory_kib({ORV_BINARY, "render", "--map=1", std::string("--zoom=") + zoom,
                             path("project/big.rproject"), path("memory.png")});
        const bool met = kib > 0 && kib < 64 * 1024;
        within = within && met;
        std::printf("Render%-10s peak %6.1f MiB (target under 64 MiB)", zoom, kib / 1024.0);
        if (std::string(zoom) == "16" && tiled_kib > 0)
            std::printf("  vs  TmxRasterizer16 %6.1f MiB  ratio %.3f", tiled_kib / 1024.0,
                        static_cast<double>(kib) / tiled_kib);
        std::printf("%s\n", met ? "" : "  OVER");
    }
    benchmark::Shutdown();
    // Every program runs in the scratch folder, so it goes last.
    remove_tree(runtime_dir);
    remove_tree(scratch_dir);
    return within ? 0 : 1;
}
