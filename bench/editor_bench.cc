// What a user feels in the running editor on a large map: opening a project whose one map is
// 499 × 499 cells with both layers full, selecting that map, zooming, scrolling, painting with
// the pen, Undo, Redo and Save. The main window is shown on a real X server (run under
// xvfb-run) with its map view 1280 × 960 pixels; every step that changes what the canvas shows
// is timed until the canvas has been drawn again, as the toolkit's own frame clock draws it.
//
// The wall time therefore includes the wait for the next frame (up to one refresh interval,
// about 17 ms); the CPU column is the editor's and the toolkit's own work.
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <gtkmm.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/editor.h"
#include "bench_folder.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/recovery_keeper.h"
#include "core/undo_stack.h"
#include "core/xml_writer.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

constexpr int MAP_SIDE = 499;
constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 960;

// A line of /proc/self/status in KiB: "VmHWM" is the peak resident set size, "VmRSS" the
// current one; -1 when unknown.
long status_kib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

// A project in a fresh temporary directory: the sample tileset and one 499 × 499 map whose two
// layers hold random tile ids.
class BigProject {
  public:
    BigProject() {
        auto result = project_creation::create(dir_, "Bench");
        if (result.error) throw std::runtime_error(*result.error);
        project_file_ = result.project_file;
        auto tileset =
            Gio::File::create_for_path(SOURCE_DIR "/data/sample/graphics/tilesets/village.png");
        tileset->copy(Gio::File::create_for_path(dir_ + "/graphics/tilesets/village.png"));

        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> tile(1, 162);
        Map map("Big map");
        map.set_size(MAP_SIDE, MAP_SIDE);
        map.set_tileset("village.png");
        TileGrid layer(MAP_SIDE, MAP_SIDE);
        for (auto& cell : layer.cells) cell = tile(random);
        map.set_lower_layer(layer);
        for (auto& cell : layer.cells) cell = tile(random);
        map.set_upper_layer(layer);
        XmlWriter::write_file(*map.save_data(), dir_ + "/data/maps/map1.xml");
        XmlWriter::write_file(*maptree_file::to_node({{1, "Big map", 1}}),
                              dir_ + "/data/maps/maptree.xml");
    }

    const std::string& project_file() const { return project_file_; }

  private:
    BenchFolder folder_{"orv-editor-bench-XXXXXX"};
    const std::string& dir_ = folder_.path();
    std::string project_file_;
};

// The editor with its window shown and the map view sized to VIEW_WIDTH × VIEW_HEIGHT.
class Session {
  public:
    Session() : window_(editor_.get_main_window()), canvas_(window_.drawingarea) {
        // Connected before the canvas's own handler, so it sees every draw.
        canvas_.signal_draw().connect(
            [this](const Cairo::RefPtr<Cairo::Context>&) {
                ++draws_;
                return false;
            },
            false);
        window_.show_all();
        settle();
        window_.get_frame_clock()->signal_paint().connect([this] { ++frames_; }, true);
        auto* scroll = dynamic_cast<Gtk::ScrolledWindow*>(canvas_.get_parent()->get_parent());
        if (!scroll) throw std::runtime_error("the canvas is not in a scrolled window");
        scroll_ = scroll;
        int width = 0, height = 0;
        window_.get_size(width, height);
        window_.resize(width + VIEW_WIDTH - scroll_->get_allocated_width(),
                       height + VIEW_HEIGHT - scroll_->get_allocated_height());
        settle();
    }

    Editor& editor() { return editor_; }
    MainWindow& window() { return window_; }
    MapDrawingArea& canvas() { return canvas_; }
    Gtk::ScrolledWindow& scroll() { return *scroll_; }
    const BigProject& project() const { return project_; }
    // How often wait_for_frame() gave up.
    long missed_frames() const { return missed_frames_; }

    // Runs the main loop until nothing is pending.
    static void settle() {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
    }
    // Runs the main loop until the window has painted one more frame and nothing is pending.
    // A frame need not draw the canvas: the view keeps drawn pixels beyond its page.
    void wait_for_frame() {
        const long before = frames_;
        // Wakes the blocking iterations up, should no frame come.
        auto wake = Glib::signal_timeout().connect([] { return true; }, 20);
        const gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC;
        while (frames_ == before && g_get_monotonic_time() < deadline) Gtk::Main::iteration(true);
        wake.disconnect();
        if (frames_ == before) ++missed_frames_;
        settle();
    }
    long canvas_draws() const { return draws_; }

    void open() {
        editor_.open_project(project_.project_file());
        settle();
    }
    void select() {
        editor_.on_map_selected(1);
        wait_for_frame();
    }
    void deselect() {
        editor_.on_map_selected(0);
        settle();
    }

