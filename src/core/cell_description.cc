#include "core/cell_description.h"

#include "core/map.h"
#include "core/map_event.h"

namespace cell_description {

std::string of_cell(const Map& map, LayerType layer, int x, int y) {
    if (x < 0 || y < 0 || x >= map.get_width() || y >= map.get_height()) return {};
    const std::string where = ", x " + std::to_string(x) + ", y " + std::to_string(y) + ", ";
    if (layer == LAYER_TYPE_EVENT) {
        const MapEvent* event = map.event_at(x, y);
        return "Event layer" + where +
               (event ? event->name + " (event " + std::to_string(event->id) + ")"
                      : std::string("no event"));
    }
    const TileGrid& grid =
        layer == LAYER_TYPE_UPPER ? map.get_upper_layer() : map.get_lower_layer();
    const int id = grid.at(x, y);
    return std::string(layer == LAYER_TYPE_UPPER ? "Upper layer" : "Lower layer") + where +
           (id == 0 ? std::string("empty") : "tile " + std::to_string(id));
}

std::string of_action(DrawingTool tool, int cells) {
    if (cells <= 0) return "Nothing changed";
    const char* verb = "Changed";
    switch (tool) {
        case DRAWING_TOOL_PEN:
        case DRAWING_TOOL_RECTANGLE:
        case DRAWING_TOOL_CIRCLE:
            verb = "Painted";
            break;
        case DRAWING_TOOL_ERASER:
            verb = "Erased";
            break;
        case DRAWING_TOOL_FILL:
            verb = "Filled";
            break;
        default:
            break;
    }
    return std::string(verb) + " " + std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

}  // namespace cell_description
