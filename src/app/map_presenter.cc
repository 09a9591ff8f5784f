#include "app/map_presenter.h"

#include "core/map.h"
#include "core/map_session.h"
#include "core/project_document.h"
#include "render/tileset.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

MapPresenter::MapPresenter(MapSession& session, TilePaletteDrawingArea& palette,
                           MapDrawingArea& canvas)
    : session_(session), palette_(palette), canvas_(canvas) {}

std::string MapPresenter::show(const std::string& tileset_file) {
    const Map* map = session_.document().map(session_.shown_map());
    if (map == nullptr) return {};
    auto tileset = tilesets_.get(tileset_file);
    const LayerType layer = session_.layer();
    const bool selecting = layer != LAYER_TYPE_EVENT;

    palette_.set_tileset(tileset);
    palette_.load_tiles(layer);
    palette_.enable_draw();
    if (selecting) palette_.enable_tile_selection();

    canvas_.set_tileset(tileset);
    canvas_.show_map();
    canvas_.enable_draw();
    if (selecting) canvas_.enable_tile_selection();
    return tileset->load_error();
}

void MapPresenter::take_away() {
    palette_.clear();
    palette_.disable_draw();
    palette_.disable_tile_selection();
    canvas_.clear();
    canvas_.disable_draw();
    canvas_.disable_tile_selection();
}
