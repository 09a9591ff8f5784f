#pragma once

#include <string>
#include <vector>

#include "core/map_event.h"
#include "core/tmx_map.h"

// A map's events as the TMX object layer "events": one 16 × 16 rectangle object per event at its
// cell, the object's id the event's id, its name the event's name and its type the trigger of
// the first page. Every page's fields are typed properties named "pageN.field" (N from 1):
//
//   pageN.condition_switch  int     0 for none
//   pageN.graphic           string  "none", "tile" or "character"
//   pageN.tile              int     tile graphics only
//   pageN.sheet, pageN.character, pageN.facing, pageN.frame
//                           string, int, int, int; character graphics only
//   pageN.trigger           string  action_key, player_touch, event_touch, autorun, parallel
//   pageN.priority          string  below, same, above
//   pageN.commands          string  the command list in its text form (command_text), one
//                                   command a line
//
// and "pages" (int) says how many pages there are.
namespace tmx_events {

std::vector<TmxMap::Object> to_objects(const std::vector<MapEvent>& events);
// The events of `objects` on a map of width × height cells, in id order; false with `error`
// set when an object cannot be an event (no positive id, a repeated id or cell, a cell outside
// the map, a property of the wrong kind, an unknown trigger, priority or command).
bool from_objects(const std::vector<TmxMap::Object>& objects, int width, int height,
                  std::vector<MapEvent>& events, std::string& error);

}  // namespace tmx_events
