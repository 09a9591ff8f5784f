#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "core/game_file.h"

class Map;
class ProjectDocument;

// What a smaller size or a shift would take off a map, so that the user can be asked before
// anything is lost. Counts whole columns and rows (in cells) and the tiles in them.
struct MapCut {
    int columns = 0;                  // whole columns that leave the map
    int rows = 0;                     // whole rows that leave the map
    long long tiles = 0;              // non-empty cells of both layers among them
    std::vector<std::string> events;  // the names of the events standing there, in id order
    // The starts of the party and the vehicles standing there; they are not dropped but go to
    // the nearest cell left on the map.
    std::vector<game_file::StartKind> starts;

    // Whether anything that is there would be lost or moved; empty columns and rows are not.
    bool loses_anything() const { return tiles > 0 || !events.empty() || !starts.empty(); }
    // For the question: "6 columns with 84 tiles will be cut off", "1 row with 3 tiles will be
    // cut off", "2 columns and 1 row with 9 tiles will be cut off", "1 column with 3 tiles and
    // the events “Door” and “Sign” will be cut off" (five events named at most), "1 column with
    // 3 tiles, the event “Door” and the party's start will be cut off".
    std::string describe() const;
    // "The party's start goes to the nearest cell left on the map.", "The starts of the party and
    // the boat go to …"; "" when no start is cut off.
    std::string describe_starts() const;
};

// What resizing `map` to `width` x `height` cells drops: the columns on the right and the rows
// at the bottom.
MapCut cut_by_resize(const Map& map, int width, int height);

// What shifting `map` by `amount` cells towards `direction` drops: the rows or columns moved
// past the edge (all of them once `amount` reaches the height or width). DIRECTION_NONE and
// amounts below 1 drop nothing.
MapCut cut_by_shift(const Map& map, Direction direction, int amount);

// The same for the loaded map `map_id` of `document`, with the starts standing on it that would
// leave it (as the document's set_map_properties and shift_map move them).
MapCut cut_by_resize(const ProjectDocument& document, int map_id, int width, int height);
MapCut cut_by_shift(const ProjectDocument& document, int map_id, Direction direction, int amount);
