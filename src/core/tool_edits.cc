/*
 * Computes the block of ids a tool would write, without changing the layer. Drawn and erased
 * rectangles go through pattern_block, which fills every cell; ellipses, flood fills and erased
 * areas go through area_block, which mixes pattern cells with the layer's present ids. Both clip
 * to the layer first, and erasing is the same work with a one-cell stamp of id 0.
 */
#include "core/tool_edits.h"

#include <algorithm>
#include <cstring>

#include "core/cell_shapes.h"
#include "core/flood_region.h"

namespace tool_edits {

namespace {

Rect layer_rect(const TileGrid& layer) { return Rect{0, 0, layer.columns, layer.rows}; }

// The pattern over every cell of `rect` (normalised) that lies in the layer.
CellBlock pattern_block(const TileGrid& layer, const Rect& rect, const StampPattern& pattern) {
    Rect r = rect;
    r.normalize();
    const Rect inside = r.intersect(layer_rect(layer));
    if (inside.width <= 0 || inside.height <= 0) return {};
    // The grid's constructor takes rows before columns, the reverse of index(column, row).
    CellBlock block{inside.x, inside.y, TileGrid(inside.height, inside.width)};
    // fill_row gets layer coordinates, so clipping does not shift the pattern. A rectangle at x =
    // -2 and 5 wide starts its block at column 0 with width 3, and the pattern there is still
    // counted from its anchor.
    for (int row = 0; row < inside.height; ++row)
        pattern.fill_row(inside.x, inside.y + row, inside.width,
                         block.ids.cells.data() + block.ids.index(0, row));
    return block;
}

}  // namespace

CellBlock area_block(const TileGrid& layer, const CellArea& area, const StampPattern& pattern) {
    const Rect inside = area.bounds().intersect(layer_rect(layer));
    if (area.empty() || inside.width <= 0 || inside.height <= 0 || !layer.well_formed()) return {};
    CellBlock block{inside.x, inside.y, TileGrid(inside.height, inside.width)};
    const Rect& frame = area.frame();
    for (int row = 0; row < inside.height; ++row) {
        const int y = inside.y + row;
        // A row of the area starts at the frame's left column, so the offset brings it to the
        // block's: with frame.x 2 and inside.x 5, taken[0] is the frame's flag 3.
        const uint8_t* taken = area.row(y) + (inside.x - frame.x);
        const int32_t* current = layer.cells.data() + layer.index(inside.x, y);
        int32_t* out = block.ids.cells.data() + block.ids.index(0, row);
        // Alternate runs of the area's cells, which take the pattern, and of the others,
        // which keep their ids.
        for (int c = 0; c < inside.width;) {
            // The flags must be exactly 0 or 1, or in ^ 1 would not name the other kind. Flags 0 0
            // 1 1 0 give runs ending at 2, at 4 and, as memchr then finds nothing, at the width 5.
            const uint8_t in = taken[c];
            const void* other =
                std::memchr(taken + c, in ^ 1, static_cast<size_t>(inside.width - c));
            const int end =
                other ? static_cast<int>(static_cast<const uint8_t*>(other) - taken) : inside.width;
            if (in)
                pattern.fill_row(inside.x + c, y, end - c, out + c);
            else
                std::copy(current + c, current + end, out + c);
            c = end;
        }
    }
    return block;
}

CellBlock rectangle(const TileGrid& layer, Point from, Point to, const TileGrid& stamp) {
    return pattern_block(layer, cell_shapes::rect_between(from, to), StampPattern(stamp, from));
}

CellBlock ellipse(const TileGrid& layer, Point from, Point to, const TileGrid& stamp) {
    // The drag's rectangle is passed whole, with the layer's bounds beside it; clipping it
    // beforehand would inscribe a different ellipse.
    const CellArea area =
        cell_shapes::ellipse(cell_shapes::rect_between(from, to), layer_rect(layer));
    return area_block(layer, area, StampPattern(stamp, from));
}

CellBlock fill(const TileGrid& layer, Point at, const TileGrid& stamp) {
    return area_block(layer, flood_region(layer, at), StampPattern(stamp, at));
}

CellBlock erase(const TileGrid& layer, const CellArea& area) {
    // A one-cell stamp repeats the same id everywhere, so the anchor has no bearing on the result.
    return area_block(layer, area, StampPattern(TileGrid(1, 1, 0), Point{}));
}

CellBlock erase(const TileGrid& layer, const Rect& rect) {
    return pattern_block(layer, rect, StampPattern(TileGrid(1, 1, 0), Point{}));
}

TileGrid copy(const TileGrid& layer, const Rect& rect) {
    Rect r = rect;
    r.normalize();
    const Rect inside = r.intersect(layer_rect(layer));
    if (inside.width <= 0 || inside.height <= 0 || !layer.well_formed()) return {};
    TileGrid part(inside.height, inside.width);
    for (int row = 0; row < inside.height; ++row)
        std::copy_n(layer.cells.data() + layer.index(inside.x, inside.y + row), inside.width,
                    part.cells.data() + part.index(0, row));
    return part;
}

int changed_cells(const TileGrid& layer, const CellBlock& block) {
    if (!block.ids.well_formed() || !layer.well_formed()) return 0;
    // The block's columns and rows that lie on the layer.
    const int left = std::max(0, block.x),
              right = std::min(layer.columns, block.x + block.ids.columns);
    const int top = std::max(0, block.y), bottom = std::min(layer.rows, block.y + block.ids.rows);
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
        // Both pointers start at the first shared column. A block at x = -2 with 5 columns gives
        // left 0 and, on a layer 10 wide, right 3, so reading the block starts at its column 2.
        const int32_t* now = layer.cells.data() + layer.index(left, y);
        const int32_t* written =
            block.ids.cells.data() + block.ids.index(left - block.x, y - block.y);
        for (int i = 0; i < right - left; ++i) changed += now[i] != written[i];
    }
    return changed;
}

}  // namespace tool_edits
