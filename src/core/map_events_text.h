#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map_event.h"

// The events element of a map file as text, written and read without an element tree: a map
// of thousands of events would otherwise cost many times its tiles to open and to save. The
// text is exactly what XmlWriter prints for map_events_file::to_node() one level below the map
// element; reading takes only that form and says when a text holds anything else, which is
// then read through the element tree (map_events_file::read) with all its mending.
namespace map_events_text {

// The element with its indentation and line feeds, "" without events. Throws Glib::MarkupError
// (BAD_UTF8) for a text that is not UTF-8, as the writer does.
std::string format(const std::vector<MapEvent>& events);

// When `content` (a map file's whole text) ends with an events element in the writer's form as
// the map's last child, takes that element's text out of `content` and returns it; otherwise
// leaves `content` alone and returns nullopt. Nothing is parsed yet.
std::optional<std::string> cut_events(std::string& content);
// Puts a text cut_events() took back where it was.
void put_back(std::string& content, const std::string& section);

// The events of a text cut_events() took, in the file's order; false (and `events` unusable)
// when anything in it is not exactly the writer's form, from an unknown kind of command or an
// entity the writer never writes to text that is not UTF-8. Ids and cells are not checked.
bool parse(std::string_view section, std::vector<MapEvent>& events);

}  // namespace map_events_text
