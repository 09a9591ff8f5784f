#include "core/map_events_text.h"

#include <glib.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/utils.h"

namespace map_events_text {
namespace {

constexpr std::string_view OPEN = "\n\t<events>\n";
constexpr std::string_view CLOSE = "\t</events>\n</map>\n";

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void line(int depth) { out_.append(static_cast<size_t>(depth), '\t'); }
    void escaped(std::string_view value) {
        if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
            throw Glib::MarkupError(Glib::MarkupError::BAD_UTF8,
                                    "An event holds text that is not valid UTF-8, so the "
                                    "document was not written.");
        for (char c : value) {
            switch (c) {
                case '&':
                    out_ += "&amp;";
                    break;
                case '<':
                    out_ += "&lt;";
                    break;
                case '>':
                    out_ += "&gt;";
                    break;
                case '"':
                    out_ += "&quot;";
                    break;
                case '\'':
                    out_ += "&apos;";
                    break;
                default:
                    out_ += c;
            }
        }
    }
    void attribute(std::string_view name, std::string_view value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        escaped(value);
        out_ += '"';
    }
    void attribute(std::string_view name, int value) {
        char digits[12];
        attribute(name, std::string_view(
                            digits, std::to_chars(digits, digits + sizeof digits, value).ptr -
                                        digits));
    }
    std::string& out() { return out_; }

  private:
    std::string& out_;
};

void write_text_param(Writer& w, const char* name, const std::string& text, int depth) {
    w.line(depth);
    w.out() += '<';
    w.out() += name;
    if (text.empty()) {
        w.out() += " />\n";
        return;
    }
    w.out() += ">\n";
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        w.line(depth + 1);
        if (end == start) {
            w.out() += "<line />\n";
        } else {
            w.out() += "<line>";
            w.escaped(std::string_view(text).substr(start, end - start));
            w.out() += "</line>\n";
        }
        start = end + 1;
    }
    w.line(depth);
    w.out() += "</";
    w.out() += name;
    w.out() += ">\n";
}

// The attributes of a command's kind in the order the writer prints them: by name.
std::vector<size_t> attribute_order(const CommandKindInfo& kind) {
    std::vector<size_t> order;
    for (size_t i = 0; i < kind.params.size(); ++i)
        if (kind.params[i].type != ParamType::TEXT) order.push_back(i);
    std::sort(order.begin(), order.end(), [&kind](size_t a, size_t b) {
        return std::strcmp(kind.params[a].name, kind.params[b].name) < 0;
    });
    return order;
}

const std::vector<size_t>& attribute_order_of(CommandKind kind) {
    static const std::vector<std::vector<size_t>> orders = [] {
        std::vector<std::vector<size_t>> all;
        for (const CommandKindInfo& info : command_kinds()) {
            const auto index = static_cast<size_t>(info.kind);
            if (all.size() <= index) all.resize(index + 1);
            all[index] = attribute_order(info);
        }
        return all;
    }();
    return orders[static_cast<size_t>(kind)];
}

bool has_text_param(const CommandKindInfo& kind) {
    return std::any_of(kind.params.begin(), kind.params.end(),
                       [](const CommandParam& p) { return p.type == ParamType::TEXT; });
}

void write_command(Writer& w, const EventCommand& command) {
    const CommandKindInfo& kind = command.info();
    w.line(5);
    w.out() += '<';
    w.out() += kind.name;
    for (size_t i : attribute_order_of(command.kind())) {
        const CommandParam& param = kind.params[i];
        if (param.is_text())
            w.attribute(param.name, command.text_at(i));
        else if (param.type == ParamType::ON_OFF)
            w.attribute(param.name, command.number_at(i) != 0 ? "true" : "false");
        else
            w.attribute(param.name, command.number_at(i));
    }
    if (!has_text_param(kind)) {
        w.out() += " />\n";
        return;
    }
    w.out() += ">\n";
    for (size_t i = 0; i < kind.params.size(); ++i)
        if (kind.params[i].type == ParamType::TEXT)
            write_text_param(w, kind.params[i].name, command.text_at(i), 6);
    w.line(5);
    w.out() += "</";
    w.out() += kind.name;
    w.out() += ">\n";
}

