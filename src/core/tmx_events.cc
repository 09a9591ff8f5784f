/*
 * Turns map events into TMX objects and back, flattening the pages into properties whose names
 * carry the page number. Writing runs from to_objects through add_page; reading indexes an
 * object's properties by name in Properties and passes that to read_page and read_graphic, which
 * leave a field at its default when its property is absent. Both directions build names with
 * page_key, so a field added to one side has to be added to the other. Reading stops at the first
 * problem, with a message that opens with the object's id and name.
 */
#include "core/tmx_events.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "core/utils.h"

namespace tmx_events {
namespace {

using Property = TmxMap::Property;

// Pages count from 0 in memory and from 1 in names: index 0 with field "tile" gives "page1.tile".
std::string page_key(size_t page, const char* field) {
    return "page" + std::to_string(page + 1) + "." + field;
}

void add_page(std::vector<Property>& properties, const EventPage& page, size_t index) {
    const auto number = [&](const char* field, int value) {
        properties.push_back({page_key(index, field), "int", std::to_string(value)});
    };
    const auto text = [&](const char* field, std::string value) {
        properties.push_back({page_key(index, field), "", std::move(value)});
    };
    number("condition_switch", page.condition_switch);
    const EventGraphic& graphic = page.graphic;
    // Writes just the fields of the graphic's own kind, so values left in the fields of another
    // kind do not survive a round trip.
    switch (graphic.kind) {
        case EventGraphic::NONE:
            text("graphic", "none");
            break;
        case EventGraphic::TILE:
            text("graphic", "tile");
            number("tile", graphic.tile);
            break;
        case EventGraphic::CHARACTER:
            text("graphic", "character");
            text("sheet", graphic.sheet);
            number("character", graphic.character);
            number("facing", graphic.facing);
            number("frame", graphic.frame);
            break;
    }
    text("trigger", event_trigger_name(page.trigger));
    text("priority", event_priority_name(page.priority));
    text("commands", command_text::format(page.commands));
}

// The properties of one object by name; a later one of a name wins.
class Properties {
  public:
    // Stores pointers to the object's properties, not copies: the object must outlive this index
    // and its property list must not change meanwhile.
    Properties(const TmxMap::Object& object, std::string who) : who_(std::move(who)) {
        for (const Property& property : object.properties) by_name_[property.name] = &property;
    }

    bool has(const std::string& name) const { return by_name_.count(name) != 0; }
    // An absent property counts as success and leaves value alone, so the caller presets the
    // default. Text must be a number from end to end: "-3" is read, while "12px", " 12", "+5", an
    // empty text and a number too large for int are refused.
    bool number(const std::string& name, int& value, std::string& error) const {
        auto it = by_name_.find(name);
        if (it == by_name_.end()) return true;
        const std::string& text = it->second->value;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && ptr == end && !text.empty()) return true;
        error = who_ + ": the property “" + name + "” is “" + utils_shortened(text, 24) +
                "”, not a whole number.";
        return false;
    }
    // Null means absent, which callers treat differently from a property that is present but
    // empty.
    const std::string* text(const std::string& name) const {
        auto it = by_name_.find(name);
        return it == by_name_.end() ? nullptr : &it->second->value;
    }
    const std::string& who() const { return who_; }

