/*
 * Gives the palette and the canvas the same tileset for the session's shown map, and turns the
 * document's change signals into redraws of single cells. show() sets the content before it
 * enables drawing, and take_away() reverses both. The signals stay connected for the presenter's
 * whole life, so their handlers check which map is shown.
 */
#include "app/map_presenter.h"

#include "core/map.h"
#include "core/map_session.h"
#include "core/project_document.h"
#include "render/tileset.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

MapPresenter::MapPresenter(MapSession& session, TilePaletteDrawingArea& palette,
                           MapDrawingArea& canvas)
    : session_(session), palette_(palette), canvas_(canvas) {
    events_connection_ = session_.document().signal_events_changed().connect(
        [this](int map_id, const std::vector<Point>& cells) {
            if (map_id == 0 || map_id != session_.shown_map()) return;
            for (const Point& cell : cells) canvas_.queue_cells_redraw(Rect{cell.x, cell.y, 1, 1});
        });
    start_connection_ = session_.document().signal_start_changed().connect(
        [this](game_file::StartKind kind, const StartPosition& before) {
            const int shown = session_.shown_map();
            // The signal brings only the old position; the new one is read from the document. A
            // move from (2,3) to (5,3) on the shown map redraws both cells, a move to another map
            // only the old one.
            const StartPosition now = session_.document().get_start(kind);
            for (const StartPosition& start : {before, now})
                if (shown != 0 && start.map_id == shown)
                    canvas_.queue_cells_redraw(Rect{start.x, start.y, 1, 1});
        });
}

MapPresenter::~MapPresenter() {
    // The handlers capture this presenter and must not outlive it.
    events_connection_.disconnect();
    start_connection_.disconnect();
}

std::string MapPresenter::show(const std::string& tileset_file) {
    const Map* map = session_.document().map(session_.shown_map());
    // With no map to show, the widgets keep what they had.
    if (map == nullptr) return {};
    auto tileset = tilesets_.get(tileset_file);
    const LayerType layer = session_.layer();
    palette_.set_tileset(tileset);
    palette_.load_tiles(layer);
    palette_.enable_draw();
    // Tiles cannot be picked on the event layer.
    if (layer != LAYER_TYPE_EVENT) palette_.enable_tile_selection();

    canvas_.set_tileset(tileset);
    canvas_.show_map();
    canvas_.enable_draw();
    // The event layer takes the pointer too: its events are placed, moved and opened there.
    canvas_.enable_tile_selection();
    return tileset->load_error();
}

void MapPresenter::forget_tilesets() {
    tilesets_.clear();
    canvas_.release_caches();
}

void MapPresenter::take_away() {
    palette_.clear();
    palette_.disable_draw();
    palette_.disable_tile_selection();
    canvas_.clear();
    canvas_.disable_draw();
    canvas_.disable_tile_selection();
}
