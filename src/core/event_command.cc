/*
 * Holds the table of command kinds and the code that works from it: one command's values, its
 * summary and range check, and the text form of a list. A command keeps its values in the order of
 * its kind's parameters in the table, so access by name first finds the position, while the text
 * form goes by position directly. format() writes commands as lines; parse() cuts text into lines
 * and has parse_line() read each through a LineReader. Numbers are stored even when out of range,
 * and only range_problem() reports them.
 */
#include "core/event_command.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

constexpr int LAST_CELL = 498;  // the largest column or row a map can have

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers to its rows
// stay valid. The order of a row's parameters is also the order of an EventCommand's values. Texts
// have 0 for both limits, which range_problem() does not look at.
const std::vector<CommandKindInfo>& command_kinds() {
    // The map file's names for kinds and parameters come from here: rename nothing.
    static const std::vector<CommandKindInfo> table = {
        {CommandKind::SHOW_MESSAGE,
         "show_message",
         "Show Message",
         {{"text", "Text", ParamType::TEXT, 0, 0, 0}}},
        {CommandKind::TELEPORT,
         "teleport",
         "Teleport",
         {{"map", "Map", ParamType::MAP_ID, 1, INT_MAX, 1},
          {"x", "X", ParamType::MAP_X, 0, LAST_CELL, 0},
          {"y", "Y", ParamType::MAP_Y, 0, LAST_CELL, 0},
          {"facing", "Facing", ParamType::FACING, 0, FACING_COUNT - 1, 2}}},
        {CommandKind::SET_SWITCH,
         "set_switch",
         "Set Switch",
         {{"switch", "Switch", ParamType::SWITCH, 1, MAX_SWITCH, 1},
          {"on", "On", ParamType::ON_OFF, 0, 1, 1}}},
        {CommandKind::PLAY_SOUND,
         "play_sound",
         "Play Sound",
         {{"file", "Sound", ParamType::SOUND_FILE, 0, 0, 0}}},
        {CommandKind::WAIT,
         "wait",
         "Wait",
         {{"tenths", "Tenths of a second", ParamType::NUMBER, 0, 9999, 10}}},
        {CommandKind::COMMENT, "comment", "Comment", {{"text", "Text", ParamType::TEXT, 0, 0, 0}}},
    };
    return table;
}

// A kind without a row gets the first row, Show Message, so the returned reference is valid for
// any value.
const CommandKindInfo& command_kind_info(CommandKind kind) {
    for (const CommandKindInfo& info : command_kinds())
        if (info.kind == kind) return info;
    return command_kinds().front();
}

// The match is exact and by file name, not label: "teleport" finds a row, "Teleport" does not.
const CommandKindInfo* command_kind_named(std::string_view name) {
    for (const CommandKindInfo& info : command_kinds())
        if (name == info.name) return &info;
    return nullptr;
}

// The order of the names must follow the facing numbers: Teleport's default of 2 reads "down".
const char* facing_name(int facing) {
    static const char* const names[FACING_COUNT] = {"up", "right", "down", "left"};
    return facing >= 0 && facing < FACING_COUNT ? names[facing] : "";
}

// Gives values_ exactly one entry per parameter, which every access by position relies on. kind_
// has to be set before info() is called here. A new Teleport holds map 1, x 0, y 0 and facing 2.
EventCommand::EventCommand(CommandKind kind) : kind_(kind) {
    const auto& params = info().params;
    values_.reserve(params.size());
    for (const CommandParam& param : params) values_.push_back({param.default_number, {}});
}

int EventCommand::index_of(std::string_view param) const {
    const auto& params = info().params;
    for (size_t i = 0; i < params.size(); ++i)
        if (param == params[i].name) return static_cast<int>(i);
    return -1;
}

int EventCommand::number(std::string_view param) const {
    const int i = index_of(param);
    return i < 0 ? 0 : values_[static_cast<size_t>(i)].number;
}

// The result is a reference, so an unknown name needs an empty string that outlives the call. A
// reference to a stored text is good only until that text is set again or the command is replaced.
const std::string& EventCommand::text(std::string_view param) const {
    static const std::string none;
    const int i = index_of(param);
    return i < 0 ? none : values_[static_cast<size_t>(i)].text;
}

void EventCommand::set_number(std::string_view param, int value) {
    if (const int i = index_of(param); i >= 0) values_[static_cast<size_t>(i)].number = value;
}

void EventCommand::set_text(std::string_view param, std::string value) {
    if (const int i = index_of(param); i >= 0)
        set_text_at(static_cast<size_t>(i), std::move(value));
}

