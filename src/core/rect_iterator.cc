/*
 * Steps a 64-bit position through a rectangle's cells in reading order and publishes each cell in
 * current_.
 */
#include "core/rect_iterator.h"

RectIterator::RectIterator(const Rect& rectangle) : rect_(rectangle.ex_normalize()) {
    // With no cells, the position starts beyond the last row and column, so has_next() is false
    // from the outset.
    if (rect_.width == 0 || rect_.height == 0) {
        x_ = int64_t{rect_.x} + rect_.width;
        y_ = int64_t{rect_.y} + rect_.height;
    } else {
        x_ = int64_t{rect_.x} - 1;
        y_ = rect_.y;
    }
    current_ = Point{rect_.x, rect_.y};
}

bool RectIterator::has_next() const {
    return !(y_ >= int64_t{rect_.y} + rect_.height - 1 && x_ >= int64_t{rect_.x} + rect_.width - 1);
}

bool RectIterator::next() {
    if (!has_next()) return false;
    ++x_;
    // In (2, 0, 3, 2), the step after x = 4 reaches 5 and wraps to x = 2 in row 1.
    if (x_ >= int64_t{rect_.x} + rect_.width) {
        x_ = rect_.x;
        ++y_;
    }
    current_ = Point{static_cast<int32_t>(x_), static_cast<int32_t>(y_)};
    return true;
}
