#pragma once

#include "core/map_cell_view.h"
#include "core/tile_grid.h"
#include "ui/map_drawing_area.h"

// The cells of `layer` the canvas draws (the document's, with the session's preview over them),
// as one grid of the shown map's size; no cells while the canvas shows no map.
inline TileGrid canvas_cells(const MapDrawingArea& canvas, LayerType layer) {
    if (!canvas.is_draw_enabled() || canvas.get_map_width() == 0) return {};
    const MapCellView view = canvas.session().cell_view();
    if (view.width() != canvas.get_map_width() || view.height() != canvas.get_map_height())
        return {};
    TileGrid grid(view.height(), view.width());
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x) grid.at(x, y) = view.at(layer, x, y);
    return grid;
}