void EventCommand::set_text_at(size_t index, std::string value) {
    // A text without tabs or carriage returns is moved in unchanged, with no second string built.
    if (std::none_of(value.begin(), value.end(), [](char c) { return c == '\t' || c == '\r'; })) {
        values_[index].text = std::move(value);
        return;
    }
    std::string kept;
    kept.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\t') {
            kept += ' ';
        } else if (c == '\r') {
            // A carriage return before a line feed is dropped, since the line feed is copied in
            // the next round; any other becomes a line break itself. So "a\r\nb\rc" ends up as
            // "a\nb\nc".
            if (i + 1 == value.size() || value[i + 1] != '\n') kept += '\n';
        } else {
            kept += c;
        }
    }
    values_[index].text = std::move(kept);
}

std::string EventCommand::summary() const {
    const CommandKindInfo& kind = info();
    std::string out = kind.label;
    out += ": ";
    switch (kind_) {
        case CommandKind::SHOW_MESSAGE:
        case CommandKind::COMMENT: {
            const std::string& body = text("text");
            const size_t end = body.find('\n');
            // Keeps the summary to one line: "Hi\nthere" shows as "Hi …".
            out += end == std::string::npos ? body : body.substr(0, end) + " …";
            break;
        }
        case CommandKind::TELEPORT:
            out += "map " + std::to_string(number("map")) + ", (" + std::to_string(number("x")) +
                   ", " + std::to_string(number("y")) + "), facing " +
                   facing_name(number("facing"));
            break;
        case CommandKind::SET_SWITCH:
            out += "switch " + std::to_string(number("switch")) + (number("on") ? " on" : " off");
            break;
        case CommandKind::PLAY_SOUND:
            out += text("file").empty() ? "(no file)" : text("file");
            break;
        case CommandKind::WAIT:
            // Whole-number division and remainder give the one decimal: 25 tenths read "2.5 s",
            // the default 10 reads "1.0 s".
            out += std::to_string(number("tenths") / 10) + "." +
                   std::to_string(number("tenths") % 10) + " s";
            break;
    }
    return out;
}

