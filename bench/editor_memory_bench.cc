// Memory over many open and close cycles of the sample project in the running editor, one of its
// maps shown each time: after the first cycles have filled the caches, what the process holds
// must not grow with the cycles. 1,000 cycles may end at most 2 MB above the first. Prints the
// resident size and the heap in use after cycle 1, 10, 100, … and the growth per cycle. Run
// under xvfb-run.
#include <benchmark/benchmark.h>
#include <glibmm/fileutils.h>
#include <gtkmm.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/editor.h"
#include "bench_folder.h"
#include "ui/main_window.h"

namespace {

constexpr int CYCLES = 1000;
constexpr double ALLOWED_GROWTH_MB = 2.0;

Editor* editor = nullptr;
std::string sample_project;
bool within = true;

void settle() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// The resident size of the process and the bytes the heap hands out (large blocks mapped on
// their own included), in MB.
struct Usage {
    double resident = 0;
    double heap = 0;
};

Usage usage() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    const struct mallinfo2 heap = mallinfo2();
    return {static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6,
            static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6};
}

// Copies the folder `from` to `to`, files and folders below it.
void copy_tree(const std::string& from, const std::string& to) {
    g_mkdir_with_parents(to.c_str(), 0755);
    for (const std::string& name : Glib::Dir(from)) {
        const std::string source = from + "/" + name, target = to + "/" + name;
        if (Glib::file_test(source, Glib::FILE_TEST_IS_DIR))
            copy_tree(source, target);
        else
            Glib::file_set_contents(target, Glib::file_get_contents(source));
    }
}

void cycle() {
    editor->open_project(sample_project);
    settle();
    editor->on_map_selected(1);
    settle();
    editor->close_project();
    settle();
}

void BM_OpenCloseCycles(benchmark::State& state) {
    for (auto _ : state) {
        Usage first;
        int next_report = 1;
        for (int i = 1; i <= CYCLES; ++i) {
            cycle();
            if (i == 1) first = usage();

            if (i == next_report || i == CYCLES) {
                const Usage now = usage();
                std::printf("after %4d cycles: resident %7.1f MB, heap in use %7.1f MB\n", i,
                            now.resident, now.heap);
                next_report *= 10;
            }
        }
        const Usage last = usage();
        const double growth = last.resident - first.resident;
        state.counters["resident_growth_MB"] = growth;
        state.counters["heap_growth_MB"] = last.heap - first.heap;
        state.counters["kB_per_cycle"] = growth * 1000 / (CYCLES - 1);
        within = growth <= ALLOWED_GROWTH_MB;
    }
}
BENCHMARK(BM_OpenCloseCycles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Gtk::Main kit(argc, argv);
    BenchFolder folder("orv-memory-bench-XXXXXX");
    copy_tree(std::string(SOURCE_DIR) + "/data/sample", folder.path() + "/sample");
    sample_project = folder.path() + "/sample/sample.rproject";
    Editor bench_editor;
    editor = &bench_editor;
    bench_editor.get_main_window().show_all();
    settle();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("%s: 1,000 cycles %s within %.0f MB of the first\n", within ? "ok" : "FAILED",
                within ? "stay" : "do not stay", ALLOWED_GROWTH_MB);
    return within ? 0 : 1;
}
