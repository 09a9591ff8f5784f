// How often the map area is repainted after one change, in the running editor on a real X
// server (run under xvfb-run): a Fill of a 20 × 10 region (press and release), its Undo, and the
// same pair again, on a 499 × 499 map with its view 1280 × 960 pixels, the pointer resting over
// the clicked cell; then the pointer moving by one cell. Each change must settle in one repaint
// of the map area (the canvas with the scroll bars, as the window repaints it) and one draw of
// the canvas, within the changed cells, their neighbours and the hover frame's line. The program
// prints each count and area beside its target and exits with status 1 when one is missed. Each
// change is watched for a second, so that late repaints (an animation, a relayout, a surface built
// on an idle) count too.
#include <gtkmm.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "bench_folder.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/xml_writer.h"
#include "synthetic_events.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

constexpr int MAP_WIDTH = 499, MAP_HEIGHT = 499;
constexpr int VIEW_WIDTH = 1280, VIEW_HEIGHT = 960;
// The region the Fill changes: tile 2 amid a pattern of other tiles.
constexpr Rect REGION{10, 10, 20, 10};

class RegionProject {
  public:
    RegionProject() {
        auto result = project_creation::create(folder_.path(), "Bench");
        if (result.error) throw std::runtime_error(*result.error);
        project_file_ = result.project_file;
        Gio::File::create_for_path(SOURCE_DIR "/data/sample/graphics/tilesets/village.png")
            ->copy(Gio::File::create_for_path(folder_.path() + "/graphics/tilesets/village.png"));
        Map map("Region");
        map.set_size(MAP_WIDTH, MAP_HEIGHT);
        map.set_tileset("village.png");
        TileGrid lower(MAP_HEIGHT, MAP_WIDTH);
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            for (int x = 0; x < MAP_WIDTH; ++x)
                lower.at(x, y) = REGION.contains(Point{x, y}) ? 2 : 4 + (x * 7 + y * 13) % 150;
        }
        map.set_lower_layer(lower);
        XmlWriter::write_file(*map.save_data(), folder_.path() + "/data/maps/map1.xml");
        XmlWriter::write_file(*maptree_file::to_node({{1, "Region", 1}}),
                              folder_.path() + "/data/maps/maptree.xml");
    }
    const std::string& project_file() const { return project_file_; }

  private:
    BenchFolder folder_{"orv-repaint-bench-XXXXXX"};
    std::string project_file_;
};

// The canvas's draws since the last reset, each with the extents of its clip in canvas pixels.
struct DrawLog {
    std::vector<Cairo::Rectangle> clips;
    double first_ms = -1, last_ms = -1;
    gint64 since = 0;

    void reset() {
        clips.clear();
        first_ms = last_ms = -1;
        since = g_get_monotonic_time();
    }
    void add(const Cairo::RefPtr<Cairo::Context>& ctx) {
        double x1, y1, x2, y2;
        ctx->get_clip_extents(x1, y1, x2, y2);
        clips.push_back({x1, y1, x2 - x1, y2 - y1});
        last_ms = (g_get_monotonic_time() - since) / 1000.0;
        if (first_ms < 0) first_ms = last_ms;
    }
};

// Runs the main loop for `ms` milliseconds, whatever comes.
void run_for(int ms) {
    const gint64 end = g_get_monotonic_time() + ms * 1000LL;
    auto wake = Glib::signal_timeout().connect([] { return true; }, 5);
    while (g_get_monotonic_time() < end) Gtk::Main::iteration(true);
    wake.disconnect();
}

