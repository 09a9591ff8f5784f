#pragma once

#include "core/cell_area.h"
#include "core/point.h"
#include "core/tile_grid.h"

// The region a fill covers: every cell of `layer` that holds the id of cell `start` and is
// joined to it through cells of that id that share an edge (4-connected). Framed by the whole
// layer; empty when `start` lies outside it. Works with its own list of pending runs instead
// of recursion, so that a layer of one id costs no stack.
CellArea flood_region(const TileGrid& layer, Point start);