void write_page(Writer& w, const EventPage& page) {
    w.line(3);
    w.out() += "<page";
    w.attribute("priority", event_priority_name(page.priority));
    w.attribute("trigger", event_trigger_name(page.trigger));
    const bool leaf = page.condition_switch == 0 && page.graphic.kind == EventGraphic::NONE &&
                      page.commands.empty();
    if (leaf) {
        w.out() += " />\n";
        return;
    }
    w.out() += ">\n";
    if (page.condition_switch != 0) {
        w.line(4);
        w.out() += "<condition";
        w.attribute("switch", page.condition_switch);
        w.out() += " />\n";
    }
    if (page.graphic.kind != EventGraphic::NONE) {
        w.line(4);
        w.out() += "<graphic";
        if (page.graphic.kind == EventGraphic::TILE) {
            w.attribute("tile", page.graphic.tile);
        } else {
            w.attribute("character", page.graphic.character);
            w.attribute("facing", page.graphic.facing);
            w.attribute("frame", page.graphic.frame);
            w.attribute("sheet", page.graphic.sheet);
        }
        w.out() += " />\n";
    }
    if (!page.commands.empty()) {
        w.line(4);
        w.out() += "<commands>\n";
        for (const EventCommand& command : page.commands) write_command(w, command);
        w.line(4);
        w.out() += "</commands>\n";
    }
    w.line(3);
    w.out() += "</page>\n";
}

// ---------------------------------------------------------------------------------------------
// Reading: a cursor that takes exactly the writer's text and gives up at anything else.

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    // Takes `literal` when the text continues with it.
    bool take(std::string_view literal) {
        if (text_.compare(pos_, literal.size(), literal) != 0) return false;
        pos_ += literal.size();
        return true;
    }
    bool peek(std::string_view literal) const {
        return text_.compare(pos_, literal.size(), literal) == 0;
    }
    bool tabs(int depth) {
        for (int i = 0; i < depth; ++i)
            if (!take("\t")) return false;
        return true;
    }
    // ` name="value"` with the value's entities decoded.
    bool attribute(std::string_view name, std::string& value) {
        if (!take(" ") || !take(name) || !take("=\"")) return false;
        return until('"', value) && take("\"");
    }
    bool attribute(std::string_view name, int& value) {
        std::string text;
        if (!attribute(name, text)) return false;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // The writer prints plain decimal: no sign but a minus, no leading zeros.
        return ec == std::errc() && ptr == end && !text.empty() && text != "-0" &&
               (text.size() == 1 || text[text[0] == '-' ? 1 : 0] != '0');
    }
    // Text up to `stop`, entities decoded; refuses what the writer would have escaped and the
    // characters the reader of the element tree drops or changes.
    bool until(char stop, std::string& value) {
        value.clear();
        while (pos_ < text_.size() && text_[pos_] != stop) {
            const char c = text_[pos_];
            if (c == '<' || c == '>' || c == '"' || c == '\'' ||
                static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '&') {
                value += c;
                ++pos_;
                continue;
            }
            static const std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto& [entity, character] : entities) {
                if (!take(entity)) continue;
                value += character;
                known = true;
                break;
            }
            if (!known) return false;
        }
        return pos_ < text_.size();
    }
    // An element name of lower-case letters and underscores.
    std::string_view name() {
        const size_t start = pos_;
        while (pos_ < text_.size() &&
               (text_[pos_] == '_' || (text_[pos_] >= 'a' && text_[pos_] <= 'z')))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool read_text_param(Reader& r, const char* name, std::string& text) {
    text.clear();
    if (!r.tabs(6) || !r.take("<") || !r.take(name)) return false;
    if (r.take(" />\n")) return true;
    if (!r.take(">\n")) return false;
    bool first = true;
    while (!r.peek("\t\t\t\t\t\t</")) {
        if (!r.tabs(7) || !r.take("<line")) return false;
        if (!first) text += '\n';
        first = false;
        if (r.take(" />\n")) continue;
        std::string line;
        if (!r.take(">") || !r.until('<', line) || line.empty() || !r.take("</line>\n"))
            return false;
        text += line;
    }
    // The writer prints an element without lines as an empty one.
    if (first) return false;
    return r.tabs(6) && r.take("</") && r.take(name) && r.take(">\n");
}

bool read_command(Reader& r, EventCommand& command) {
    if (!r.tabs(5) || !r.take("<")) return false;
    const CommandKindInfo* kind = command_kind_named(r.name());
    if (!kind) return false;
    command = EventCommand(kind->kind);
    for (size_t i : attribute_order_of(kind->kind)) {
        const CommandParam& param = kind->params[i];
        if (param.is_text()) {
            std::string value;
            if (!r.attribute(param.name, value)) return false;
            command.set_text_at(i, value);
            if (command.text_at(i) != value) return false;
        } else if (param.type == ParamType::ON_OFF) {
            std::string value;
            if (!r.attribute(param.name, value) || (value != "true" && value != "false"))
                return false;
            command.set_number_at(i, value == "true");
        } else {
            int value = 0;
            if (!r.attribute(param.name, value)) return false;
            command.set_number_at(i, value);
        }
    }
    if (!has_text_param(*kind)) return r.take(" />\n");
    if (!r.take(">\n")) return false;
    for (size_t i = 0; i < kind->params.size(); ++i) {
        if (kind->params[i].type != ParamType::TEXT) continue;
        std::string text;
        if (!read_text_param(r, kind->params[i].name, text)) return false;
        command.set_text_at(i, text);
        if (command.text_at(i) != text) return false;
    }
    return r.tabs(5) && r.take("</") && r.take(kind->name) && r.take(">\n");
}

bool read_page(Reader& r, EventPage& page) {
    std::string priority, trigger;
    if (!r.tabs(3) || !r.take("<page") || !r.attribute("priority", priority) ||
        !r.attribute("trigger", trigger) || !event_priority_from_name(priority, page.priority) ||
        !event_trigger_from_name(trigger, page.trigger))
        return false;
    if (r.take(" />\n")) return true;
    if (!r.take(">\n")) return false;
    bool any = false;
    if (r.peek("\t\t\t\t<condition ")) {
        if (!r.tabs(4) || !r.take("<condition") || !r.attribute("switch", page.condition_switch) ||
            page.condition_switch == 0 || !r.take(" />\n"))
            return false;
        any = true;
    }
    if (r.peek("\t\t\t\t<graphic ")) {
        r.tabs(4);
        r.take("<graphic");
        EventGraphic& graphic = page.graphic;
        if (r.peek(" tile=")) {
            graphic.kind = EventGraphic::TILE;
            if (!r.attribute("tile", graphic.tile)) return false;
        } else {
            graphic.kind = EventGraphic::CHARACTER;
            if (!r.attribute("character", graphic.character) ||
                !r.attribute("facing", graphic.facing) || !r.attribute("frame", graphic.frame) ||
                !r.attribute("sheet", graphic.sheet))
                return false;
        }
        if (!r.take(" />\n")) return false;
        any = true;
    }
    if (r.take("\t\t\t\t<commands>\n")) {
        while (!r.peek("\t\t\t\t</commands>\n")) {
            EventCommand command;
            if (!read_command(r, command)) return false;
            page.commands.push_back(std::move(command));
        }
        r.take("\t\t\t\t</commands>\n");
        if (page.commands.empty()) return false;
        any = true;
    }
    return any && r.tabs(3) && r.take("</page>\n");
}

bool read_event(Reader& r, MapEvent& event) {
    if (!r.tabs(2) || !r.take("<event") || !r.attribute("id", event.id) ||
        !r.attribute("name", event.name) || !r.attribute("x", event.x) ||
        !r.attribute("y", event.y) || !r.take(">\n"))
        return false;
    event.pages.clear();
    while (!r.peek("\t\t</event>\n")) {
        EventPage page;
        if (!read_page(r, page)) return false;
        event.pages.push_back(std::move(page));
    }
    r.take("\t\t</event>\n");
    return !event.pages.empty();
}

}  // namespace

