#pragma once

#include <optional>

#include "core/brush_stroke.h"
#include "core/cell_block.h"
#include "core/enums.h"
#include "core/point.h"
#include "core/rect.h"
#include "core/tile_grid.h"

// One action of a shape tool in progress, from the press to the release: the Eraser's
// stroke, the Rectangle's and the Circle's drag, the Fill's click. It knows the cells the
// action would write if it ended now, which the canvas previews and, at the release, hands to
// the document as one block.
class ToolAction {
  public:
    // Whether `tool` is one of the tools this class carries out.
    static bool handles(DrawingTool tool);

    // Begins the action of `tool` on `layer` at map cell `start` of a map of `map_size`
    // (cells: width × height) with `stamp` (the Eraser uses only its size).
    ToolAction(DrawingTool tool, LayerType layer, Point start, TileGrid stamp, Rect map_size);

    // The pointer is over map cell `cell` (with the button still held); returns whether the
    // cells the action would write may have changed.
    bool move_to(Point cell);

    // The block the action writes if it ends now, given the layer as it is; empty when it
    // would write nothing.
    CellBlock block(const TileGrid& layer) const;

    DrawingTool tool() const { return tool_; }
    LayerType layer() const { return layer_; }
    Point start() const { return start_; }
    Point current() const { return current_; }

  private:
    DrawingTool tool_;
    LayerType layer_;
    Point start_;
    Point current_;
    TileGrid stamp_;
    std::optional<BrushStroke> stroke_;
};
