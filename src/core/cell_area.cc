/*
 * Keeps a set of cells as one byte per frame cell, stored row by row. Single cells and rectangles
 * are clipped to the frame first, then go through add_run(), which marks the bytes and widens the
 * bounds that count() later scans.
 */
#include "core/cell_area.h"

#include <algorithm>
#include <cstring>

CellArea::CellArea(const Rect& frame) : frame_(frame) {
    frame_.normalize();
    // A frame empty on either axis becomes the zero rectangle, so there are no bytes and
    // in_frame() refuses every cell.
    if (frame_.width <= 0 || frame_.height <= 0) frame_ = Rect{};
    cells_.assign(static_cast<size_t>(frame_.width) * static_cast<size_t>(frame_.height), 0);
}

bool CellArea::in_frame(int x, int y) const {
    // The right and bottom edges are summed in 64 bits, since x + width may pass the 32-bit range.
    return x >= frame_.x && y >= frame_.y && int64_t{x} < int64_t{frame_.x} + frame_.width &&
           int64_t{y} < int64_t{frame_.y} + frame_.height;
}

bool CellArea::contains(int x, int y) const {
    if (!in_frame(x, y)) return false;
    return row(y)[x - frame_.x] != 0;
}

int64_t CellArea::count() const {
    int64_t n = 0;
    for (int y = bounds_.y; y < bounds_.y + bounds_.height; ++y) {
        const uint8_t* first = row(y) + (bounds_.x - frame_.x);
        // Counting ones works because add_run() writes exactly 1.
        n += std::count(first, first + bounds_.width, uint8_t{1});
    }
    return n;
}

void CellArea::add(int x, int y) {
    if (in_frame(x, y)) add_run(x, y, 1);
}

void CellArea::add_rect(const Rect& rect) {
    Rect r = rect;
    r.normalize();
    const Rect inside = r.intersect(frame_);
    if (inside.width <= 0 || inside.height <= 0) return;
    for (int y = inside.y; y < inside.y + inside.height; ++y) add_run(inside.x, y, inside.width);
}

void CellArea::add_run(int x, int y, int length) {
    if (length <= 0) return;
    uint8_t* first = cells_.data() + static_cast<size_t>(y - frame_.y) * frame_.width +
                     static_cast<size_t>(x - frame_.x);
    std::memset(first, 1, static_cast<size_t>(length));
    grow_bounds(x, y, length);
}

void CellArea::grow_bounds(int x, int y, int length) {
    const Rect run{x, y, length, 1};
    // The first run replaces the empty bounds, so that (0, 0) is not drawn into them.
    bounds_ = bounds_.width <= 0 ? run : bounds_.unite(run);
}