std::string format(const std::vector<MapEvent>& events) {
    std::string out;
    if (events.empty()) return out;
    out.reserve(events.size() * 160);
    Writer w(out);
    out += "\t<events>\n";
    for (const MapEvent& event : events) {
        w.line(2);
        out += "<event";
        w.attribute("id", event.id);
        w.attribute("name", event.name);
        w.attribute("x", event.x);
        w.attribute("y", event.y);
        out += ">\n";
        for (const EventPage& page : event.pages) write_page(w, page);
        w.line(2);
        out += "</event>\n";
    }
    out += "\t</events>\n";
    return out;
}

std::optional<std::string> cut_events(std::string& content) {
    if (content.size() < CLOSE.size() ||
        content.compare(content.size() - CLOSE.size(), CLOSE.size(), CLOSE) != 0)
        return std::nullopt;
    const size_t open = content.rfind(OPEN);
    if (open == std::string::npos) return std::nullopt;
    const size_t start = open + 1;  // the section starts at its tab
    const size_t end = content.size() - std::string_view("</map>\n").size();
    std::string section = content.substr(start, end - start);
    content.erase(start, end - start);
    return section;
}

void put_back(std::string& content, const std::string& section) {
    content.insert(content.size() - std::string_view("</map>\n").size(), section);
}

bool parse(std::string_view section, std::vector<MapEvent>& events) {
    events.clear();
    if (!g_utf8_validate(section.data(), static_cast<gssize>(section.size()), nullptr))
        return false;
    Reader r(section);
    if (!r.take("\t<events>\n")) return false;
    while (!r.peek("\t</events>\n")) {
        MapEvent event;
        if (!read_event(r, event)) return false;
        events.push_back(std::move(event));
    }
    return r.take("\t</events>\n") && r.at_end() && !events.empty();
}

}  // namespace map_events_text