    // A left press and release on canvas pixel (x, y), through the canvas's handlers.
    void click(double x, double y) {
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->button.window = GDK_WINDOW(g_object_ref(canvas_.get_window()->gobj()));
            event->button.send_event = TRUE;
            event->button.time = GDK_CURRENT_TIME;
            event->button.x = x;
            event->button.y = y;
            event->button.button = 1;
            gdk_event_set_device(
                event,
                gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
            canvas_.event(event);
            gdk_event_free(event);
        }
    }

    // The pointer moved to canvas pixel (x, y), through the canvas's handlers.
    void move_pointer(double x, double y) {
        GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.window = GDK_WINDOW(g_object_ref(canvas_.get_window()->gobj()));
        event->motion.send_event = TRUE;
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.x = x;
        event->motion.y = y;
        gdk_event_set_device(
            event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        canvas_.event(event);
        gdk_event_free(event);
    }

  private:
    BigProject project_;
    Editor editor_;
    MainWindow& window_;
    MapDrawingArea& canvas_;
    Gtk::ScrolledWindow* scroll_ = nullptr;
    long draws_ = 0;
    long frames_ = 0;
    long missed_frames_ = 0;
};

Session* session = nullptr;

void BM_OpenProject(benchmark::State& state) {
    for (auto _ : state) session->open();
    session->select();
}

void BM_SelectMapAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        session->deselect();
        state.ResumeTiming();
        session->select();
    }
}

void set_zoom(Scale scale) {
    session->window().set_current_scale(scale);
    session->wait_for_frame();
}

// From 1/1 to 1/8 (the whole map in view) with its draw; back outside the timing.
void BM_ZoomOutAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        set_zoom(SCALE_1_8);
        state.PauseTiming();
        set_zoom(SCALE_1_1);
        state.ResumeTiming();
    }
}

// From 1/8 back to 1/1 with its draw.
void BM_ZoomInAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        set_zoom(SCALE_1_8);
        state.ResumeTiming();
        set_zoom(SCALE_1_1);
    }
}

// Scrolls right by `step` pixels (a page or one column) and draws; back to the left edge when
// the end is reached, outside the timing.
void scroll_by(benchmark::State& state, bool page) {
    auto h = session->scroll().get_hadjustment();
    if (h->get_value() != 0) {
        h->set_value(0);
        session->wait_for_frame();
    }
    for (auto _ : state) {
        const double step = page ? h->get_page_size() : session->canvas().get_tile_size();
        if (h->get_value() + step > h->get_upper() - h->get_page_size()) {
            state.PauseTiming();
            h->set_value(0);
            session->wait_for_frame();
            state.ResumeTiming();
        }
        h->set_value(h->get_value() + step);
        session->wait_for_frame();
    }
    h->set_value(0);
    session->wait_for_frame();
}

void BM_ScrollPageAndDraw(benchmark::State& state) { scroll_by(state, true); }
void BM_ScrollColumnAndDraw(benchmark::State& state) { scroll_by(state, false); }

// A 6 × 6 block from the palette painted with the pen at (5, 5), alternating two blocks so
// that every painting changes cells.
void paint_once(int round) {
    session->window().palette.set_tile_selector(Rect{0, round % 2 == 0 ? 0 : 6, 6, 6});
    const int size = session->canvas().get_tile_size();
    session->click(5 * size + 1, 5 * size + 1);
}

// The hover frame of a 6 × 6 palette block following the pointer one cell to the right, with
// the redraw: only the frame's old and new cells should be drawn again.
void BM_PointerMotionAndDraw(benchmark::State& state) {
    session->window().palette.set_tile_selector(Rect{0, 0, 6, 6});
    const int size = session->canvas().get_tile_size();
    int column = 0;
    for (auto _ : state) {
        session->move_pointer((column++ % 30) * size + size / 2, 5 * size + size / 2);
        session->wait_for_frame();
    }
}

// The press and release handlers: the painting is in the canvas, the record and its stack.
void BM_PaintBlock(benchmark::State& state) {
    session->window().set_current_drawing_tool(DRAWING_TOOL_PEN);
    int round = 0;
    for (auto _ : state) {
        paint_once(round++);
        state.PauseTiming();
        session->wait_for_frame();
        state.ResumeTiming();
    }
}

// The same with the redraw that follows.
void BM_PaintBlockAndDraw(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        paint_once(round++);
        session->wait_for_frame();
    }
}

void BM_UndoAndDraw(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        paint_once(round++);
        session->wait_for_frame();
        state.ResumeTiming();
        session->editor().on_undo();
        session->wait_for_frame();
    }
}

void BM_RedoAndDraw(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        paint_once(round++);
        session->wait_for_frame();
        session->editor().on_undo();
        session->wait_for_frame();
        state.ResumeTiming();
        session->editor().on_redo();
        session->wait_for_frame();
    }
}

