#pragma once

#include <cstdint>
#include <vector>

#include "core/rect.h"

// A set of cells inside a fixed frame (cells of a map, or of any grid): the shape an edit tool
// covers before it is written. Cells outside the frame are never part of it. Adding costs in
// proportion to the cells added; bounds() is kept as cells are added.
class CellArea {
  public:
    CellArea() = default;
    // `frame` in cells, normalised; its cells start out absent.
    explicit CellArea(const Rect& frame);

    const Rect& frame() const { return frame_; }
    // The smallest rectangle holding every added cell; width 0 while there is none.
    const Rect& bounds() const { return bounds_; }
    bool empty() const { return bounds_.width <= 0; }
    // The number of cells in the set; costs in proportion to bounds().
    int64_t count() const;

    bool contains(int x, int y) const;
    // Cells outside the frame are ignored.
    void add(int x, int y);
    // Adds the cells of `rect` (normalised) that lie in the frame.
    void add_rect(const Rect& rect);
    // Adds cells x … x + length − 1 of row y, which must lie in the frame (no check).
    void add_run(int x, int y, int length);

    // One byte per frame cell of row y (1: in the set), starting at the frame's first column;
    // y must lie in the frame.
    const uint8_t* row(int y) const {
        return cells_.data() + static_cast<size_t>(y - frame_.y) * frame_.width;
    }

  private:
    bool in_frame(int x, int y) const;
    void grow_bounds(int x, int y, int length);

    Rect frame_;
    Rect bounds_;
    std::vector<uint8_t> cells_;
};
