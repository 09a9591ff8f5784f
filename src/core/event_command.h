#pragma once

#include <string>
#include <string_view>
#include <vector>

// The commands an event page runs, one after the other. Every kind of command and its
// parameters are described by one table (command_kinds()); the map file, the TMX text form,
// Check and the Event dialog all work from it, so a new kind is one more row there.

enum class CommandKind { SHOW_MESSAGE, TELEPORT, SET_SWITCH, PLAY_SOUND, WAIT, COMMENT };

// What a parameter holds and how it is edited.
enum class ParamType {
    TEXT,        // text of several lines
    NUMBER,      // a whole number from `min` to `max`
    SWITCH,      // a switch number, 1 … 5000
    ON_OFF,      // 1 on, 0 off; "true" or "false" in files
    FACING,      // 0 up, 1 right, 2 down, 3 left
    SOUND_FILE,  // a path under the project's sound/ folder, relative to the project folder
    MAP_ID,      // the id of a map of the project
    MAP_X,       // a column, then a row, of the map the command's MAP_ID parameter names
    MAP_Y,
};

struct CommandParam {
    const char* name;   // in files: an attribute, or for TEXT an element of lines
    const char* label;  // in the Event dialog
    ParamType type;
    int min;
    int max;
    int default_number;

    bool is_text() const { return type == ParamType::TEXT || type == ParamType::SOUND_FILE; }
};

struct CommandKindInfo {
    CommandKind kind;
    const char* name;   // in files: "show_message"
    const char* label;  // in the Event dialog: "Show Message"
    std::vector<CommandParam> params;
};

constexpr int MAX_SWITCH = 5000;
constexpr int FACING_COUNT = 4;

// Every kind, in the order the Event dialog offers them.
const std::vector<CommandKindInfo>& command_kinds();
const CommandKindInfo& command_kind_info(CommandKind kind);
// nullptr for a name no kind has.
const CommandKindInfo* command_kind_named(std::string_view name);
// "up", "right", "down", "left"; "" outside 0 … 3.
const char* facing_name(int facing);

// One command: its kind and a value for each of the kind's parameters, in the table's order.
class EventCommand {
  public:
    // The kind with every parameter at its default (empty texts).
    explicit EventCommand(CommandKind kind = CommandKind::SHOW_MESSAGE);
    // A Show Message of `text`, and a Teleport to map cell (x, y) of `map` with `facing`.
    static EventCommand message(std::string text);
    static EventCommand teleport(int map, int x, int y, int facing);

    CommandKind kind() const { return kind_; }
    const CommandKindInfo& info() const { return command_kind_info(kind_); }

    // By parameter name; 0 or "" for a name the kind lacks.
    int number(std::string_view param) const;
    const std::string& text(std::string_view param) const;
    // Ignored for a name the kind lacks. Texts lose tabs and carriage returns, which the map
    // file cannot keep (tabs become spaces, a carriage return a line break).
    void set_number(std::string_view param, int value);
    void set_text(std::string_view param, std::string value);

    // The values by the parameter's position in the table.
    int number_at(size_t index) const { return values_[index].number; }
    const std::string& text_at(size_t index) const { return values_[index].text; }
    void set_number_at(size_t index, int value) { values_[index].number = value; }
    void set_text_at(size_t index, std::string value);

    // One line for command lists: "Teleport: map 2, (3, 4), facing down".
    std::string summary() const;
    // What is wrong with a value (a number out of its range), for Check; "" when nothing.
    // Map references are checked by the caller, which knows the project's maps.
    std::string range_problem() const;

    bool operator==(const EventCommand&) const = default;

  private:
    struct Value {
        int number = 0;
        std::string text;
        bool operator==(const Value&) const = default;
    };
    int index_of(std::string_view param) const;

    CommandKind kind_;
    std::vector<Value> values_;
};

// The text form of a command list, one command a line, used where a list travels as one
// string (TMX). A line is the kind's name followed by `param=value` pairs separated by
// spaces; numbers in decimal (ON_OFF as true or false), texts in double quotes with \" \\ and
// \n escaped:
//
//   show_message text="Welcome to\nGreenvale"
//   teleport map=2 x=3 y=4 facing=2
namespace command_text {

std::string format(const std::vector<EventCommand>& commands);
// Reads a list in that form; an empty line is skipped. Returns false with `error` saying which
// line is wrong (an unknown kind or parameter, a value that is no number, an unclosed quote).
// Parameters a line leaves out keep their defaults.
bool parse(std::string_view text, std::vector<EventCommand>& commands, std::string& error);

}  // namespace command_text
