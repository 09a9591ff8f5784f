#pragma once

#include "core/cell_area.h"
#include "core/cell_block.h"
#include "core/point.h"
#include "core/rect.h"
#include "core/stamp_pattern.h"
#include "core/tile_grid.h"

// What each drawing tool writes into a layer, as one block for the document's edit path. The
// block never reaches outside `layer`; a tool that covers no cell of it gives an empty block.
// Where a tool fills an area with a stamp, the stamp repeats as a pattern anchored at the cell
// where the action began (StampPattern).
namespace tool_edits {

// The bounding block of `area` (clipped to `layer`): `pattern` on the area's cells, the
// layer's current ids everywhere else, so that writing it changes only the area.
CellBlock area_block(const TileGrid& layer, const CellArea& area, const StampPattern& pattern);

// Rectangle: the cells from `from` (where the drag began) to `to`, both included.
CellBlock rectangle(const TileGrid& layer, Point from, Point to, const TileGrid& stamp);
// Circle: the filled ellipse inscribed in that rectangle.
CellBlock ellipse(const TileGrid& layer, Point from, Point to, const TileGrid& stamp);
// Fill: the 4-connected region of the id of cell `at`, the pattern anchored at `at`.
CellBlock fill(const TileGrid& layer, Point at, const TileGrid& stamp);
// Eraser and Delete: the cells of `area`, respectively of `rect`, become empty (id 0).
CellBlock erase(const TileGrid& layer, const CellArea& area);
CellBlock erase(const TileGrid& layer, const Rect& rect);
// Copy: the ids of the cells of `rect` that lie in `layer`; no cells when none does.
TileGrid copy(const TileGrid& layer, const Rect& rect);
// How many cells of `layer` writing `block` would change (cells outside the layer count not).
int changed_cells(const TileGrid& layer, const CellBlock& block);

}  // namespace tool_edits
