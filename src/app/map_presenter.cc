#include "app/map_presenter.h"

#include "core/map.h"
#include "core/project_document.h"
#include "render/tileset.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

MapPresenter::MapPresenter(ProjectDocument& document, TilePaletteDrawingArea& palette,
                           MapDrawingArea& canvas)
    : document_(document), palette_(palette), canvas_(canvas) {
    cells_connection_ = document_.signal_cells_changed().connect(
        sigc::mem_fun(*this, &MapPresenter::on_cells_changed));
}

MapPresenter::~MapPresenter() { cells_connection_.disconnect(); }

std::string MapPresenter::show(int map_id, const std::string& tileset_file, LayerType layer,
                               Scale scale, DrawingTool tool) {
    const Map* map = document_.map(map_id);
    if (map == nullptr) return {};
    auto tileset = tilesets_.get(tileset_file);
    const bool selecting = layer != LAYER_TYPE_EVENT;
    map_id_ = map_id;

    palette_.set_tileset(tileset);
    palette_.load_tiles(layer);
    palette_.enable_draw();
    if (selecting) palette_.enable_tile_selection();

    canvas_.set_tileset(tileset);
    canvas_.load_layer_schemes(map->get_lower_layer(), map->get_upper_layer());
    canvas_.set_current_layer(layer);
    canvas_.set_current_scale(scale);
    canvas_.set_current_drawing_tool(tool);
    canvas_.enable_draw();
    if (selecting) canvas_.enable_tile_selection();
    return tileset->load_error();
}

void MapPresenter::take_away() {
    map_id_ = 0;
    palette_.clear();
    palette_.disable_draw();
    palette_.disable_tile_selection();
    canvas_.clear();
    canvas_.disable_draw();
    canvas_.disable_tile_selection();
}

void MapPresenter::on_cells_changed(int map_id, LayerType layer, const Rect& cells) {
    if (map_id != map_id_ || map_id == 0) return;
    const Map* map = document_.map(map_id);
    if (map == nullptr) return;
    if (const TileGrid* grid = map->layer(layer)) canvas_.update_cells(layer, cells, *grid);
}
