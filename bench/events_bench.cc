// What 10,000 events cost a 499 x 499 map: opening the project, drawing a 1280 x 960 frame of
// the event layer at 1/1 and saving, each against the same map without events (at most 1.5
// times as long), and moving one event and undoing the move through the document, which must
// announce only the two cells concerned. Each figure is the median of 21 runs. Prints the
// figures and their ratios; exits 1 when a target is missed.

#include <benchmark/benchmark.h>
#include <cairomm/context.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "render/canvas_composer.h"
#include "render/event_painter.h"
#include "render/map_renderer.h"

namespace {

constexpr int MAP_SIDE = 499;
constexpr int EVENTS = 10000;
constexpr int VIEW_WIDTH = 1280, VIEW_HEIGHT = 960;

void write_file(const std::string& path, const std::string& text) {
    Glib::file_set_contents(path, text);
}

enum class Events { NONE, BARE, FULL };

// Events of every look: markers, tiles and characters, each with a message and some with a
// Teleport; bare, one empty page each.
MapEvent make_event(int id, int x, int y, Events kind) {
    MapEvent event = MapEvent::make(id, x, y);
    if (kind == Events::BARE) return event;
    EventPage& page = event.pages[0];
    switch (id % 3) {
        case 0:
            page.graphic.kind = EventGraphic::TILE;
            page.graphic.tile = id % 144 + 1;
            break;
        case 1:
            page.graphic.kind = EventGraphic::CHARACTER;
            page.graphic.sheet = "graphics/charsets/people.png";
            page.graphic.character = id % 8;
            break;
        default:
            break;
    }
    EventCommand message(CommandKind::SHOW_MESSAGE);
    message.set_text("text", "Hello, traveller number " + std::to_string(id) + ".");
    page.commands.push_back(message);
    if (id % 4 == 0) {
        EventCommand teleport(CommandKind::TELEPORT);
        teleport.set_number("map", 1);
        teleport.set_number("x", id % MAP_SIDE);
        page.commands.push_back(teleport);
    }
    return event;
}

// A project of one map, both layers full of varied tile ids, with 10,000 events spread over
// the map unless `events` is NONE.
std::string make_project(const std::string& folder, Events events) {
    g_mkdir_with_parents((folder + "/data/maps").c_str(), 0755);
    g_mkdir_with_parents((folder + "/graphics/charsets").c_str(), 0755);
    Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, charset::WIDTH, charset::HEIGHT)
        ->write_to_png(folder + "/graphics/charsets/people.png");
    write_file(folder + "/game.rproject", project_creation::project_file_text());
    write_file(folder + "/data/game.xml", project_creation::game_file_text("Bench"));
    write_file(folder + "/data/maps/maptree.xml",
               "<maptree><map id=\"1\" name=\"Big\"/></maptree>");
    Map map("Big");
    map.set_size(MAP_SIDE, MAP_SIDE);
    TileGrid lower(MAP_SIDE, MAP_SIDE), upper(MAP_SIDE, MAP_SIDE);
    for (size_t i = 0; i < lower.size(); ++i) {
        lower.cells[i] = static_cast<int32_t>(i * 7 % 162 + 1);
        upper.cells[i] = static_cast<int32_t>(i * 5 % 144 + 1);
    }
    map.set_lower_layer(lower);
    map.set_upper_layer(upper);
    if (events != Events::NONE) {
        // Every 25th cell: spread evenly, four in each visible 40 x 30 frame's hundred cells.
        for (int id = 1; id <= EVENTS; ++id) {
            const long cell = static_cast<long>(id - 1) * 24 + (id % 7);
            map.put_event(make_event(id, static_cast<int>(cell % MAP_SIDE),
                                     static_cast<int>(cell / MAP_SIDE), events));
        }
    }
    map.save_to_file(folder + "/data/maps/map1.xml");
    return folder + "/game.rproject";
}

constexpr int RUNS = 21;

double seconds_of(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// One project and what is measured on it, a step at a time.
class Subject {
  public:
    explicit Subject(std::string project_file) : project_file_(std::move(project_file)) {}

    // Opened as a window opens a project: into a document that holds none, so that letting the
    // last one go is not counted.
    double open() {
        document_ = std::make_unique<ProjectDocument>();
        return seconds_of([this] { document_->open(project_file_); });
    }
    // A frame of the event layer in the middle of the map, the renderer's surfaces at hand, as
    // the canvas draws on an expose; the mean of 20.
    double frame() {
        if (!ctx_) prepare_frame();
        const Map& map = *document_->map(1);
        return seconds_of([&] {
                   for (int i = 0; i < 20; ++i) {
                       compose_canvas(ctx_, renderer_, LAYER_TYPE_EVENT, Rect{}, nullptr);
                       painter_->draw_events(ctx_, map.get_events(), visible_, 32);
                       canvas_->flush();
                   }
               }) /
               20;
    }
    double text() {
        return seconds_of([this] { text_ = document_->map(1)->save_to_text(); });
    }
    double save() {
        return seconds_of([this] {
            document_->paint(
                1, LAYER_TYPE_LOWER, 0, 0,
                TileGrid(1, 1, document_->map(1)->get_lower_layer().at(0, 0) % 162 + 1));
            document_->save();
        });
    }
    size_t file_size() const { return text_.size(); }

  private:
    void prepare_frame() {
        const Map& map = *document_->map(1);
        auto tileset =
            std::make_shared<Tileset>(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 256));
        renderer_.set_tileset(tileset);
        renderer_.set_map_size(map.get_width(), map.get_height());
        const ViewportGeometry view{6400,        6400,          VIEW_WIDTH,
                                    VIEW_HEIGHT, MAP_SIDE * 32, MAP_SIDE * 32};
        renderer_.set_scale(SCALE_1_1, view);
        renderer_.render(renderer_.visible_rect(view),
                         MapCellView(map.get_lower_layer(), map.get_upper_layer()));
        painter_ = std::make_unique<EventPainter>(document_->get_project_path(), tileset);
        canvas_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, VIEW_WIDTH, VIEW_HEIGHT);
        ctx_ = Cairo::Context::create(canvas_);
        visible_ = renderer_.last_visible_rect();
        ctx_->translate(-visible_.x * 32, -visible_.y * 32);
    }

    std::string project_file_;
    std::unique_ptr<ProjectDocument> document_;
    MapRenderer renderer_;
    std::unique_ptr<EventPainter> painter_;
    Cairo::RefPtr<Cairo::ImageSurface> canvas_;
    Cairo::RefPtr<Cairo::Context> ctx_;
    Rect visible_;
    std::string text_;
};

