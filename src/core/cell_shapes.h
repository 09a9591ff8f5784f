#pragma once

#include <vector>

#include "core/cell_area.h"
#include "core/point.h"
#include "core/rect.h"

// The shapes the drawing tools cover, in cells.
namespace cell_shapes {

// The rectangle from cell `a` to cell `b`, both included, in normal form (positive size).
Rect rect_between(Point a, Point b);

// Whether cell (x, y) belongs to the filled ellipse inscribed in `box` (normal form): its
// centre lies inside or on the ellipse. A box one cell wide or tall gives the whole line.
bool ellipse_contains(const Rect& box, int x, int y);
// The cells of that ellipse that lie in `clip` (the map), as an area framed by `clip`.
CellArea ellipse(const Rect& box, const Rect& clip);

// The cells of a straight line from cell `from` to cell `to`, both included, in order: each
// cell touches the one before at an edge or a corner, so a pointer that jumped leaves no gap.
std::vector<Point> line(Point from, Point to);

}  // namespace cell_shapes
