/*
 * Does the arithmetic of rectangles of whole cells: negative extents, overlap, membership, union
 * and intersection. The geometry methods widen the 32-bit fields to 64 bits before they add or
 * negate, then pass results back through clamp32, so an extreme coordinate saturates instead of
 * wrapping round. Only set_values and normalize change the object. A negative extent has to be
 * normalized before unite or intersect, which use the sizes as they stand.
 */
#include "core/rect.h"

#include <glib.h>

#include <algorithm>
#include <limits>
#include <ostream>

#include "core/rect_iterator.h"

namespace {

int32_t clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The last column (or row) covered by a span starting at `start` with `size` cells.
int64_t last_of(int32_t start, int32_t size) { return int64_t{start} + size - 1; }

}  // namespace

void Rect::set_values(int32_t x_, int32_t y_, int32_t width_, int32_t height_) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

void Rect::normalize() {
    if (width < 0) {
        // Negated in 64 bits because the smallest int32_t has no positive counterpart: 2147483648
        // is then stored as 2147483647.
        int64_t w = -int64_t{width};
        width = clamp32(w);
        // A run of w columns that ends on the anchor starts at x − w + 1. ex_normalize() has no +
        // 1, so its run ends one cell earlier.
        x = clamp32(int64_t{x} - w + 1);
    }
    if (height < 0) {
        int64_t h = -int64_t{height};
        height = clamp32(h);
        y = clamp32(int64_t{y} - h + 1);
    }
}

Rect Rect::ex_normalize() const {
    Rect result = *this;
    if (width < 0) {
        result.x = clamp32(int64_t{x} + width);
        result.width = clamp32(-int64_t{width});
    }
    if (height < 0) {
        result.y = clamp32(int64_t{y} + height);
        result.height = clamp32(-int64_t{height});
    }
    return result;
}

// Last cells are compared inclusively, so neighbours that only touch do not overlap: columns 0 … 2
// and 3 … 4 fail because 2 >= 3 is false.
bool Rect::overlaps(const Rect& r) const {
    return last_of(r.x, r.width) >= x && last_of(x, width) >= r.x && last_of(r.y, r.height) >= y &&
           last_of(y, height) >= r.y;
}

Rect Rect::unite(const Rect& r) const {
    int64_t left = std::min(x, r.x);
    int64_t top = std::min(y, r.y);
    // Right and bottom are exclusive edges here: columns 2 … 4 and 6 … 7 give left 2, right 8 and
    // width 6, gap included.
    int64_t right = std::max(int64_t{x} + width, int64_t{r.x} + r.width);
    int64_t bottom = std::max(int64_t{y} + height, int64_t{r.y} + r.height);
    return Rect{clamp32(left), clamp32(top), clamp32(right - left), clamp32(bottom - top)};
}

Rect Rect::intersect(const Rect& r) const {
    int64_t left = std::max(x, r.x);
    int64_t top = std::max(y, r.y);
    int64_t right = std::min(int64_t{x} + width, int64_t{r.x} + r.width);
    int64_t bottom = std::min(int64_t{y} + height, int64_t{r.y} + r.height);
    // Must come before the subtraction, which would otherwise give zero or negative sizes for
    // rectangles that lie apart.
    if (right <= left || bottom <= top) return Rect{};
    return Rect{clamp32(left), clamp32(top), clamp32(right - left), clamp32(bottom - top)};
}

bool Rect::contains(const Point& p) const {
    // Same rule as utils_is_in_range, widened so that x + width − 1 cannot overflow.
    auto in_range = [](int64_t v, int64_t a, int64_t b) {
        return a < b ? (a <= v && v <= b) : (b <= v && v <= a);
    };
    return in_range(p.x, x, last_of(x, width)) && in_range(p.y, y, last_of(y, height));
}

RectIterator Rect::iterator() const { return RectIterator(*this); }

std::string Rect::to_string() const {
    return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
           std::to_string(height);
}

void Rect::print_values(const std::string& name) const {
    g_print("%s: (%i, %i) %i x %i\n", name.c_str(), x, y, width, height);
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << '(' << rect.to_string() << ')';
}

std::ostream& operator<<(std::ostream& out, const Point& point) {
    return out << '(' << point.x << ", " << point.y << ')';
}
