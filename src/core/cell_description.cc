#include "core/cell_description.h"

#include "core/map.h"
#include "core/map_event.h"

namespace cell_description {

namespace {

std::string at(int x, int y) { return "x " + std::to_string(x) + ", y " + std::to_string(y); }

std::string cells_text(const char* verb, int cells) {
    if (cells <= 0) return "Nothing changed";
    return std::string(verb) + " " + std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

}  // namespace

std::string of_cell(const Map& map, LayerType layer, int x, int y) {
    if (x < 0 || y < 0 || x >= map.get_width() || y >= map.get_height()) return {};
    const std::string where = ", " + at(x, y) + ", ";
    if (layer == LAYER_TYPE_EVENT) {
        const MapEvent* event = map.event_at(x, y);
        return "Event layer" + where + (event ? of_event(*event) : std::string("no event"));
    }
    const TileGrid& grid =
        layer == LAYER_TYPE_UPPER ? map.get_upper_layer() : map.get_lower_layer();
    const int id = grid.at(x, y);
    return std::string(layer == LAYER_TYPE_UPPER ? "Upper layer" : "Lower layer") + where +
           (id == 0 ? std::string("empty") : "tile " + std::to_string(id));
}

std::string of_action(DrawingTool tool, int cells) {
    switch (tool) {
        case DRAWING_TOOL_PEN:
        case DRAWING_TOOL_RECTANGLE:
        case DRAWING_TOOL_CIRCLE:
            return cells_text("Painted", cells);
        case DRAWING_TOOL_ERASER:
            return cells_text("Erased", cells);
        case DRAWING_TOOL_FILL:
            return cells_text("Filled", cells);
        default:
            return cells_text("Changed", cells);
    }
}

std::string of_paste(int cells) { return cells_text("Pasted", cells); }

std::string of_tiles(const Rect& block, int columns) {
    if (block.width <= 0 || block.height <= 0) return "No tile selected";
    const auto id = [columns](int x, int y) { return std::to_string(y * columns + x + 1); };
    if (block.width == 1 && block.height == 1) return "Tile " + id(block.x, block.y);
    return "Tiles " + id(block.x, block.y) + " to " +
           id(block.x + block.width - 1, block.y + block.height - 1) + ", " +
           std::to_string(block.width) + " × " + std::to_string(block.height);
}

std::string of_event(const MapEvent& event) {
    return event.name + " (event " + std::to_string(event.id) + ")";
}

std::string of_event_change(EventChange change, const MapEvent& event) {
    const std::string name = of_event(event);
    switch (change) {
        case EventChange::ADDED:
            return "Added " + name + " at " + at(event.x, event.y);
        case EventChange::CHANGED:
            return "Changed " + name;
        case EventChange::MOVED:
            return "Moved " + name + " to " + at(event.x, event.y);
        case EventChange::DELETED:
            return "Deleted " + name;
        case EventChange::COPIED:
            return "Copied " + name;
        case EventChange::CUT:
            return "Cut " + name;
        case EventChange::PASTED:
            return "Pasted " + name + " at " + at(event.x, event.y);
    }
    return name;
}

std::string of_start(game_file::StartKind kind, int x, int y) {
    return std::string(game_file::start_label(kind)) + " starts at " + at(x, y);
}

}  // namespace cell_description
