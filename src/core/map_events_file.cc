/*
 * Turns a map's events into an XML tree and back, and leaves out what cannot be kept. When
 * reading, each event must first be admitted by its id and cell, then its pages and commands are
 * read; mend() puts events that were already read elsewhere through the same admission. What is
 * dropped is counted in a Mending, whose message() tells the user. Writing omits elements that
 * hold only defaults, and reading relies on the same defaults to restore them.
 */
#include "core/map_events_file.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "core/utils.h"
#include "core/xml_node.h"

namespace map_events_file {
namespace {

// How many reasons a message gives.
constexpr size_t REASONS_SHOWN = 5;

std::string decimal(int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters. to_chars() writes no terminating
    // zero, so the string is built from its end pointer.
    char digits[12];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

int number_attribute(const XmlNode& node, const char* name, int fallback) {
    const std::string* text = node.attribute(name);
    // The fallback stands in only for a missing attribute; text that is there goes to int_parse(),
    // whatever it holds.
    return text ? int_parse(*text) : fallback;
}

std::string text_attribute(const XmlNode& node, const char* name) {
    const std::string* text = node.attribute(name);
    return text ? *text : std::string();
}

void add_lines(XmlNode& parent, const char* name, const std::string& text) {
    XmlNode& element = parent.add_child(name);
    // An empty text gets an element without lines, which read_lines() turns back into "".
    if (text.empty()) return;
    // The bound includes the end of the text so that a final line break survives: "a\n" gives the
    // lines "a" and "", and reading joins them to "a\n" again.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        element.add_child("line", text.substr(start, end - start));
        start = end + 1;
    }
}

std::string read_lines(const XmlNode& element) {
    std::string text;
    bool first = true;
    for (const XmlNode& line : element.children()) {
        if (line.name != "line") continue;
        // A flag decides on the separator, not whether `text` is empty, since the first line may
        // be empty itself: "" and "b" must give "\nb".
        if (!first) text += '\n';
        text += line.content;
        first = false;
    }
    return text;
}

void add_command(XmlNode& commands, const EventCommand& command) {
    const CommandKindInfo& kind = command.info();
    XmlNode& element = commands.add_child(kind.name);
    for (size_t i = 0; i < kind.params.size(); ++i) {
        const CommandParam& param = kind.params[i];
        // TEXT is tested first because it goes into child elements, one per line: an XML parser
        // turns a raw line break in an attribute into a space. read_command() tests the types in
        // the same order, and the two must stay in step.
        if (param.type == ParamType::TEXT)
            add_lines(element, param.name, command.text_at(i));
        else if (param.is_text())
            element.set_attribute(param.name, command.text_at(i));
        else if (param.type == ParamType::ON_OFF)
            element.set_attribute(param.name, bool_to_string(command.number_at(i) != 0));
        else
            element.set_attribute(param.name, decimal(command.number_at(i)));
    }
}

void add_graphic(XmlNode& page, const EventGraphic& graphic) {
    // No element stands for NONE, the kind a page has when no graphic is read.
    if (graphic.kind == EventGraphic::NONE) return;
    XmlNode& element = page.add_child("graphic");
    if (graphic.kind == EventGraphic::TILE) {
        element.set_attribute("tile", decimal(graphic.tile));
        return;
    }
    element.set_attribute("sheet", graphic.sheet);
    element.set_attribute("character", decimal(graphic.character));
    element.set_attribute("facing", decimal(graphic.facing));
    element.set_attribute("frame", decimal(graphic.frame));
}

void add_page(XmlNode& event, const EventPage& page) {
    XmlNode& element = event.add_child("page");
    element.set_attribute("trigger", event_trigger_name(page.trigger));
    element.set_attribute("priority", event_priority_name(page.priority));
    // Switch 0 means that the page always applies, which is also what a missing condition reads
    // as.
    if (page.condition_switch != 0)
        element.add_child("condition").set_attribute("switch", decimal(page.condition_switch));
    add_graphic(element, page.graphic);
    if (page.commands.empty()) return;
    XmlNode& commands = element.add_child("commands");
    for (const EventCommand& command : page.commands) add_command(commands, command);
}

// Reading -------------------------------------------------------------------------------------

class EventReader {
  public:
    // One reader serves one map, as it remembers the ids and cells taken so far. It keeps a
    // reference to `mending`, which must outlive it.
    EventReader(int width, int height, Mending& mending)
        : width_(width), height_(height), mending_(mending) {}

