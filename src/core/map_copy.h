#pragma once

#include <memory>
#include <vector>

class Map;
class ProjectDocument;

// Copy Map and Paste Map: a map with its sub-maps, whole, kept apart from any project so that it
// can be pasted again and again, into this project or another one opened later.
namespace map_copy {

// One copied map: its id where it was copied, its depth below the copied map (0 for that map
// itself) and its record as it was then.
struct CopiedMap {
    int id = 0;
    int depth = 0;
    std::shared_ptr<const Map> map;
};
// In tree order (a map before its sub-maps), the copied map first; empty when nothing was
// copied.
using CopiedMaps = std::vector<CopiedMap>;

// The map `map_id` of `document` and its sub-maps as they are now. A sub-map whose file could
// not be read is left out; its own sub-maps are kept, under the nearest map above them that is
// copied. Empty when `map_id` itself is not loaded.
CopiedMaps copy(const ProjectDocument& document, int map_id);

// Adds the copied maps as the last child of `parent_id` (0: the top level), with the same
// names, contents and nesting and new ids, each one more than the largest id the project has,
// in tree order. A Teleport of a pasted map to one of the copied maps goes to its new copy;
// one to any other map stays as it is. Returns the new ids in that order; empty when nothing
// could be added.
std::vector<int> paste(ProjectDocument& document, int parent_id, const CopiedMaps& maps);

}  // namespace map_copy
