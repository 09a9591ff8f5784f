#pragma once

#include <string>

#include "core/enums.h"
#include "core/game_file.h"
#include "core/history_step.h"
#include "core/rect.h"

class Map;
struct MapEvent;

// What assistive technology says of the map: the cell the keyboard cursor is on, and what an
// action did. A screen reader speaks these as the cursor moves and after each action.
namespace cell_description {

// "Lower layer, x 12, y 7, tile 19" ("empty" for tile 0); on the event layer the event there
// ("Event layer, x 4, y 7, Door (event 3)", or "no event"). "" for a cell outside the map.
std::string of_cell(const Map& map, LayerType layer, int x, int y);

// "Painted 6 cells", "Erased 12 cells", "Filled 240 cells", … for `tool` having changed
// `cells` cells ("1 cell"); "Nothing changed" for none.
std::string of_action(DrawingTool tool, int cells);
// "Pasted 6 cells" for a paste that changed `cells` cells; "Nothing changed" for none.
std::string of_paste(int cells);

// "Selected 6 × 4 cells" ("1 × 1 cell") for a selection of `cells` (map cells).
std::string of_selection(const Rect& cells);

// What Undo or Redo did, in the words the step's record allows: "Undid a change of 36 cells on
// the lower layer", "Redid a change of 480 cells on the lower and upper layers", "Undid adding
// Door (event 3)", "Redid moving Door (event 3) to x 5, y 6", "Undid deleting Door (event 3)
// at x 4, y 7", "Undid changing Door (event 3)".
std::string of_history_step(const HistoryStep& step);

// What the palette has picked: the block of sheet cells `block` (normalised; (0, 0, 0, 0) for
// none) of a sheet `columns` tiles wide, whose tiles are numbered from 1 row by row: "Tile 19",
// "Tiles 8 to 16, 3 × 2", "No tile selected".
std::string of_tiles(const Rect& block, int columns);

// "Door (event 3)".
std::string of_event(const MapEvent& event);

// What happened to an event.
enum class EventChange { ADDED, CHANGED, MOVED, DELETED, COPIED, CUT, PASTED };
// "Added Door (event 3) at x 4, y 7", "Changed Door (event 3)", "Moved Door (event 3) to x 5,
// y 6", "Deleted Door (event 3)", "Copied …", "Cut …", "Pasted Door (event 4) at x 2, y 3":
// `event` as it is after the change (as it was, for DELETED and CUT).
std::string of_event_change(EventChange change, const MapEvent& event);
// "Party starts at x 4, y 7" (Boat, Ship, Airship).
std::string of_start(game_file::StartKind kind, int x, int y);

}  // namespace cell_description
