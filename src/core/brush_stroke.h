#pragma once

#include <optional>

#include "core/cell_area.h"
#include "core/point.h"
#include "core/rect.h"

// The cells a brush of `width` × `height` cells passes over while the pointer is dragged: the
// brush's top-left cell follows the pointer's cells, and the cells between two pointer cells
// that the pointer jumped over count too. Cells outside `frame` (the map) are dropped.
class BrushStroke {
  public:
    BrushStroke(const Rect& frame, int width, int height);

    // The pointer reached `cell`: the brush covers every cell of the line from the last
    // pointer cell (none for the first) to `cell`.
    void move_to(Point cell);

    const CellArea& area() const { return area_; }

  private:
    CellArea area_;
    int width_;
    int height_;
    std::optional<Point> last_;
};
