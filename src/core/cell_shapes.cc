#include "core/cell_shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace cell_shapes {

Rect rect_between(Point a, Point b) {
    const int64_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int64_t right = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
    return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), clamp32(right - left + 1),
                clamp32(bottom - top + 1)};
}

bool ellipse_contains(const Rect& box, int x, int y) {
    if (box.width <= 0 || box.height <= 0) return false;
    // In half cells, so that every centre is whole: the cell's centre is (2x + 1, 2y + 1), the
    // ellipse's (2·box.x + w, 2·box.y + h), its half axes w and h. Inside or on it when
    // dx²·h² + dy²·w² ≤ w²·h²; 128 bits hold that for every 32-bit box.
    using Wide = __int128;
    const Wide w = box.width, h = box.height;
    const Wide dx = Wide{2} * x + 1 - (Wide{2} * box.x + w);
    const Wide dy = Wide{2} * y + 1 - (Wide{2} * box.y + h);
    if (dx > w || dx < -w || dy > h || dy < -h) return false;
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

CellArea ellipse(const Rect& box, const Rect& clip) {
    CellArea area(clip);
    const Rect visible = box.intersect(area.frame());
    for (int y = visible.y; y < visible.y + visible.height; ++y) {
        // Each row of an ellipse is one run, symmetric about the centre: find its left end.
        int first = visible.x, last = visible.x + visible.width - 1;
        while (first <= last && !ellipse_contains(box, first, y)) ++first;
        while (last >= first && !ellipse_contains(box, last, y)) --last;
        if (first <= last) area.add_run(first, y, last - first + 1);
    }
    return area;
}

std::vector<Point> line(Point from, Point to) {
    // Bresenham's line: one cell per step along the longer axis.
    const int64_t dx = std::llabs(int64_t{to.x} - from.x), dy = -std::llabs(int64_t{to.y} - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    std::vector<Point> cells;
    cells.reserve(static_cast<size_t>(std::max(dx, -dy)) + 1);
    int64_t error = dx + dy;
    Point p = from;
    while (true) {
        cells.push_back(p);
        if (p == to) break;
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.y += sy;
        }
    }
    return cells;
}

}  // namespace cell_shapes
