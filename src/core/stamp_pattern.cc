#include "core/stamp_pattern.h"

#include <algorithm>
#include <utility>

StampPattern::StampPattern(TileGrid stamp, Point anchor)
    : stamp_(std::move(stamp)), anchor_(anchor) {
    if (stamp_.rows <= 0 || stamp_.columns <= 0 || stamp_.cells.size() != stamp_.size())
        stamp_ = TileGrid(1, 1, 0);
}

int StampPattern::offset(int value, int origin, int period) {
    const int64_t r = (int64_t{value} - origin) % period;
    return static_cast<int>(r < 0 ? r + period : r);
}

int32_t StampPattern::at(int x, int y) const {
    return stamp_.at(offset(x, anchor_.x, stamp_.columns), offset(y, anchor_.y, stamp_.rows));
}

void StampPattern::fill_row(int x, int y, int count, int32_t* out) const {
    const int32_t* row = stamp_.cells.data() + stamp_.index(0, offset(y, anchor_.y, stamp_.rows));
    if (stamp_.columns == 1) {
        std::fill_n(out, count, row[0]);
        return;
    }
    int c = offset(x, anchor_.x, stamp_.columns);
    // Whole stretches of the stamp's row at a time.
    while (count > 0) {
        const int n = std::min(count, stamp_.columns - c);
        out = std::copy_n(row + c, n, out);
        count -= n;
        c = 0;
    }
}
