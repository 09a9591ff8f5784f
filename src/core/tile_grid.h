#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangular array of tile ids: `rows` rows of `columns` cells, row-major, cell (x, y) at
// y * columns + x. Used for map layers, tileset sheets, palette selections and edit differences.
struct TileGrid {
    int rows = 0;
    int columns = 0;
    std::vector<int32_t> cells;

    TileGrid() = default;
    TileGrid(int rows_, int columns_, int32_t fill = 0)
        : rows(rows_),
          columns(columns_),
          cells(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), fill) {}

    bool empty() const { return cells.empty(); }
    size_t size() const { return cells.size(); }
    // Whether `cells` holds exactly rows × columns ids: a grid that claims more or fewer (a
    // malformed block) is refused by everything that reads it by row and column.
    bool well_formed() const {
        return rows >= 0 && columns >= 0 &&
               cells.size() == static_cast<size_t>(rows) * static_cast<size_t>(columns);
    }
    // x is the column, y the row; both in cells.
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    int32_t at(int x, int y) const { return cells[index(x, y)]; }
    int32_t& at(int x, int y) { return cells[index(x, y)]; }
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
    }

    bool operator==(const TileGrid&) const = default;
};
