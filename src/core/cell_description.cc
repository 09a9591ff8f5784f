/*
 * Builds short English phrases for cells, selections, tool results, history steps and events, and
 * keeps no state between calls. Small helpers supply the parts that must read alike everywhere:
 * the position, the count with its singular or plural, and the event's name with its id. A history
 * step is told as an event step or a tile step, and the direction, undone or redone, decides which
 * state of the event is named.
 */
#include "core/cell_description.h"

#include "core/map.h"
#include "core/map_event.h"

namespace cell_description {

namespace {

std::string at(int x, int y) { return "x " + std::to_string(x) + ", y " + std::to_string(y); }

std::string cells_text(const char* verb, int cells) {
    // Covers a tool that ran but changed no cell, so no phrase says "Painted 0 cells".
    if (cells <= 0) return "Nothing changed";
    return std::string(verb) + " " + std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

std::string layer_name(LayerType layer) {
    switch (layer) {
        case LAYER_TYPE_UPPER:
            return "upper";
        case LAYER_TYPE_EVENT:
            return "event";
        default:
            return "lower";
    }
}

std::string of_tiles_step(const std::vector<HistoryStep::LayerCells>& tiles) {
    int cells = 0;
    std::string layers;
    for (size_t i = 0; i < tiles.size(); ++i) {
        cells += tiles[i].cells;
        // The last name is joined by "and", earlier ones by commas: three entries read "lower,
        // upper and event", two "lower and upper".
        if (i > 0) layers += i + 1 == tiles.size() ? " and " : ", ";
        layers += layer_name(tiles[i].layer);
    }
    return "a change of " + std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " on the " +
           layers + (tiles.size() == 1 ? " layer" : " layers");
}

// The event as the step leaves it (as it was, when the step removed it).
std::string of_event_step(const HistoryStep& step) {
    // Needs `before` or `after` to be set, which of_history_step() checks first. Whichever is
    // absent is stood in for by the other, so both references are valid.
    const MapEvent& before = step.before ? *step.before : *step.after;
    const MapEvent& after = step.after ? *step.after : *step.before;
    const MapEvent& now = step.redone ? after : before;
    // No `before` means the step added the event. The position is given only on redo, when the
    // event is on the map again; deleting, below, is the reverse and gives it on undo.
    if (!step.before)
        return "adding " + of_event(now) + (step.redone ? " at " + at(now.x, now.y) : "");
    if (!step.after)
        return "deleting " + of_event(now) + (step.redone ? "" : " at " + at(now.x, now.y));
    // Tested ahead of the plain change, so a step that both moved and edited the event is told as
    // a move. `now` holds the cell it ended on: the new one after redo, the old one after undo.
    if (before.x != after.x || before.y != after.y)
        return "moving " + of_event(now) + (step.redone ? " to " : " back to ") + at(now.x, now.y);
    return "changing " + of_event(now);
}

}  // namespace

std::string of_cell(const Map& map, LayerType layer, int x, int y) {
    // Must come before the lookups below, which are then given only cells of the map.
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

std::string of_selection(const Rect& cells) {
    // The singular needs both sides to be 1: a 1 × 2 selection still reads "cells".
    const bool one = cells.width == 1 && cells.height == 1;
    return "Selected " + std::to_string(cells.width) + " × " + std::to_string(cells.height) +
           (one ? " cell" : " cells");
}

std::string of_history_step(const HistoryStep& step) {
    const std::string done = step.redone ? "Redid " : "Undid ";
    // Event states take precedence over tiles; a step with neither is told as "a change".
    if (step.before || step.after) return done + of_event_step(step);
    if (!step.tiles.empty()) return done + of_tiles_step(step.tiles);
    return done + "a change";
}

std::string of_paste(int cells) { return cells_text("Pasted", cells); }

std::string of_tiles(const Rect& block, int columns) {
    if (block.width <= 0 || block.height <= 0) return "No tile selected";
    // Ids count from 1 along each row. On a sheet 6 columns wide, a 3 × 2 block at (1, 1) starts
    // at 1 * 6 + 1 + 1 = 8 and ends at cell (3, 2), 2 * 6 + 3 + 1 = 16.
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
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is not handled.
    return name;
}

std::string of_start(game_file::StartKind kind, int x, int y) {
    return std::string(game_file::start_label(kind)) + " starts at " + at(x, y);
}

}  // namespace cell_description
