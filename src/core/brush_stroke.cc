/*
 * Adds the brush's rectangle to one area at each cell of the line since the last pointer cell;
 * overlaps count once.
 */
#include "core/brush_stroke.h"

#include <algorithm>

#include "core/cell_shapes.h"

BrushStroke::BrushStroke(const Rect& frame, int width, int height)
    : area_(frame), width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void BrushStroke::move_to(Point cell) {
    for (const Point& p : cell_shapes::line(last_.value_or(cell), cell))
        area_.add_rect(Rect{p.x, p.y, width_, height_});
    last_ = cell;
}