struct Figures {
    double open = 0, frame = 0, save = 0, text = 0;
    size_t file_size = 0;
};

// Each step is taken by every subject in turn, RUNS times, so that a change in the machine's
// load falls on all of them alike; each figure is the median of its runs.
std::vector<Figures> measure(const std::vector<std::unique_ptr<Subject>>& subjects) {
    std::vector<Figures> figures(subjects.size());
    const auto runs = [&](double (Subject::*step)(), double Figures::*figure) {
        std::vector<std::vector<double>> times(subjects.size());
        for (int run = 0; run < RUNS; ++run)
            for (size_t i = 0; i < subjects.size(); ++i) times[i].push_back((*subjects[i].*step)());
        for (size_t i = 0; i < subjects.size(); ++i) figures[i].*figure = median(times[i]);
    };
    runs(&Subject::open, &Figures::open);
    runs(&Subject::frame, &Figures::frame);
    runs(&Subject::text, &Figures::text);
    runs(&Subject::save, &Figures::save);
    for (size_t i = 0; i < subjects.size(); ++i) figures[i].file_size = subjects[i]->file_size();
    return figures;
}

}  // namespace

int main() {
    BenchFolder plain_folder("orv-events-bench-XXXXXX");
    BenchFolder bare_folder("orv-events-bench-XXXXXX");
    BenchFolder events_folder("orv-events-bench-XXXXXX");
    std::vector<std::unique_ptr<Subject>> subjects;
    subjects.push_back(std::make_unique<Subject>(make_project(plain_folder.path(), Events::NONE)));
    subjects.push_back(std::make_unique<Subject>(make_project(bare_folder.path(), Events::BARE)));
    subjects.push_back(std::make_unique<Subject>(make_project(events_folder.path(), Events::FULL)));
    const std::vector<Figures> figures = measure(subjects);
    const Figures &plain = figures[0], &bare = figures[1], &events = figures[2];

    bool ok = true;
    for (const auto& [with, what] : {std::pair{&bare, "bare events (one empty page)"},
                                     std::pair{&events, "events with graphics and commands"}}) {
        std::printf("%d %s, map file %.1f MB (without events %.1f MB):\n", EVENTS, what,
                    with->file_size / 1e6, plain.file_size / 1e6);
        const auto line = [&ok](const char* step, double without, double time) {
            const double ratio = time / without;
            const bool met = ratio <= 1.5;
            ok = ok && met;
            std::printf("  %-42s %8.2f ms without, %8.2f ms with: %.2f x (target 1.5 x)%s\n", step,
                        without * 1e3, time * 1e3, ratio, met ? "" : "  MISSED");
        };
        line("open the project (499 x 499, both layers)", plain.open, with->open);
        line("draw a 1280 x 960 event-layer frame at 1/1", plain.frame, with->frame);
        line("save after one painting", plain.save, with->save);
        std::printf("  %-42s %8.2f ms without, %8.2f ms with\n", "of which the map file's text",
                    plain.text * 1e3, with->text * 1e3);
    }

    // One event moved and the move undone: the document names exactly the cells to redraw.
    ProjectDocument document;
    document.open(events_folder.path() + "/game.rproject");
    std::vector<size_t> announced;
    document.signal_events_changed().connect(
        [&](int, const std::vector<Point>& cells) { announced.push_back(cells.size()); });
    const MapEvent& first = document.map(1)->get_events().front();
    const int id = first.id, x = first.x, y = first.y;
    std::vector<double> moves;
    for (int run = 0; run < RUNS; ++run)
        moves.push_back(seconds_of([&] {
                            document.move_event(1, id, x + 1, y);
                            document.undo(1);
                        }) /
                        2);
    const double move = median(moves);
    bool two_cells = !announced.empty();
    for (size_t count : announced) two_cells = two_cells && count == 2;
    ok = ok && two_cells;
    std::printf("%-44s %9.3f ms a step; each announces %s\n", "move one event, and undo the move",
                move * 1e3, two_cells ? "its two cells only" : "OTHER CELLS  MISSED");
    return ok ? 0 : 1;
}
