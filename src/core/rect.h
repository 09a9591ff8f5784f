#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/point.h"

class RectIterator;

// A rectangle of cells (or of pixels where the caller says so): origin (x, y), `width` columns
// and `height` rows, covering cells x … x + width − 1 and y … y + height − 1, both ends included.
// (0, 0, 0, 0) stands for "no selection". While a selection is dragged, `width` and `height` may
// be negative: a signed extent counted from the anchor cell (x, y); normalize() and
// ex_normalize() turn that into the ordinary form.
//
// The arithmetic is done in 64 bits and clamped to 32, so extreme values never overflow.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    void set_values(int32_t x_, int32_t y_, int32_t width_, int32_t height_);

    // In place; the anchor cell stays in the rectangle: (5, y, −3, h) becomes (3, y, 3, h),
    // cells 3 … 5.
    void normalize();
    // A normalised copy without the anchor cell: (5, y, −3, h) gives (2, y, 3, h), cells 2 … 4.
    Rect ex_normalize() const;

    // Whether the two share at least one cell (sizes taken as they are).
    bool overlaps(const Rect& rect) const;
    // The smallest rectangle holding both.
    Rect unite(const Rect& rect) const;
    // The cells the two share (sizes taken as they are); (0, 0, 0, 0) when they share none.
    Rect intersect(const Rect& rect) const;
    // Whether cell `p` lies in the rectangle.
    bool contains(const Point& p) const;

    // An iterator over the cells of ex_normalize(), row by row.
    RectIterator iterator() const;

    // "name: (x, y) width x height\n" on standard output, for debugging.
    void print_values(const std::string& name) const;
    std::string to_string() const;

    bool operator==(const Rect&) const = default;
};

inline Rect rect_init(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Rect{x, y, width, height};
}

// "(x, y, width, height)", for test and log messages.
std::ostream& operator<<(std::ostream& out, const Rect& rect);
std::ostream& operator<<(std::ostream& out, const Point& point);