void BM_SaveAfterPainting(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        paint_once(round++);
        session->wait_for_frame();
        state.ResumeTiming();
        session->editor().save_changes();
    }
}

// The recovery copy of the painted 499 × 499 map, as the keeper's timer writes it in the main
// loop a few seconds after the last change: the pause the user could feel.
void BM_WriteRecoveryCopies(benchmark::State& state) {
    const BenchFolder base("orv-recovery-bench-XXXXXX");
    {
        RecoveryKeeper keeper(session->editor().get_document(), base.path());
        keeper.start();
        int round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            paint_once(round++);
            session->wait_for_frame();
            state.ResumeTiming();
            keeper.write_now();
        }
        keeper.stop(true);
    }
}

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectMapAndDraw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ZoomOutAndDraw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ZoomInAndDraw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollPageAndDraw)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ScrollColumnAndDraw)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PointerMotionAndDraw)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PaintBlock)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PaintBlockAndDraw)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_UndoAndDraw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RedoAndDraw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WriteRecoveryCopies)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveAfterPainting)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps each benchmark's wall time per iteration and compares it with what a user would feel
// as lag.
class TargetReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpu_times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Prints one line per step; answers whether every step measured is within its target.
    bool summarize() const {
        const std::pair<const char*, double> targets_ms[] = {
            {"BM_OpenProject", 300},         {"BM_SelectMapAndDraw", 300},
            {"BM_ZoomOutAndDraw", 100},      {"BM_ZoomInAndDraw", 100},
            {"BM_ScrollPageAndDraw", 50},    {"BM_ScrollColumnAndDraw", 50},
            {"BM_PointerMotionAndDraw", 50}, {"BM_PaintBlock", 16},
            {"BM_PaintBlockAndDraw", 50},    {"BM_UndoAndDraw", 50},
            {"BM_RedoAndDraw", 50},          {"BM_WriteRecoveryCopies", 50},
            {"BM_SaveAfterPainting", 300},
        };
        bool within = true;
        for (const auto& [name, target] : targets_ms) {
            auto found = times_.find(name);
            if (found == times_.end()) continue;
            within = within && found->second <= target;
            std::printf("%-22s %8.2f ms  (target %3.0f ms)%s\n", name + 3, found->second, target,
                        found->second <= target ? "" : "  OVER");
        }
        // Undo and Redo take the painting's own path: the document writes the step's cells and
        // the canvas redraws just those, so they cost about what the painting did.
        const auto paint = cpu_times_.find("BM_PaintBlockAndDraw");
        for (const char* name : {"BM_UndoAndDraw", "BM_RedoAndDraw"}) {
            const auto step = cpu_times_.find(name);
            if (paint == cpu_times_.end() || step == cpu_times_.end() || paint->second <= 0)
                continue;
            const double ratio = step->second / paint->second;
            within = within && ratio <= 2;
            std::printf(
                "%-22s CPU %6.3f ms vs painting with its draw %6.3f ms: %.2f (target 2)%s\n",
                name + 3, step->second, paint->second, ratio, ratio <= 2 ? "" : "  OVER");
        }
        return within;
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpu_times_;
};

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The editor's own recovery copies go to a state folder of the benchmark's, not the user's.
    const BenchFolder state_dir("orv-bench-state-XXXXXX");
    g_setenv("XDG_STATE_HOME", state_dir.path().c_str(), true);
    Gtk::Main kit(argc, argv);
    Session bench_session;
    session = &bench_session;
    const long before = status_kib("VmHWM");
    bench_session.open();
    bench_session.select();
    std::printf("peak RSS: %ld KiB before opening, %ld KiB after opening and selecting the map\n",
                before, status_kib("VmHWM"));
    std::printf("map view %d x %d pixels\n", bench_session.scroll().get_allocated_width(),
                bench_session.scroll().get_allocated_height());
    std::fflush(stdout);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const bool within = reporter.summarize();
    benchmark::Shutdown();
    // What a long session of painting keeps: the history of 100 paintings.
    bench_session.editor().save_changes();
    const long rss_before = status_kib("VmRSS");
    for (int round = 0; round < 100; ++round) {
        paint_once(round);
        Session::settle();
    }
    Session::settle();
    std::printf("resident memory grew by %ld KiB over 100 paintings\n",
                status_kib("VmRSS") - rss_before);
    auto lower = bench_session.canvas().get_renderer().get_layer_surface(LAYER_TYPE_LOWER);
    std::printf(
        "layer surfaces %d x %d pixels at the end; %ld canvas draws; %ld steps drew no "
        "frame within a second\n",
        lower ? lower->get_width() : 0, lower ? lower->get_height() : 0,
        bench_session.canvas_draws(), bench_session.missed_frames());
    std::printf("peak RSS: %ld KiB at the end\n", status_kib("VmHWM"));
    return within ? 0 : 1;
}
