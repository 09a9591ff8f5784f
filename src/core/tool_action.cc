/*
 * Tracks one press-to-release action of a shape tool and turns it into a block on request. The
 * constructor and move_to only record state: the start and current cells and, for the Eraser, a
 * stroke that is told of each new cell. block() works the result out afresh from that state and
 * the layer it is given, so it can be called repeatedly while the drag goes on.
 */
#include "core/tool_action.h"

#include <utility>

#include "core/tool_edits.h"

bool ToolAction::handles(DrawingTool tool) {
    return tool == DRAWING_TOOL_ERASER || tool == DRAWING_TOOL_RECTANGLE ||
           tool == DRAWING_TOOL_CIRCLE || tool == DRAWING_TOOL_FILL;
}

ToolAction::ToolAction(DrawingTool tool, LayerType layer, Point start, TileGrid stamp,
                       Rect map_size)
    : tool_(tool), layer_(layer), start_(start), current_(start), stamp_(std::move(stamp)) {
    // Only the Eraser gets a stroke, so stroke_ may be dereferenced only in that tool's cases. The
    // start cell is handed over here because move_to ignores a cell equal to current_.
    if (tool_ == DRAWING_TOOL_ERASER) {
        stroke_.emplace(map_size, stamp_.columns, stamp_.rows);
        stroke_->move_to(start);
    }
}

bool ToolAction::move_to(Point cell) {
    if (cell == current_) return false;
    current_ = cell;
    switch (tool_) {
        case DRAWING_TOOL_ERASER:
            stroke_->move_to(cell);
            return true;
        case DRAWING_TOOL_RECTANGLE:
        case DRAWING_TOOL_CIRCLE:
            return true;
        default:
            // A fill acts where it was clicked.
            return false;
    }
}

CellBlock ToolAction::block(const TileGrid& layer) const {
    switch (tool_) {
        case DRAWING_TOOL_ERASER:
            return tool_edits::erase(layer, stroke_->area());
        case DRAWING_TOOL_RECTANGLE:
            return tool_edits::rectangle(layer, start_, current_, stamp_);
        case DRAWING_TOOL_CIRCLE:
            return tool_edits::ellipse(layer, start_, current_, stamp_);
        case DRAWING_TOOL_FILL:
            return tool_edits::fill(layer, start_, stamp_);
        default:
            return {};
    }
}
