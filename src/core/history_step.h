#pragma once

#include <optional>
#include <vector>

#include "core/enums.h"
#include "core/map_event.h"

// What one step back or forward through a map's history did, as far as the step's record
// tells: the cells of each layer it changed, or the event on either side of the change.
struct HistoryStep {
    struct LayerCells {
        LayerType layer = LAYER_TYPE_LOWER;
        int cells = 0;
    };

    // Redo performed the change again; otherwise Undo reversed it.
    bool redone = false;
    // A painting: the number of changed cells per layer (one entry per layer).
    std::vector<LayerCells> tiles;
    // An event change as it was first made: no `before` for a new event, no `after` for a
    // removed one.
    std::optional<MapEvent> before;
    std::optional<MapEvent> after;
};
