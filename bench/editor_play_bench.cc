// The play test's two costs a player feels: the redraw of the view during a step on a 499 × 499
// map with 10,000 events (target: under 16 ms of CPU, one frame), and starting a play test on
// the sample until its first frame is drawn (target: under 200 ms). Run under xvfb-run: the
// second figure shows the real window.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <cstdio>
#include <random>

#include "app/editor.h"
#include "bench_folder.h"
#include "core/game_file.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/play_engine.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/xml_writer.h"
#include "render/play_painter.h"
#include "render/tileset.h"
#include "ui/play_window.h"

namespace {

constexpr int SIDE = 499;

// A project with one 499 × 499 map: terrain and plain tiles below, tiles above, and 10,000
// events with tile graphics on random cells.
class BigWorld {
  public:
    BigWorld() {
        auto made = project_creation::create(folder_.path(), "Bench");
        Map map("Big map");
        map.set_size(SIDE, SIDE);
        std::mt19937 random(11);
        TileGrid lower(SIDE, SIDE), upper(SIDE, SIDE);
        for (auto& cell : lower.cells)
            cell = random() % 3 == 0 ? 7 + random() % 3 : 19 + random() % 90;
        for (auto& cell : upper.cells) cell = random() % 4 == 0 ? 1 + random() % 144 : 0;
        map.set_lower_layer(lower);
        map.set_upper_layer(upper);
        while (map.get_events().size() < 10000) {
            MapEvent event = MapEvent::make(map.next_event_id(), random() % SIDE, random() % SIDE);
            event.pages[0].graphic.kind = EventGraphic::TILE;
            event.pages[0].graphic.tile = 1 + random() % 144;
            map.put_event(event);
        }
        XmlWriter::write_file(*map.save_data(), folder_.path() + "/data/maps/map1.xml");
        XmlWriter::write_file(*maptree_file::to_node({{1, "Big map", 1}}),
                              folder_.path() + "/data/maps/maptree.xml");
        opened_ = !made.error && document_.open(made.project_file).ok;
        document_.set_start(game_file::StartKind::PARTY, 1, SIDE / 2, SIDE / 2);
    }
    bool opened() const { return opened_; }
    ProjectDocument& document() { return document_; }

  private:
    BenchFolder folder_{"orv-play-bench-XXXXXX"};
    ProjectDocument document_;
    bool opened_ = false;
};

void BM_StepRedraw499With10000Events(benchmark::State& state) {
    BigWorld world;
    if (!world.opened()) {
        state.SkipWithError("the project could not be made");
        return;
    }
    PlayEngine engine(world.document());
    std::string problem;
    engine.start(problem);
    auto tileset =
        std::make_shared<Tileset>(SOURCE_DIR "/data/sample/graphics/tilesets/village.png");
    PlayPainter painter(world.document().get_project_path(), "", 0);
    const Map& map = *world.document().map(1);
    bool right = true;
    for (auto _ : state) {
        // One frame of a step: the party moves by a tick, and the view is drawn again (the
        // window at 640 × 480 pixels, twice the view's 320 × 240).
        if (engine.step_ticks() == 0) {
            engine.press(right ? PlayEngine::Key::RIGHT : PlayEngine::Key::LEFT);
            right = !right;
        }
        engine.tick();
        auto view = painter.draw(map, tileset, engine, 320, 240);
        benchmark::DoNotOptimize(view->get_data());
    }
}
BENCHMARK(BM_StepRedraw499With10000Events)->Unit(benchmark::kMillisecond);

class TargetReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                redraw_ms = run.GetAdjustedCPUTime();
    }
    double redraw_ms = -1;
};

// From Play test to the first frame drawn, on a copy of the sample.
double first_frame_ms() {
    const BenchFolder folder("orv-play-start-XXXXXX");
    const std::string copy = folder.path() + "/sample";
    int status = 0;
    Glib::spawn_command_line_sync(
        "cp -r " + Glib::shell_quote(SOURCE_DIR "/data/sample") + " " + Glib::shell_quote(copy),
        nullptr, nullptr, &status);
    if (status != 0) return -1;
    Editor editor;
    editor.open_project(copy + "/sample.rproject");
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
    const gint64 start = g_get_monotonic_time();
    editor.play_test();
    PlayWindow* play = editor.get_play_window();
    if (!play) return -1;
    bool drawn = false;
    play->signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            drawn = true;
            return false;
        },
        true);
    const gint64 deadline = start + 5 * G_USEC_PER_SEC;
    while (!drawn && g_get_monotonic_time() < deadline) Gtk::Main::iteration(true);
    return drawn ? (g_get_monotonic_time() - start) / 1000.0 : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const BenchFolder state_dir("orv-bench-state-XXXXXX");
    g_setenv("XDG_STATE_HOME", state_dir.path().c_str(), true);
    Gtk::Main kit(argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double start_ms = first_frame_ms();
    const bool redraw_ok = reporter.redraw_ms >= 0 && reporter.redraw_ms < 16;
    const bool start_ok = start_ms >= 0 && start_ms < 200;
    std::printf(
        "\nredraw of a step on 499 x 499 with 10,000 events: %.2f ms CPU (target 16 ms)%s\n",
        reporter.redraw_ms, redraw_ok ? "" : "  OVER");
    std::printf("play test on the sample until its first frame: %.1f ms (target 200 ms)%s\n",
                start_ms, start_ok ? "" : "  OVER");
    return redraw_ok && start_ok ? 0 : 1;
}