// Stops at the first bad number in table order. The result is a part of a sentence for the caller
// to build on, such as "a Wait command whose Tenths of a second is 10000 (it must be 0 to 9999)".
std::string EventCommand::range_problem() const {
    const auto& params = info().params;
    for (size_t i = 0; i < params.size(); ++i) {
        const CommandParam& param = params[i];
        if (param.is_text()) continue;
        const int value = values_[i].number;
        if (value >= param.min && value <= param.max) continue;
        return std::string("a ") + info().label + " command whose " + param.label + " is " +
               std::to_string(value) + " (it must be " + std::to_string(param.min) + " to " +
               std::to_string(param.max) + ")";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The text form

namespace command_text {
namespace {

// Line breaks must be escaped because parse() splits at every '\n' before it looks at quotes.
// Quotes and backslashes are escaped so that LineReader::value() finds the right closing quote.
void append_quoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
}

// Splits one line into its words: the kind, then `name=value` pairs.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : line_(line) {}

    // Skips spaces first, so spaces at the end of a line do not count as another parameter.
    bool at_end() {
        skip_spaces();
        return pos_ == line_.size();
    }
    // Stops before a space or '=' without consuming it, and is empty when '=' comes first.
    std::string_view word() {
        skip_spaces();
        const size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '=') ++pos_;
        return line_.substr(start, pos_ - start);
    }
    // Skips no spaces, so '=' must touch the name: "map = 2" fails with “map” has no value.
    bool equals() {
        if (pos_ < line_.size() && line_[pos_] == '=') {
            ++pos_;
            return true;
        }
        return false;
    }
    // A quoted text, or a bare word up to the next space.
    bool value(std::string& out, bool& quoted) {
        out.clear();
        quoted = pos_ < line_.size() && line_[pos_] == '"';
        // A bare word has no escapes and ends at a space. In "text=Hi there" the value is "Hi",
        // and "there" is then read as the next parameter's name.
        if (!quoted) {
            while (pos_ < line_.size() && line_[pos_] != ' ') out += line_[pos_++];
            return true;
        }
        for (++pos_; pos_ < line_.size(); ++pos_) {
            char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // After a backslash, 'n' means a line break and any other character stands for itself,
            // which covers \" and \\. A backslash at the very end of the line is kept as it is,
            // and the text then counts as unclosed.
            if (c == '\\' && pos_ + 1 < line_.size()) {
                c = line_[++pos_];
                out += c == 'n' ? '\n' : c;
            } else {
                out += c;
            }
        }
        return false;
    }

  private:
    void skip_spaces() {
        while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    }

    // A view, so the text behind it must outlive the reader and the words it returns.
    std::string_view line_;
    size_t pos_ = 0;
};

// The whole text must be a decimal number that fits an int: "-3" passes, "12a", "+5" and an empty
// text do not. ON_OFF takes digits as well as the two words, so "on=1" is the same as "on=true".
bool parse_number(const std::string& text, ParamType type, int& value) {
    if (type == ParamType::ON_OFF && (text == "true" || text == "false")) {
        value = text == "true";
        return true;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parse_line(std::string_view line, EventCommand& command, std::string& problem) {
    LineReader reader(line);
    const std::string kind_name(reader.word());
    const CommandKindInfo* kind = command_kind_named(kind_name);
    if (!kind) {
        problem = "“" + kind_name + "” is no command";
        return false;
    }
    // Starting from the defaults is what lets a line leave parameters out. When a name occurs
    // twice, the later value wins.
    command = EventCommand(kind->kind);
    while (!reader.at_end()) {
        const std::string name(reader.word());
        if (!reader.equals()) {
            problem = "“" + name + "” has no value";
            return false;
        }
        // The position found in the table row is also the position of the value in the command.
        size_t index = 0;
        while (index < kind->params.size() && name != kind->params[index].name) ++index;
        if (index == kind->params.size()) {
            problem = std::string("a ") + kind->label + " has no parameter “" + name + "”";
            return false;
        }
        const CommandParam& param = kind->params[index];
        std::string value;
        bool quoted = false;
        if (!reader.value(value, quoted)) {
            problem = "the text of “" + name + "” has no closing quote";
            return false;
        }
        if (param.is_text()) {
            command.set_text_at(index, std::move(value));
            continue;
        }
        int number = 0;
        // A number in quotes is refused, so x="3" is an error although x=3 is fine.
        if (quoted || !parse_number(value, param.type, number)) {
            problem = "“" + name + "” is “" + value + "”, not a number";
            return false;
        }
        command.set_number_at(index, number);
    }
    return true;
}

}  // namespace

// Writes every parameter, defaults included, so the text keeps its meaning if a default in the
// table changes. Lines are separated by '\n', with none after the last.
std::string format(const std::vector<EventCommand>& commands) {
    std::string out;
    for (const EventCommand& command : commands) {
        if (!out.empty()) out += '\n';
        const CommandKindInfo& kind = command.info();
        out += kind.name;
        for (size_t i = 0; i < kind.params.size(); ++i) {
            const CommandParam& param = kind.params[i];
            out += ' ';
            out += param.name;
            out += '=';
            if (param.is_text()) {
                append_quoted(out, command.text_at(i));
            } else if (param.type == ParamType::ON_OFF) {
                out += command.number_at(i) ? "true" : "false";
            } else {
                out += std::to_string(command.number_at(i));
            }
        }
    }
    return out;
}

// The list is emptied first. On failure it keeps the commands read before the wrong line, so
// callers must go by the result; `error` is set only then.
bool parse(std::string_view text, std::vector<EventCommand>& commands, std::string& error) {
    commands.clear();
    int line_number = 0;
    // The last line has no '\n', so its end is the text's size and start moves one past that,
    // ending the loop. For "a\nb" start goes 0, 2, 4.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        ++line_number;
        // Skipped lines are already counted, so the number in an error matches the text's own
        // lines. Only spaces make a line blank; one holding a tab goes on to parse_line().
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        EventCommand command;
        std::string problem;
        if (!parse_line(line, command, problem)) {
            error = "Command line " + std::to_string(line_number) + ": " + problem + ".";
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

}  // namespace command_text

// Goes through set_text(), so tabs and carriage returns are replaced here too.
EventCommand EventCommand::message(std::string text) {
    EventCommand command(CommandKind::SHOW_MESSAGE);
    command.set_text("text", std::move(text));
    return command;
}

// Values are stored unchecked. The names must match the table's, because set_number() silently
// ignores a name it does not find.
EventCommand EventCommand::teleport(int map, int x, int y, int facing) {
    EventCommand command(CommandKind::TELEPORT);
    command.set_number("map", map);
    command.set_number("x", x);
    command.set_number("y", y);
    command.set_number("facing", facing);
    return command;
}