    void read(const XmlNode& element, std::vector<MapEvent>& events) {
        MapEvent event;
        event.id = number_attribute(element, "id", 0);
        event.x = number_attribute(element, "x", 0);
        event.y = number_attribute(element, "y", 0);
        const std::string* name = element.attribute("name");
        // Only a missing name gets the default; an empty one is kept as it is.
        event.name = name ? *name : MapEvent::default_name(event.id);
        const std::string who = name_of(event.id);
        // The pages of a refused event are not read, so their unknown commands are not counted as
        // well.
        if (!admit(event, who)) return;
        // A new MapEvent already has a default page, which would otherwise stand before those of
        // the file.
        event.pages.clear();
        for (const XmlNode& child : element.children()) {
            if (child.name != "page") continue;
            EventPage page;
            std::string problem;
            if (!read_page(child, who, page, problem)) {
                // The id and cell stay taken: the event is still in the file.
                return leave_out(who + ": " + problem);
            }
            event.pages.push_back(std::move(page));
        }
        // Keeps the rule that an event has at least one page.
        if (event.pages.empty()) event.pages.emplace_back();
        events.push_back(std::move(event));
    }

    // An event read without the element tree, all its pages known.
    void keep(MapEvent& event, std::vector<MapEvent>& events) {
        if (!admit(event, name_of(event.id))) return;
        if (event.pages.empty()) event.pages.emplace_back();
        events.push_back(std::move(event));
    }

  private:
    static std::string name_of(int id) {
        return id > 0 ? "event " + std::to_string(id) : "an event without a positive id";
    }

    // Whether the event's id and cell let it be kept; they are taken when they do.
    bool admit(const MapEvent& event, const std::string& who) {
        const std::string cell =
            "(" + std::to_string(event.x) + ", " + std::to_string(event.y) + ")";
        std::string problem;
        // The tests claim the id and the cell as they run, so their order matters. An event
        // refused for its cell has already taken its id, and a later one with that id is refused
        // too; one refused for its id never claims a cell. On a map 20 wide, x = 19 is the last
        // column that passes.
        if (event.id <= 0)
            problem = " (it needs one)";
        else if (!ids_.insert(event.id).second)
            problem = ": an earlier event has the same id";
        else if (event.x < 0 || event.y < 0 || event.x >= width_ || event.y >= height_)
            problem = ": its cell " + cell + " lies outside the map";
        else if (!cells_.insert({event.x, event.y}).second)
            problem = ": an earlier event stands on its cell " + cell;
        if (problem.empty()) return true;
        leave_out(who + problem);
        return false;
    }

    void leave_out(std::string reason) {
        ++mending_.events_left_out;
        note(std::move(reason));
    }
    void note(std::string reason) {
        // Reasons stop at the limit while the counts go on, and message() uses the gap between
        // them to show that there were more.
        if (mending_.reasons.size() < REASONS_SHOWN) mending_.reasons.push_back(std::move(reason));
    }

    bool read_page(const XmlNode& element, const std::string& who, EventPage& page,
                   std::string& problem) {
        // A missing trigger or priority keeps the page's default, but an unknown one fails the
        // page, and with it the whole event.
        if (const std::string* trigger = element.attribute("trigger");
            trigger && !event_trigger_from_name(*trigger, page.trigger)) {
            problem = "a page has the unknown trigger “" + utils_shortened(*trigger, 24) + "”";
            return false;
        }
        if (const std::string* priority = element.attribute("priority");
            priority && !event_priority_from_name(*priority, page.priority)) {
            problem = "a page has the unknown priority “" + utils_shortened(*priority, 24) + "”";
            return false;
        }
        for (const XmlNode& child : element.children()) {
            if (child.name == "condition") {
                page.condition_switch = number_attribute(child, "switch", 0);
            } else if (child.name == "graphic") {
                page.graphic = read_graphic(child);
            } else if (child.name == "commands") {
                // If a page holds several of these elements, the last one replaces the commands of
                // those before it.
                page.commands.clear();
                for (const XmlNode& command : child.children()) read_command(command, who, page);
            }
        }
        return true;
    }

    static EventGraphic read_graphic(const XmlNode& element) {
        EventGraphic graphic;
        // A tile wins when both attributes are there; with neither the kind stays NONE. Numbers
        // out of range are kept as read, and EventGraphic::range_problem() is what reports them.
        if (element.attribute("tile")) {
            graphic.kind = EventGraphic::TILE;
            graphic.tile = number_attribute(element, "tile", 1);
        } else if (element.attribute("sheet")) {
            graphic.kind = EventGraphic::CHARACTER;
            graphic.sheet = text_attribute(element, "sheet");
            graphic.character = number_attribute(element, "character", 0);
            graphic.facing = number_attribute(element, "facing", 2);
            graphic.frame = number_attribute(element, "frame", 1);
        }
        return graphic;
    }

