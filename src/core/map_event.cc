/*
 * Translates triggers and priorities to and from the names used in files, checks the numbers of an
 * event's graphic and makes new events. Both directions of the translation use the same tables, in
 * which an entry's position is its enumeration value.
 */
#include "core/map_event.h"

namespace {

template <typename Enum>
const char* name_of(const std::vector<std::pair<const char*, const char*>>& names, Enum value) {
    // A negative value turns into a huge index here, so it also ends as "" and not as a read
    // outside the table.
    const auto index = static_cast<size_t>(value);
    return index < names.size() ? names[index].first : "";
}

template <typename Enum>
bool from_name(const std::vector<std::pair<const char*, const char*>>& names, std::string_view name,
               Enum& value) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == names[i].first) {
            // The index is the value: "autorun" at index 3 becomes AUTORUN. When no name matches,
            // `value` keeps what it held.
            value = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

std::string out_of_range(const char* what, int value, int min, int max) {
    return std::string("the ") + what + " " + std::to_string(value) + " (it must be " +
           std::to_string(min) + " to " + std::to_string(max) + ")";
}

}  // namespace

const std::vector<std::pair<const char*, const char*>>& event_trigger_names() {
    // The order must follow EventTrigger, and the first name of each pair is what files hold:
    // changing one makes files with the old name unreadable.
    static const std::vector<std::pair<const char*, const char*>> names = {
        {"action_key", "Action Key"},
        {"player_touch", "Player Touch"},
        {"event_touch", "Event Touch"},
        {"autorun", "Autorun"},
        {"parallel", "Parallel"}};
    return names;
}

const std::vector<std::pair<const char*, const char*>>& event_priority_names() {
    static const std::vector<std::pair<const char*, const char*>> names = {
        {"below", "Below Characters"},
        {"same", "Same as Characters"},
        {"above", "Above Characters"}};
    return names;
}

const char* event_trigger_name(EventTrigger trigger) {
    return name_of(event_trigger_names(), trigger);
}

const char* event_priority_name(EventPriority priority) {
    return name_of(event_priority_names(), priority);
}

bool event_trigger_from_name(std::string_view name, EventTrigger& trigger) {
    return from_name(event_trigger_names(), name, trigger);
}

bool event_priority_from_name(std::string_view name, EventPriority& priority) {
    return from_name(event_priority_names(), name, priority);
}

std::string EventGraphic::range_problem() const {
    if (kind == TILE && (tile < 1 || tile > UPPER_TILE_COUNT))
        return out_of_range("tile", tile, 1, UPPER_TILE_COUNT);
    // Only the fields that the kind uses are checked, and the first one out of range is the one
    // reported.
    if (kind != CHARACTER) return {};
    if (character < 0 || character >= charset::CHARACTERS)
        return out_of_range("character", character, 0, charset::CHARACTERS - 1);
    if (facing < 0 || facing >= FACING_COUNT)
        return out_of_range("facing", facing, 0, FACING_COUNT - 1);
    if (frame < 0 || frame >= charset::FRAMES)
        return out_of_range("frame", frame, 0, charset::FRAMES - 1);
    return {};
}

MapEvent MapEvent::make(int id, int x, int y) {
    MapEvent event;
    event.id = id;
    // The page comes from the member's default, which already holds one.
    event.name = default_name(id);
    event.x = x;
    event.y = y;
    return event;
}
