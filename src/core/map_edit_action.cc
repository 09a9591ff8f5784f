/*
 * Records a change of one tile layer as old minus new, and redoes it by subtracting that
 * difference and undoes it by adding it back. An action comes either from a ready difference of
 * the whole layer or from write_block(), which writes the tiles and records them together, so its
 * action is already applied when it is returned. Both trim the record to the changed rectangle. As
 * differences are stored and not tile ids, apply() and unapply() must alternate on a layer in the
 * matching state.
 */
#include "core/map_edit_action.h"

#include <glib.h>

#include <algorithm>

#include "core/map.h"

namespace UndoManager {

namespace {

// Wrap-around arithmetic: a difference of two extreme tile ids is exact modulo 2^32.
int32_t wrapping_sub(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, so the work is done on unsigned values, which wrap. The
    // smallest int32_t minus 1 becomes the largest, and wrapping_add() of 1 brings it back.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The smallest rectangle holding every cell where `differs(i)` holds for index i of a grid of
// `rows` × `columns`; width 0 when there is none.
template <typename Differs>
Rect bounding_rect(int rows, int columns, Differs differs) {
    // The limits start inside out, so the first differing cell sets all four, and `right` stays -1
    // when there is none. Cells (2, 1) and (5, 3) give a rectangle at (2, 1) of 4 x 3 cells.
    int left = columns, top = rows, right = -1, bottom = -1;
    for (int y = 0; y < rows; ++y) {
        const size_t first = static_cast<size_t>(y) * columns;
        for (int x = 0; x < columns; ++x) {
            if (!differs(first + x)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            // Rows are visited from top to bottom, so the latest one is the lowest.
            bottom = y;
        }
    }
    if (right < 0) return Rect{};
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

// The cells of `area` of `grid`, each given by `value(index in grid)`.
template <typename Value>
TileGrid cut(const Rect& area, int columns, Value value) {
    TileGrid part(area.height, area.width);
    for (int r = 0; r < area.height; ++r) {
        // `value` gets indices of the whole grid, not of the part: with 20 columns and an area at
        // (3, 2), the first index is 2 * 20 + 3 = 43.
        const size_t first = static_cast<size_t>(area.y + r) * columns + area.x;
        for (int c = 0; c < area.width; ++c) part.at(c, r) = value(first + c);
    }
    return part;
}

}  // namespace

MapEditAction::MapEditAction(LayerType layer, const TileGrid& difference, int changed_cells)
    : rows_(difference.rows),
      columns_(difference.columns),
      layer_(layer),
      changed_cells_(changed_cells) {
    const auto& cells = difference.cells;
    // A difference whose cell count does not match its shape is not read, as its indices could run
    // past the end; the area then stays at its default.
    if (cells.size() == static_cast<size_t>(rows_) * columns_) {
        area_ = bounding_rect(rows_, columns_, [&](size_t i) { return cells[i] != 0; });
        area_difference_ = cut(area_, columns_, [&](size_t i) { return cells[i]; });
    }
}

MapEditAction::MapEditAction(LayerType layer, int rows, int columns, const Rect& area,
                             TileGrid area_difference, int changed_cells)
    : rows_(rows),
      columns_(columns),
      area_(area),
      area_difference_(std::move(area_difference)),
      layer_(layer),
      changed_cells_(changed_cells) {}

std::shared_ptr<MapEditAction> MapEditAction::write_block(LayerType layer, TileGrid& target,
                                                          const Rect& area, const TileGrid& ids,
                                                          Point from) {
    const Rect within_target = area.intersect(Rect{0, 0, target.columns, target.rows});
    const Rect within_ids =
        Rect{from.x, from.y, area.width, area.height}.intersect(Rect{0, 0, ids.columns, ids.rows});
    // Clipping can only shrink a rectangle, so an equal size means that nothing was cut off.
    // Taking 4 columns from column 3 of a grid of 5 leaves 2, and the block is refused. All checks
    // precede the first write, so a refusal leaves `target` as it was.
    if (area.width <= 0 || area.height <= 0 || within_target != area ||
        within_ids.width != area.width || within_ids.height != area.height ||
        !target.well_formed() || !ids.well_formed()) {
        g_warning(
            "action_map_edit: a block of %dx%d cells at (%d, %d) does not fit a layer of "
            "%dx%d cells",
            area.width, area.height, area.x, area.y, target.columns, target.rows);
        return nullptr;
    }
    TileGrid difference(area.height, area.width);
    int changed = 0, left = area.width, right = -1, top = area.height, bottom = -1;
    for (int r = 0; r < area.height; ++r) {
        int32_t* cells = target.cells.data() + target.index(area.x, area.y + r);
        const int32_t* written = ids.cells.data() + ids.index(from.x, from.y + r);
        int32_t* d = difference.cells.data() + difference.index(0, r);
        int row_changed = 0;
        for (int c = 0; c < area.width; ++c) {
            // The old tile must be read here, before the copy at the end of the row overwrites it.
            d[c] = wrapping_sub(cells[c], written[c]);
            row_changed += d[c] != 0;
        }
        // An unchanged row needs no write, and skipping it guarantees that the two searches below
        // meet a non-zero cell and stop.
        if (row_changed == 0) continue;
        changed += row_changed;
        int first = 0, last = area.width - 1;
        while (d[first] == 0) ++first;
        while (d[last] == 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, r);
        bottom = r;
        // Cells outside this span already hold the new tile.
        std::copy_n(written + first, last - first + 1, cells + first);
    }
    Rect changed_area;
    if (right >= 0) {
        changed_area = Rect{left, top, right - left + 1, bottom - top + 1};
        // Most blocks change in whole: then the difference is kept as it is.
        if (changed_area != Rect{0, 0, area.width, area.height}) {
            // The pointer still refers to the full difference while cut() builds a separate grid;
            // the assignment replaces the old one only afterwards.
            const int32_t* cells = difference.cells.data();
            difference = cut(changed_area, area.width, [&](size_t i) { return cells[i]; });
        }
        // Moves the rectangle from cells of the block to cells of the layer, after cut() has used
        // the former. A change at (1, 2) of a block at (10, 5) lies at (11, 7).
        changed_area.x += area.x;
        changed_area.y += area.y;
    } else {
        difference = TileGrid();
    }
    return std::shared_ptr<MapEditAction>(new MapEditAction(
        layer, target.rows, target.columns, changed_area, std::move(difference), changed));
}

TileGrid MapEditAction::get_difference() const {
    TileGrid whole(rows_, columns_);
    for (int r = 0; r < area_.height; ++r)
        for (int c = 0; c < area_.width; ++c)
            whole.at(area_.x + c, area_.y + r) = area_difference_.at(c, r);
    return whole;
}

TileGrid* MapEditAction::target(Map& map, const char* where) const {
    TileGrid* grid = map.layer(layer_);
    if (grid == nullptr) {
        g_warning("%s: unsupported MapEditAction!", where);
        return nullptr;
    }
    // On a layer of another shape the stored cells would land in the wrong places or past the end,
    // so the edit is refused as a whole.
    if (grid->rows != rows_ || grid->columns != columns_ ||
        grid->cells.size() != static_cast<size_t>(rows_) * columns_) {
        g_warning("action_map_edit: an edit of %dx%d cells does not fit a layer of %dx%d cells",
                  columns_, rows_, grid->columns, grid->rows);
        return nullptr;
    }
    return grid;
}

void MapEditAction::add_to(TileGrid& grid, int sign) const {
    for (int r = 0; r < area_.height; ++r) {
        int32_t* cells = grid.cells.data() + grid.index(area_.x, area_.y + r);
        const int32_t* difference = area_difference_.cells.data() + area_difference_.index(0, r);
        for (int c = 0; c < area_.width; ++c) {
            cells[c] = sign > 0 ? wrapping_add(cells[c], difference[c])
                                : wrapping_sub(cells[c], difference[c]);
        }
    }
}

void MapEditAction::apply(Map& map) {
    // Tile 7 replaced by 3 is stored as 4: applying gives 7 - 4 = 3, unapplying 3 + 4 = 7.
    if (TileGrid* grid = target(map, "action_map_edit:65")) add_to(*grid, -1);
}

void MapEditAction::unapply(Map& map) {
    if (TileGrid* grid = target(map, "action_map_edit:90")) add_to(*grid, +1);
}

}  // namespace UndoManager
