#pragma once

#include <cstdint>

#include "core/point.h"
#include "core/tile_grid.h"

// A stamp (block of tile ids) repeated over the whole plane as a pattern anchored at one cell:
// cell (x, y) takes stamp cell ((x − x0) mod w, (y − y0) mod h), the remainders taken as
// non-negative, so cells left of or above the anchor continue the pattern.
class StampPattern {
  public:
    // An empty stamp repeats as empty cells (id 0).
    StampPattern(TileGrid stamp, Point anchor);

    int32_t at(int x, int y) const;
    // The ids of cells x … x + count − 1 of row y into `out`.
    void fill_row(int x, int y, int count, int32_t* out) const;

    const TileGrid& stamp() const { return stamp_; }
    Point anchor() const { return anchor_; }

  private:
    // `value` − `origin` modulo `period`, in 0 … period − 1.
    static int offset(int value, int origin, int period);

    TileGrid stamp_;
    Point anchor_;
};
