#pragma once

#include <string>

#include "core/enums.h"

class Map;

// What assistive technology says of the map: the cell the keyboard cursor is on, and what an
// action did. A screen reader speaks these as the cursor moves and after each action.
namespace cell_description {

// "Lower layer, x 12, y 7, tile 19" ("empty" for tile 0); on the event layer the event there
// ("Event layer, x 4, y 7, Door (event 3)", or "no event"). "" for a cell outside the map.
std::string of_cell(const Map& map, LayerType layer, int x, int y);

// "Painted 6 cells", "Erased 12 cells", "Filled 240 cells", … for `tool` having changed
// `cells` cells ("1 cell"); "Nothing changed" for none.
std::string of_action(DrawingTool tool, int cells);

}  // namespace cell_description
