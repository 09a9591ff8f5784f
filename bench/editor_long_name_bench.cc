// What a name of 10 MB costs where it is shown: opening a project whose game title and one map
// name are that long, with the window drawn (the title and the map tree), and building and
// drawing Map Properties for that map. Run under xvfb-run. The record keeps such a name whole;
// only what is shown of it is cut, so each step stays under a second (the program exits with
// status 1 otherwise; laying the whole name out took 20 s and 1.1 GB).
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/editor.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/xml_writer.h"
#include "temp_dir.h"
#include "ui/main_window.h"
#include "ui/map_properties_dialog.h"

namespace {

constexpr size_t NAME_BYTES = 10 * 1000 * 1000;

long peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void settle() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until `window` has painted a frame more.
void wait_for_frame(Gtk::Window& window) {
    bool painted = false;
    auto paint = window.get_frame_clock()->signal_paint().connect([&] { painted = true; });
    window.queue_draw();
    auto wake = Glib::signal_timeout().connect([] { return true; }, 20);
    const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!painted && g_get_monotonic_time() < deadline) Gtk::Main::iteration(true);
    wake.disconnect();
    paint.disconnect();
    settle();
}

// A project whose game title and map 1's name are NAME_BYTES long.
class LongNameProject {
  public:
    LongNameProject() {
        project_file_ = project_creation::create(dir_.path(), "x").project_file;
        const std::string name(NAME_BYTES, 'N');
        dir_.write("data/game.xml",
                   "<game><title>" + std::string(NAME_BYTES, 'T') + "</title></game>");
        Map map(name);
        map.set_size(20, 15);
        XmlWriter::write_file(*map.save_data(), dir_.file("data/maps/map1.xml"));
        XmlWriter::write_file(*maptree_file::to_node({{1, name, 1}}),
                              dir_.file("data/maps/maptree.xml"));
    }
    const std::string& project_file() const { return project_file_; }

  private:
    TempDir dir_{"orv-long-name-XXXXXX"};
    std::string project_file_;
};

LongNameProject* project = nullptr;
Editor* editor = nullptr;

void BM_OpenAndDrawTheWindow(benchmark::State& state) {
    MainWindow& window = editor->get_main_window();
    for (auto _ : state) {
        state.PauseTiming();
        editor->close_project();
        settle();
        state.ResumeTiming();
        editor->open_project(project->project_file());
        wait_for_frame(window);
    }
}

void BM_MapPropertiesShown(benchmark::State& state) {
    Map map = *editor->get_loaded_maps().map(1);
    for (auto _ : state) {
        MapPropertiesDialog dialog(&editor->get_main_window(), map, {});
        wait_for_frame(dialog);
        dialog.hide();
    }
}

// Keeps each benchmark's wall time per iteration for the targets.
class Reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times_ms;
};

constexpr double TARGET_MS = 1000;

BENCHMARK(BM_OpenAndDrawTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapPropertiesShown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Gtk::Main kit(argc, argv);
    LongNameProject long_names;
    project = &long_names;
    Editor the_editor;
    editor = &the_editor;
    the_editor.get_main_window().show_all();
    settle();
    const long before = peak_rss_kib();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    std::printf("peak RSS: %ld KiB before the benchmarks, %ld KiB after\n", before, peak_rss_kib());
    bool within = true;
    for (const auto& [name, ms] : reporter.times_ms) {
        within = within && ms <= TARGET_MS;
        std::printf("%-24s %8.1f ms  (target %.0f ms)%s\n", name.c_str(), ms, TARGET_MS,
                    ms <= TARGET_MS ? "" : "  OVER");
    }
    benchmark::Shutdown();
    return within ? 0 : 1;
}