  private:
    std::string who_;
    std::map<std::string, const Property*> by_name_;
};

// With no graphic property, or "none", the graphic stays as it came in; from_objects passes a
// freshly made page.
bool read_graphic(const Properties& properties, size_t index, EventGraphic& graphic,
                  std::string& error) {
    const std::string* kind = properties.text(page_key(index, "graphic"));
    if (kind == nullptr || *kind == "none") return true;
    if (*kind == "tile") {
        graphic.kind = EventGraphic::TILE;
        return properties.number(page_key(index, "tile"), graphic.tile, error);
    }
    if (*kind != "character") {
        error = properties.who() + ": the graphic “" + utils_shortened(*kind, 24) +
                "” is none of none, tile and character.";
        return false;
    }
    graphic.kind = EventGraphic::CHARACTER;
    if (const std::string* sheet = properties.text(page_key(index, "sheet")))
        graphic.sheet = *sheet;
    // The chain ends at the first bad number, so error describes that one and the later fields
    // keep their defaults.
    return properties.number(page_key(index, "character"), graphic.character, error) &&
           properties.number(page_key(index, "facing"), graphic.facing, error) &&
           properties.number(page_key(index, "frame"), graphic.frame, error);
}

bool read_page(const Properties& properties, size_t index, EventPage& page, std::string& error) {
    if (!properties.number(page_key(index, "condition_switch"), page.condition_switch, error) ||
        !read_graphic(properties, index, page.graphic, error))
        return false;
    // An absent trigger keeps the page's default; a name that is present but unknown is an error.
    // The priority below follows the same rule.
    if (const std::string* trigger = properties.text(page_key(index, "trigger"));
        trigger && !event_trigger_from_name(*trigger, page.trigger)) {
        error = properties.who() + ": the trigger “" + utils_shortened(*trigger, 24) +
                "” is not known.";
        return false;
    }
    if (const std::string* priority = properties.text(page_key(index, "priority"));
        priority && !event_priority_from_name(*priority, page.priority)) {
        error = properties.who() + ": the priority “" + utils_shortened(*priority, 24) +
                "” is not known.";
        return false;
    }
    if (const std::string* commands = properties.text(page_key(index, "commands"))) {
        std::string problem;
        if (!command_text::parse(*commands, page.commands, problem)) {
            // Adds the page number, counted from 1 as in the property names, to the parser's own
            // message.
            error = properties.who() + ", page " + std::to_string(index + 1) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<TmxMap::Object> to_objects(const std::vector<MapEvent>& events) {
    std::vector<TmxMap::Object> objects;
    objects.reserve(events.size());
    for (const MapEvent& event : events) {
        TmxMap::Object object;
        object.id = event.id;
        object.name = event.name;
        // Every event needs at least one page here, since front() on an empty vector is undefined.
        object.type = event_trigger_name(event.pages.front().trigger);
        object.x = event.x * TmxMap::TILE_SIZE;
        object.y = event.y * TmxMap::TILE_SIZE;
        object.properties.push_back({"pages", "int", std::to_string(event.pages.size())});
        for (size_t i = 0; i < event.pages.size(); ++i)
            add_page(object.properties, event.pages[i], i);
        objects.push_back(std::move(object));
    }
    return objects;
}

// The list is emptied first and filled as objects pass, so after a failure it holds the events
// read up to then; use it only when the result is true.
bool from_objects(const std::vector<TmxMap::Object>& objects, int width, int height,
                  std::vector<MapEvent>& events, std::string& error) {
    events.clear();
    std::set<int> ids;
    std::set<std::pair<int, int>> cells;
    for (const TmxMap::Object& object : objects) {
        const std::string who = "The event object " + std::to_string(object.id) + " “" +
                                utils_shortened(object.name, 40) + "”";
        // The sign is tested before the insert, whose second is false when the id is already in
        // the set.
        if (object.id <= 0 || !ids.insert(object.id).second) {
            error = who + " has no id of its own; every event needs a positive id no other has.";
            return false;
        }
        MapEvent event;
        event.id = object.id;
        event.name = object.name;
        // Integer division drops the offset within a cell: x = 40 gives column 2, so an object off
        // the grid lands on the cell that contains its top left corner.
        event.x = object.x / TmxMap::TILE_SIZE;
        event.y = object.y / TmxMap::TILE_SIZE;
        // The sign is tested on the pixels, because -5 / 16 is 0 and would pass as column 0.
        if (object.x < 0 || object.y < 0 || event.x >= width || event.y >= height) {
            error = who + " lies outside the map.";
            return false;
        }
        if (!cells.insert({event.x, event.y}).second) {
            error = who + " stands on the cell of another event.";
            return false;
        }
        const Properties properties(object, who);
        // An object without a "pages" property is read as an event of one page.
        int pages = 1;
        if (!properties.number("pages", pages, error)) return false;
        // This has to come before the assign below, so that a huge count in the file cannot demand
        // the memory for it.
        if (pages < 1 || pages > 1000) {
            error = who + " has " + std::to_string(pages) + " pages; an event has 1 to 1000.";
            return false;
        }
        event.pages.assign(static_cast<size_t>(pages), EventPage{});
        // Properties numbered past the page count are never looked up and so have no effect.
        for (size_t i = 0; i < event.pages.size(); ++i)
            if (!read_page(properties, i, event.pages[i], error)) return false;
        // The object's type (or class) is the first page's trigger; it wins when Tiled changed it.
        if (!object.type.empty() && !event_trigger_from_name(object.type, event.pages[0].trigger)) {
            error = who + ": the type “" + utils_shortened(object.type, 24) + "” is no trigger.";
            return false;
        }
        events.push_back(std::move(event));
    }
    // Ids are unique by now, so it does not matter that std::sort may reorder equal elements.
    std::sort(events.begin(), events.end(),
              [](const MapEvent& a, const MapEvent& b) { return a.id < b.id; });
    return true;
}

}  // namespace tmx_events
