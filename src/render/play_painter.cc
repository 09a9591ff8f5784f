#include "render/play_painter.h"

#include <algorithm>
#include <cmath>

#include "core/autotile.h"
#include "core/map.h"
#include "core/play_engine.h"
#include "render/lower_cell.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"

namespace {

constexpr int CELL = 16;

// The left (or top) pixel of the view on the map: the party in the middle, the view kept on the
// map; a map smaller than the view is centred (a negative origin).
int view_origin(double party, int view, int map) {
    if (map <= view) return -(view - map) / 2;
    return std::clamp(int(std::lround(party + CELL / 2.0 - view / 2.0)), 0, map - view);
}

}  // namespace

PlayPainter::PlayPainter(std::string project_path, std::string party_sheet, int party_character)
    : project_path_(std::move(project_path)),
      party_sheet_(std::move(party_sheet)),
      party_character_(party_character) {}

Cairo::RefPtr<Cairo::ImageSurface> PlayPainter::draw(const Map& map,
                                                     const std::shared_ptr<Tileset>& tileset,
                                                     const PlayEngine& engine, int width,
                                                     int height) {
    if (!events_ || events_tileset_ != tileset) {
        events_ = std::make_unique<EventPainter>(project_path_, tileset);
        events_tileset_ = tileset;
    }
    // Where the party stands now, in map pixels, between the cell it left and the one it goes to.
    const auto [from_x, from_y] = engine.step_from();
    const double part = double(engine.step_ticks()) / PlayEngine::STEP_TICKS;
    double party_x = (from_x + (engine.x() - from_x) * part) * CELL;
    double party_y = (from_y + (engine.y() - from_y) * part) * CELL;
    // A step across a wrapping edge is drawn at the cell it arrives on.
    if (std::abs(engine.x() - from_x) > 1 || std::abs(engine.y() - from_y) > 1) {
        party_x = engine.x() * CELL;
        party_y = engine.y() * CELL;
    }
    const int map_width = map.get_width() * CELL, map_height = map.get_height() * CELL;
    const int left = view_origin(party_x, width, map_width);
    const int top = view_origin(party_y, height, map_height);

    // The cells in view, drawn into a picture of their own and then placed.
    const int first_x = std::max(0, left / CELL), first_y = std::max(0, top / CELL);
    const int last_x = std::min(map.get_width() - 1, (left + width) / CELL);
    const int last_y = std::min(map.get_height() - 1, (top + height) / CELL);
    auto view = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    auto ctx = Cairo::Context::create(view);
    ctx->set_source_rgb(0, 0, 0);
    ctx->paint();
    if (last_x < first_x || last_y < first_y) return view;
    const int columns = last_x - first_x + 1, rows = last_y - first_y + 1;
    auto cells = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, columns * CELL, rows * CELL);
    const TileGrid& lower = map.get_lower_layer();
    const TileGrid& upper = map.get_upper_layer();
    Tileset empty;
    const Tileset& sheets = tileset ? *tileset : empty;
    for (int y = first_y; y <= last_y; ++y)
        for (int x = first_x; x <= last_x; ++x)
            draw_lower_cell(sheets, lower.at(x, y), autotile::neighbours(lower, x, y), cells,
                            (x - first_x) * CELL, (y - first_y) * CELL, SCALE_1_2);
    auto cells_ctx = Cairo::Context::create(cells);
    for (int y = first_y; y <= last_y; ++y) {
        for (int x = first_x; x <= last_x; ++x) {
            const int id = upper.at(x, y);
            if (id == 0) continue;
            // The upper layer over the lower one, opaque where its tiles are.
            set_fast_source(cells_ctx, sheets.get_tile(id, LAYER_TYPE_UPPER), (x - first_x) * CELL,
                            (y - first_y) * CELL);
            cells_ctx->paint();
        }
    }
    ctx->set_source(cells, first_x * CELL - left, first_y * CELL - top);
    ctx->paint();

    // Events by the page that applies now, and the party, in map pixels.
    ctx->translate(-left, -top);
    const Rect in_view{first_x, first_y, columns, rows};
    for (const MapEvent& event : map.get_events()) {
        if (!in_view.contains(Point{event.x, event.y})) continue;
        const EventPage* page = engine.current_page(event);
        if (page == nullptr) continue;
        if (page->graphic.kind == EventGraphic::NONE) continue;  // nothing to see in a game
        MapEvent shown = event;
        shown.pages = {*page};
        events_->draw_event(ctx, shown, CELL);
    }
    draw_party(ctx, engine, party_x, party_y);
    return view;
}

void PlayPainter::draw_party(const Cairo::RefPtr<Cairo::Context>& ctx, const PlayEngine& engine,
                             double x, double y) {
    const auto sheet = party_sheet_.empty() ? Cairo::RefPtr<Cairo::ImageSurface>()
                                            : events_->character_sheet(party_sheet_);
    ctx->save();
    if (sheet) {
        // The frame stands on the cell's bottom edge, centred on the cell.
        const int frame_x = charset::frame_x(party_character_, engine.walk_frame());
        const int frame_y = charset::frame_y(party_character_, engine.facing());
        const double left = x + (CELL - charset::FRAME_WIDTH) / 2.0;
        const double top = y + CELL - charset::FRAME_HEIGHT;
        ctx->rectangle(left, top, charset::FRAME_WIDTH, charset::FRAME_HEIGHT);
        ctx->clip();
        set_fast_source(ctx, sheet, left - frame_x, top - frame_y);
        ctx->paint();
    } else {
        // A marker: a disc with a notch toward the facing.
        ctx->arc(x + CELL / 2.0, y + CELL / 2.0, CELL * 0.4, 0, 2 * M_PI);
        ctx->set_source_rgb(0.95, 0.85, 0.2);
        ctx->fill_preserve();
        ctx->set_source_rgb(0.1, 0.1, 0.1);
        ctx->set_line_width(1.5);
        ctx->stroke();
        static constexpr double DX[] = {0, 1, 0, -1}, DY[] = {-1, 0, 1, 0};
        ctx->arc(x + CELL / 2.0 + DX[engine.facing()] * CELL * 0.25,
                 y + CELL / 2.0 + DY[engine.facing()] * CELL * 0.25, CELL * 0.1, 0, 2 * M_PI);
        ctx->fill();
    }
    ctx->restore();
}
