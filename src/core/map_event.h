#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/event_command.h"

// A character sheet: a PNG of 4 × 2 characters, each 3 frames (columns) by 4 facings (rows:
// up, right, down, left) of 24 × 32 pixels. Sizes in pixels.
namespace charset {
constexpr int WIDTH = 288;
constexpr int HEIGHT = 256;
constexpr int CHARACTERS = 8;
constexpr int CHARACTER_COLUMNS = 4;
constexpr int FRAMES = 3;
constexpr int FRAME_WIDTH = 24;
constexpr int FRAME_HEIGHT = 32;
// The folder, relative to the project folder, that holds the sheets.
constexpr const char* FOLDER = "graphics/charsets";
// The top-left pixel of a frame on its sheet.
inline int frame_x(int character, int frame) {
    return (character % CHARACTER_COLUMNS * FRAMES + frame) * FRAME_WIDTH;
}
inline int frame_y(int character, int facing) {
    return (character / CHARACTER_COLUMNS * FACING_COUNT + facing) * FRAME_HEIGHT;
}
}  // namespace charset

// How a page shows its event on the map.
struct EventGraphic {
    enum Kind { NONE, TILE, CHARACTER };
    static constexpr int UPPER_TILE_COUNT = 144;

    Kind kind = NONE;
    int tile = 1;       // TILE: an id of the upper sheet, 1 … 144
    std::string sheet;  // CHARACTER: a PNG, relative to the project folder
    int character = 0;  // 0 … 7, left to right, then top to bottom
    int facing = 2;     // 0 up, 1 right, 2 down, 3 left
    int frame = 1;      // 0 … 2; the middle one stands still

    // What is out of range (tile, character, facing or frame), for Check; "" when nothing.
    std::string range_problem() const;

    bool operator==(const EventGraphic&) const = default;
};

enum class EventTrigger { ACTION_KEY, PLAYER_TOUCH, EVENT_TOUCH, AUTORUN, PARALLEL };
enum class EventPriority { BELOW, SAME, ABOVE };

// The names files use ("action_key", "same") and the labels the dialog shows, in the order of
// the enumerations; nullptr-free.
const std::vector<std::pair<const char*, const char*>>& event_trigger_names();
const std::vector<std::pair<const char*, const char*>>& event_priority_names();
const char* event_trigger_name(EventTrigger trigger);
const char* event_priority_name(EventPriority priority);
// false for a name no trigger (priority) has.
bool event_trigger_from_name(std::string_view name, EventTrigger& trigger);
bool event_priority_from_name(std::string_view name, EventPriority& priority);

// One page of an event. While a game runs the event, the last page whose condition holds
// applies.
struct EventPage {
    // 0: the page always applies; otherwise it applies while that switch (1 … 5000) is on.
    int condition_switch = 0;
    EventGraphic graphic;
    EventTrigger trigger = EventTrigger::ACTION_KEY;
    EventPriority priority = EventPriority::BELOW;
    std::vector<EventCommand> commands;

    bool operator==(const EventPage&) const = default;
};

// A door, a sign, a chest or a person: something at one cell of a map that a game runs.
struct MapEvent {
    int id = 0;  // positive, unique within its map
    std::string name;
    int x = 0;  // its cell
    int y = 0;
    // Never empty: the first page is always there.
    std::vector<EventPage> pages{EventPage{}};

    // A new event with one empty page, named "Event N" after its id.
    static MapEvent make(int id, int x, int y);
    static std::string default_name(int id) { return "Event " + std::to_string(id); }

    bool operator==(const MapEvent&) const = default;
};