// Whether every clip lies within the cells of `cells` widened by one cell (a lower cell's
// neighbours, whose terrain may join it) and by the hover frame's line of a pixel or two.
bool within(const std::vector<Cairo::Rectangle>& clips, const Rect& cells, int size) {
    constexpr double FRAME = 2;
    const double left = (cells.x - 1) * size - FRAME, top = (cells.y - 1) * size - FRAME;
    const double right = (cells.x + cells.width + 1) * size + FRAME;
    const double bottom = (cells.y + cells.height + 1) * size + FRAME;
    for (const auto& clip : clips) {
        if (clip.x < left || clip.y < top || clip.x + clip.width > right ||
            clip.y + clip.height > bottom)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    Gtk::Main kit(argc, argv);
    RegionProject project;
    Editor editor;
    MainWindow& window = editor.get_main_window();
    MapDrawingArea& canvas = window.drawingarea;
    // The map area as the window repaints it (the canvas with the scrolled window's scroll
    // bars over it), and the canvas's own drawing; the area's repaints are what the user sees.
    DrawLog area, log;
    auto* scroll = dynamic_cast<Gtk::ScrolledWindow*>(canvas.get_parent()->get_parent());
    if (!scroll) throw std::runtime_error("the canvas is not in a scrolled window");
    scroll->signal_draw().connect(
        [&area](const Cairo::RefPtr<Cairo::Context>& ctx) {
            area.add(ctx);
            return false;
        },
        false);
    canvas.signal_draw().connect(
        [&log](const Cairo::RefPtr<Cairo::Context>& ctx) {
            log.add(ctx);
            return false;
        },
        false);
    window.show_all();
    run_for(300);
    {
        int width = 0, height = 0;
        window.get_size(width, height);
        window.resize(width + VIEW_WIDTH - scroll->get_allocated_width(),
                      height + VIEW_HEIGHT - scroll->get_allocated_height());
    }
    // The X server's pointer rests somewhere over the window: its motions would move the hover
    // frame and draw the canvas too.
    auto only_ours = synthetic::only_synthetic_pointer(canvas);
    editor.open_project(project.project_file());
    editor.on_map_selected(1);
    window.set_current_drawing_tool(DRAWING_TOOL_FILL);
    window.palette.set_tile_selector(Rect{2, 0, 1, 1});  // tile 3
    run_for(1000);

    const int size = canvas.get_tile_size();
    const double x = (REGION.x + 5) * size + size / 2.0, y = (REGION.y + 5) * size + size / 2.0;
    // The pointer rests over the clicked cell, as a user's does: the hover frame and the status
    // bar's cell and tile show it.
    {
        int origin_x = 0, origin_y = 0;
        canvas.get_window()->get_origin(origin_x, origin_y);
        synthetic::motion(canvas, origin_x + x, origin_y + y, 0);
        run_for(3000);
    }
    // A click as a person makes it: the button is held for about a tenth of a second, so the
    // press and the release fall into different frames.
    const auto fill = [&] {
        synthetic::button(canvas, GDK_BUTTON_PRESS, 1, x, y);
        run_for(100);
        synthetic::button(canvas, GDK_BUTTON_RELEASE, 1, x, y);
    };
    const auto undo = [&] { editor.on_undo(); };
    // The pointer moving on by one cell: the hover frame follows it.
    int origin_x = 0, origin_y = 0;
    canvas.get_window()->get_origin(origin_x, origin_y);
    const auto move = [&] { synthetic::motion(canvas, origin_x + x + size, origin_y + y, 0); };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {{"first Fill", fill},
                          {"first Undo", undo},
                          {"second Fill", fill},
                          {"second Undo", undo},
                          {"pointer move", move}};
    bool all_within = true;
    for (const Step& step : steps) {
        area.reset();
        log.reset();
        step.act();
        run_for(1000);
        const int repaints = static_cast<int>(area.clips.size());
        const bool in_area = within(log.clips, REGION, size);
        const bool ok = repaints == 1 && log.clips.size() == 1 && in_area;
        all_within = all_within && ok;
        std::printf(
            "%-12s %3d repaints of the map area (target 1) over %6.1f ms, %d of the "
            "canvas (target 1), %s%s\n",
            step.name, repaints, area.last_ms < 0 ? 0.0 : area.last_ms - area.first_ms,
            static_cast<int>(log.clips.size()),
            in_area ? "within the changed cells" : "beyond the changed cells", ok ? "" : "  OVER");
        for (const auto& clip : log.clips) {
            std::printf("    canvas at %7.1f %7.1f  %6.0f × %-6.0f\n", clip.x, clip.y, clip.width,
                        clip.height);
        }
    }
    editor.close_project();
    return all_within ? 0 : 1;
}
