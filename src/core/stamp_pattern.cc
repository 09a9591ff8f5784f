#include "core/stamp_pattern.h"

#include <algorithm>
#include <utility>

StampPattern::StampPattern(TileGrid stamp, Point anchor)
    : stamp_(std::move(stamp)), anchor_(anchor) {
    if (stamp_.rows <= 0 || stamp_.columns <= 0 || !stamp_.well_formed())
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
    if (count <= 0) return;
    const int32_t* row = stamp_.cells.data() + stamp_.index(0, offset(y, anchor_.y, stamp_.rows));
    const int period = stamp_.columns;
    if (period == 1) {
        std::fill_n(out, count, row[0]);
        return;
    }
    // Up to the first cell of a period, then one period, then the written part doubled until
    // the row is full: a few large copies instead of one per period.
    const int c = offset(x, anchor_.x, period);
    const int head = std::min(count, c == 0 ? 0 : period - c);
    out = std::copy_n(row + c, head, out);
    count -= head;
    if (count == 0) return;
    int written = std::min(count, period);
    std::copy_n(row, written, out);
    while (written < count) {
        const int n = std::min(written, count - written);
        std::copy_n(out, n, out + written);
        written += n;
    }
}
