#pragma once

#include <cstdint>

// A cell (column x, row y) of a tile grid, or a pixel position where the caller says so.
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const Point&) const = default;
};

inline Point point_init(int32_t x, int32_t y) { return Point{x, y}; }
