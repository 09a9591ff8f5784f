#include "app/map_presenter.h"

#include "core/map.h"
#include "render/tileset.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

MapPresenter::MapPresenter(TilePaletteDrawingArea& palette, MapDrawingArea& canvas)
    : palette_(palette), canvas_(canvas) {}

std::string MapPresenter::show(const Map& map, const std::string& tileset_file, LayerType layer,
                               Scale scale, DrawingTool tool) {
    auto tileset = tileset_file.empty() ? std::make_shared<Tileset>()
                                        : std::make_shared<Tileset>(tileset_file);
    const bool selecting = layer != LAYER_TYPE_EVENT;

    palette_.set_tileset(tileset);
    palette_.load_tiles(layer);
    palette_.enable_draw();
    if (selecting) palette_.enable_tile_selection();

    canvas_.set_tileset(tileset);
    canvas_.load_layer_schemes(map.get_lower_layer(), map.get_upper_layer());
    canvas_.set_current_layer(layer);
    canvas_.set_current_scale(scale);
    canvas_.set_current_drawing_tool(tool);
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
