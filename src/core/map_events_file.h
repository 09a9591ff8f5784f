#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/map_event.h"

class XmlNode;

// The events of a map file: the element `events`, the last child of `map`, holding one `event`
// per event in id order:
//
//   <events>
//   	<event id="3" name="Door" x="4" y="7">
//   		<page priority="same" trigger="action_key">
//   			<condition switch="12" />
//   			<graphic character="0" facing="2" frame="1"
//   sheet="graphics/charsets/people.png"
//   /> 			<commands> 				<show_message>
//   <text> <line>Welcome!</line>
//   					</text>
//   				</show_message>
//   				<teleport facing="2" map="2" x="3" y="4" />
//   			</commands>
//   		</page>
//   	</event>
//   </events>
//
// A page without a condition has no `condition`, one without a graphic no `graphic` (a tile
// graphic is `<graphic tile="N" />`), one without commands no `commands`. A command is an
// element named by its kind; its parameters are attributes, a text parameter an element of
// `line`s (the reader drops line feeds and tabs from texts).
namespace map_events_file {

// What reading had to leave out so that the rest of the events could be kept.
struct Mending {
    int events_left_out = 0;
    int commands_left_out = 0;
    // Why, for the first few of them: "event 4: its cell (25, 3) lies outside the map".
    std::vector<std::string> reasons;

    bool empty() const { return events_left_out == 0 && commands_left_out == 0; }
    // One sentence for the user about the map `map_label` ("The map “Town”"); "" when nothing
    // was left out.
    std::string message(const std::string& map_label) const;
};

// nullptr when there are no events: a map without events has no `events` element.
std::unique_ptr<XmlNode> to_node(const std::vector<MapEvent>& events);

// The events of the `events` element of a map of width × height cells, in id order. An event
// without a positive id, with an id or a cell an earlier event has, with a cell outside the
// map, or with a page of an unknown trigger or priority is left out; so is a command of an
// unknown kind. Nothing else is checked here (see the range_problem() functions).
std::vector<MapEvent> read(const XmlNode& events, int width, int height, Mending* mending);

// The events of an `events` element read some other way (in the file's order, every page of a
// known trigger and priority), mended as read() mends them.
std::vector<MapEvent> mend(std::vector<MapEvent> events, int width, int height, Mending* mending);

}  // namespace map_events_file
