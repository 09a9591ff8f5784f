// The watch on the files of an open project of 20,000 maps, in the running editor: what one
// change of one map file by another program costs the window (its main thread's CPU time, from
// the write until the map has been read again and the window is idle), with the files written
// some time before the opening and just before it (their content then hashed as well), and
// what the events of the editor's own Save of one painted map cost, also followed by another
// program's change. Target: each under one frame, 16 ms. Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <glibmm/fileutils.h>
#include <gtkmm.h>
#include <time.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/editor.h"
#include "bench_report.h"
#include "core/project_document.h"
#include "many_maps_project.h"
#include "ui/main_window.h"

namespace {

constexpr int MAPS = 20000;
// The map another program changes, somewhere in the middle of the tree.
constexpr int CHANGED_MAP = 12345;

Editor* editor = nullptr;

double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void settle() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until `done` holds (at most five seconds) and then until `quiet_ms` went by
// without anything to handle, so that every event the watch was sent has been handled.
void run_until(const std::function<bool()>& done, int quiet_ms) {
    auto wake = Glib::signal_timeout().connect([] { return true; }, 5);
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < deadline) Gtk::Main::iteration(true);
    wake.disconnect();
    gint64 quiet_since = g_get_monotonic_time();
    while (g_get_monotonic_time() - quiet_since < quiet_ms * 1000) {
        if (Gtk::Main::events_pending()) {
            Gtk::Main::iteration(false);
            quiet_since = g_get_monotonic_time();
        } else {
            g_usleep(1000);
        }
    }
}

// The open project, made once for each age of its files.
std::unique_ptr<ManyMapsProject> project;
FileAge project_age = FileAge::WRITTEN_EARLIER;

void open(FileAge age) {
    if (!project || project_age != age) {
        editor->close_project();
        project.reset();
        project = std::make_unique<ManyMapsProject>(MAPS, TreeShape::NESTED, age);
        project_age = age;
        editor->open_project(project->project_file());
        run_until([] { return false; }, 200);
    }
}

// Another program replaces map CHANGED_MAP's file with one naming the map afresh.
std::string other_program_writes() {
    static int writes = 0;
    const std::string name = "Changed elsewhere " + std::to_string(++writes);
    Glib::file_set_contents(project->map_file(CHANGED_MAP), Map(name).save_to_text());
    return name;
}

bool read_again(const std::string& name) {
    const Map* map = editor->get_document().map(CHANGED_MAP);
    return map && map->get_name() == name;
}

// Paints map 1 and saves, answering nothing: the Save must ask nothing.
void paint_and_save() {
    static int tile = 0;
    ProjectDocument& document = editor->get_document();
    document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 1 + tile++ % 100));
    editor->save_changes();
    if (document.has_unsaved_changes()) throw std::runtime_error("the Save did not save");
}

void outside_change(benchmark::State& state, FileAge age) {
    open(age);
    for (auto _ : state) {
        const std::string name = other_program_writes();
        const double start = thread_cpu_seconds();
        run_until([&] { return read_again(name); }, 50);
        state.SetIterationTime(thread_cpu_seconds() - start);
        if (!read_again(name)) state.SkipWithError("the change was not noticed");
    }
}

void BM_OutsideChange(benchmark::State& state) { outside_change(state, FileAge::WRITTEN_EARLIER); }
void BM_OutsideChangeJustWritten(benchmark::State& state) {
    outside_change(state, FileAge::JUST_WRITTEN);
}

// The events of the editor's own writes, handled until the window has been idle for 300 ms.
void BM_OwnSave(benchmark::State& state) {
    open(FileAge::WRITTEN_EARLIER);
    for (auto _ : state) {
        paint_and_save();
        const double start = thread_cpu_seconds();
        run_until([] { return true; }, 300);
        state.SetIterationTime(thread_cpu_seconds() - start);
    }
}

void BM_OutsideChangeAfterSave(benchmark::State& state) {
    open(FileAge::WRITTEN_EARLIER);
    for (auto _ : state) {
        paint_and_save();
        const std::string name = other_program_writes();
        const double start = thread_cpu_seconds();
        run_until([&] { return read_again(name); }, 50);
        state.SetIterationTime(thread_cpu_seconds() - start);
        if (!read_again(name)) state.SkipWithError("the change was not noticed");
    }
}

BENCHMARK(BM_OutsideChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OwnSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OutsideChangeAfterSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OutsideChangeJustWritten)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Gtk::Main kit(argc, argv);
    Editor bench_editor;
    editor = &bench_editor;
    bench_editor.get_main_window().show_all();
    settle();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench_editor.close_project();
    project.reset();
    std::printf("\nCPU time of the window's thread, 20,000 maps:\n");
    const std::map<std::string, std::string> figures = {
        {"BM_OutsideChange", "another program's change of one map"},
        {"BM_OutsideChangeJustWritten", "the same, the files written just before opening"},
        {"BM_OwnSave", "the events of the editor's own Save of one map"},
        {"BM_OutsideChangeAfterSave", "another program's change right after a Save"},
    };
    bool within = true;
    for (const auto& [name, what] : figures) {
        if (!reporter.seconds.count(name)) continue;
        within = check(what, reporter.seconds.at(name) * 1000, 16, "ms") && within;
    }
    benchmark::Shutdown();
    return within ? 0 : 1;
}
