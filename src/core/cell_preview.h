#pragma once

#include "core/cell_block.h"
#include "core/enums.h"
#include "core/rect.h"

// What a drawing tool shows of its action in progress: the cells the map would hold if the
// action ended now. Nothing of it is in the map's record until the action ends.
struct CellPreview {
    enum Kind {
        NONE,
        // `block` shows in place of the cells it covers on `layer` (the Eraser, Rectangle,
        // Circle and Fill: a block within the map).
        CELLS,
        // `block` floats over the map with its top-left cell at (block.x, block.y): the Pen's
        // stamp and a paste that follow the pointer; it may reach past the map's edge.
        STAMP,
    };
    Kind kind = NONE;
    LayerType layer = LAYER_TYPE_LOWER;
    CellBlock block;

    // The map cells the block covers; (0, 0, 0, 0) when there is none.
    Rect area() const {
        if (kind == NONE || block.empty()) return Rect{};
        return Rect{block.x, block.y, block.ids.columns, block.ids.rows};
    }
    bool operator==(const CellPreview& other) const {
        return kind == other.kind && layer == other.layer && block.x == other.block.x &&
               block.y == other.block.y && block.ids == other.block.ids;
    }
};
