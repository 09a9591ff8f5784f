#pragma once

#include <string>
#include <vector>

class ProjectDocument;

// What Check says about the events and start positions of an open project, beyond what
// reading had to leave out (ProjectDocument::events_mending): one sentence per problem.
namespace event_check {

// The events of a loaded map: a Teleport to a map the project lacks or to a cell outside that
// map, a character sheet that is missing or not 288 × 256 pixels, a tile, character, facing or
// frame out of range, a command value out of its range.
std::vector<std::string> map_problems(const ProjectDocument& document, int map_id);
// The party's and the vehicles' starts: on a map the project lacks or outside it. A start on
// map 0 is no start at all and not listed.
std::vector<std::string> start_problems(const ProjectDocument& document);

}  // namespace event_check