    void read_command(const XmlNode& element, const std::string& who, EventPage& page) {
        const CommandKindInfo* kind = command_kind_named(element.name);
        if (!kind) {
            // An unknown kind costs only this command: the event and its other commands stay.
            ++mending_.commands_left_out;
            note("a command of " + who + ": the unknown kind “" +
                 utils_shortened(element.name, 24) + "”");
            return;
        }
        EventCommand command(kind->kind);
        // What a missing parameter becomes depends on its type: a number gets the default of its
        // kind, one-line text becomes empty, and TEXT and ON_OFF keep what the new command started
        // with.
        for (size_t i = 0; i < kind->params.size(); ++i) {
            const CommandParam& param = kind->params[i];
            if (param.type == ParamType::TEXT) {
                if (const XmlNode* lines = element.find_last_child(param.name))
                    command.set_text_at(i, read_lines(*lines));
            } else if (param.is_text()) {
                command.set_text_at(i, text_attribute(element, param.name));
            } else if (param.type == ParamType::ON_OFF) {
                if (const std::string* value = element.attribute(param.name))
                    command.set_number_at(i, bool_parse(*value) ? 1 : 0);
            } else {
                command.set_number_at(i,
                                      number_attribute(element, param.name, param.default_number));
            }
        }
        page.commands.push_back(std::move(command));
    }

    int width_;
    int height_;
    Mending& mending_;
    std::set<int> ids_;
    std::set<std::pair<int, int>> cells_;
};

}  // namespace

std::string Mending::message(const std::string& map_label) const {
    if (empty()) return {};
    std::string out = map_label + " held event data that could not be kept, left out: ";
    const auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // Two events and one command read "2 events and 1 command"; a count of zero is not mentioned.
    if (events_left_out > 0) out += count(events_left_out, "event", "events");
    if (events_left_out > 0 && commands_left_out > 0) out += " and ";
    if (commands_left_out > 0) out += count(commands_left_out, "command", "commands");
    out += " (";
    for (size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) out += "; ";
        out += reasons[i];
    }
    // Seven things left out with five reasons kept end in "; …".
    if (static_cast<size_t>(events_left_out + commands_left_out) > reasons.size()) out += "; …";
    out += "). The next Save writes the map without them.";
    return out;
}

std::unique_ptr<XmlNode> to_node(const std::vector<MapEvent>& events) {
    // No events give a null pointer and not an empty element, so a caller must test the result
    // before using it.
    if (events.empty()) return nullptr;
    auto node = std::make_unique<XmlNode>("events");
    for (const MapEvent& event : events) {
        XmlNode& element = node->add_child("event");
        element.set_attribute("id", decimal(event.id));
        element.set_attribute("name", event.name);
        element.set_attribute("x", decimal(event.x));
        element.set_attribute("y", decimal(event.y));
        for (const EventPage& page : event.pages) add_page(element, page);
    }
    return node;
}

namespace {

// Admitted events have distinct ids, so there are no ties and the order is fully determined.
void sort_by_id(std::vector<MapEvent>& events) {
    std::sort(events.begin(), events.end(),
              [](const MapEvent& a, const MapEvent& b) { return a.id < b.id; });
}

}  // namespace

std::vector<MapEvent> read(const XmlNode& events, int width, int height, Mending* mending) {
    Mending local;
    std::vector<MapEvent> result;
    // Without a Mending from the caller the counts go to a local one, so the reader needs no null
    // checks. It is declared before the reader, which refers to it.
    EventReader reader(width, height, mending ? *mending : local);
    for (const XmlNode& element : events.children())
        if (element.name == "event") reader.read(element, result);
    // Sorting must wait until all are read: of two events with the same id or cell, the one
    // earlier in the file is kept.
    sort_by_id(result);
    return result;
}

std::vector<MapEvent> mend(std::vector<MapEvent> events, int width, int height, Mending* mending) {
    Mending local;
    std::vector<MapEvent> result;
    EventReader reader(width, height, mending ? *mending : local);
    // The events are moved out one by one from this function's own vector, and here too the
    // earlier of two in conflict stays.
    for (MapEvent& event : events) reader.keep(event, result);
    sort_by_id(result);
    return result;
}

}  // namespace map_events_file
