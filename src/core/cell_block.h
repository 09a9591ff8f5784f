#pragma once

#include "core/tile_grid.h"

// A block of tile ids to write with its top-left cell at map cell (x, y): what an edit tool
// hands to the document when its action is finished. No cells: nothing to write.
struct CellBlock {
    int x = 0;
    int y = 0;
    TileGrid ids;

    bool empty() const { return ids.rows <= 0 || ids.columns <= 0; }
};
