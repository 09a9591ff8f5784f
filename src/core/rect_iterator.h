#pragma once

#include "core/point.h"
#include "core/rect.h"

// Walks the cells of a rectangle row by row, left to right within a row:
//
//   RectIterator it(rect);
//   while (it.next()) use(it.get());
//
// The rectangle is taken in ex_normalize() form (a negative extent excludes the anchor cell). A
// rectangle of width or height 0 yields no cell.
class RectIterator {
  public:
    explicit RectIterator(const Rect& rectangle);

    // Whether a further cell follows the current one.
    bool has_next() const;
    // Advances to the next cell; false (and nothing changes) when there is none.
    bool next();
    // The current cell; only meaningful after next() returned true.
    Point get() const { return current_; }

    const Rect& rect() const { return rect_; }

  private:
    Rect rect_;
    // Kept in 64 bits: the walk starts one column before the rectangle and ends one past it.
    int64_t x_;
    int64_t y_;
    Point current_;
};
