// Opening and closing projects of many small maps in the running editor: every map file is
// read and the map tree is shown in the window and drawn. Both must grow linearly with the
// maps. Opening, with the maps nested in the tree as with every map at its top level: the time
// per map of 20,000 maps may be at most 1.2 times that of 2,000, and 20,000 maps must open
// within a second. Opening files written just before (each one then hashed too) and closing
// may take 1.5 times as long per map. Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <gtkmm.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/editor.h"
#include "many_maps_project.h"
#include "ui/main_window.h"

namespace {

Editor* editor = nullptr;
long tree_draws = 0;

void settle() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until the map tree has been drawn again and nothing is pending (at most a
// second, should no draw come).
void settle_drawn() {
    const long before = tree_draws;
    auto wake = Glib::signal_timeout().connect([] { return true; }, 20);
    const gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC;
    while (tree_draws == before && g_get_monotonic_time() < deadline) Gtk::Main::iteration(true);
    wake.disconnect();
    settle();
}

void open_project(benchmark::State& state, TreeShape shape, FileAge age) {
    ManyMapsProject project(static_cast<int>(state.range(0)), shape, age);
    for (auto _ : state) {
        editor->open_project(project.project_file());
        settle_drawn();
        state.PauseTiming();
        editor->close_project();
        settle();
        state.ResumeTiming();
    }
    state.counters["maps"] = static_cast<double>(state.range(0));
}

void BM_OpenProject(benchmark::State& state) {
    open_project(state, TreeShape::NESTED, FileAge::WRITTEN_EARLIER);
}

// Each file is hashed as well.
void BM_OpenJustWrittenProject(benchmark::State& state) {
    open_project(state, TreeShape::NESTED, FileAge::JUST_WRITTEN);
}

// Filling the tree must stay linear when every map is a top-level row too.
void BM_OpenFlatProject(benchmark::State& state) {
    open_project(state, TreeShape::FLAT, FileAge::WRITTEN_EARLIER);
}

void BM_CloseProject(benchmark::State& state) {
    ManyMapsProject project(static_cast<int>(state.range(0)), TreeShape::NESTED,
                            FileAge::WRITTEN_EARLIER);
    for (auto _ : state) {
        state.PauseTiming();
        editor->open_project(project.project_file());
        settle();
        state.ResumeTiming();
        editor->close_project();
        settle();
    }
    state.counters["maps"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_OpenProject)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenJustWrittenProject)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenFlatProject)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloseProject)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Keeps the wall time per iteration of each run, by benchmark and number of maps.
class PerMapReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const int maps = static_cast<int>(run.counters.at("maps").value);
            times_ms_[run.run_name.function_name][maps] = run.GetAdjustedRealTime();
        }
    }

    // Prints the time per map of each size and the growth from 2,000 to 20,000 maps; answers
    // whether the growth is linear and opening 20,000 maps takes under a second.
    bool summarize() const {
        bool within = true;
        for (const auto& [name, by_size] : times_ms_) {
            for (const auto& [maps, ms] : by_size) {
                std::printf("%-16s %6d maps  %9.2f ms  %7.2f us per map\n", name.c_str() + 3, maps,
                            ms, ms * 1000 / maps);
            }
            if (!by_size.count(2000) || !by_size.count(20000)) continue;
            const bool opening = name == "BM_OpenProject" || name == "BM_OpenFlatProject";
            const double limit = opening ? 1.2 : 1.5;
            const double ratio = (by_size.at(20000) / 20000) / (by_size.at(2000) / 2000);
            const bool linear = ratio <= limit;
            std::printf("%-16s per map, 20,000 / 2,000 maps: %.2f (target %.1f)%s\n",
                        name.c_str() + 3, ratio, limit, linear ? "" : "  OVER");
            within = within && linear;
            if (opening) {
                const bool fast = by_size.at(20000) < 1000;
                std::printf("%-16s 20,000 maps: %.0f ms (target 1000 ms)%s\n", name.c_str() + 3,
                            by_size.at(20000), fast ? "" : "  OVER");
                within = within && fast;
            }
        }
        return within;
    }

  private:
    std::map<std::string, std::map<int, double>> times_ms_;
};

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Gtk::Main kit(argc, argv);
    Editor bench_editor;
    editor = &bench_editor;
    bench_editor.get_main_window().show_all();
    bench_editor.get_main_window().treeview.signal_draw().connect(
        [](const Cairo::RefPtr<Cairo::Context>&) {
            ++tree_draws;
            return false;
        },
        false);
    settle();
    PerMapReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const bool within = reporter.summarize();
    benchmark::Shutdown();
    return within ? 0 : 1;
}
