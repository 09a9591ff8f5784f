#include "core/map_events_text.h"

#include <glib.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/ordered_parallel.h"
#include "core/utils.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

namespace map_events_text {
namespace {

constexpr std::string_view START = "\t<events>\n", END = "\t</events>\n";
constexpr std::string_view OPEN = "\n\t<events>\n";
constexpr std::string_view CLOSE = "\t</events>\n</map>\n";
constexpr std::string_view MAP_END = "</map>\n";
constexpr std::string_view TABS = "\t\t\t\t\t\t\t\t";

// What a value's bytes need: nothing, an entity, or (for bytes beyond ASCII and NUL) a check
// that the value is UTF-8.
enum class Byte : unsigned char { PLAIN, ESCAPED, CHECKED };

constexpr std::array<Byte, 256> BYTES = [] {
    std::array<Byte, 256> bytes{};
    for (unsigned char c : {'&', '<', '>', '"', '\''}) bytes[c] = Byte::ESCAPED;
    bytes[0] = Byte::CHECKED;
    for (int c = 0x80; c < 0x100; ++c) bytes[c] = Byte::CHECKED;
    return bytes;
}();

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    Writer& line(int depth) {
        out_.append(TABS.substr(0, static_cast<size_t>(depth)));
        return *this;
    }
    Writer& raw(std::string_view text) {
        out_.append(text);
        return *this;
    }
    Writer& escaped(std::string_view value) {
        const char* run = value.data();
        const char* const end = run + value.size();
        bool checked = false;
        for (const char* p = run; p != end; ++p) {
            const Byte kind = BYTES[static_cast<unsigned char>(*p)];
            if (kind == Byte::PLAIN) continue;
            if (kind == Byte::CHECKED) {
                checked = true;
                continue;
            }
            out_.append(run, p);
            out_.append(XmlWriter::entity_for(*p));
            run = p + 1;
        }
        out_.append(run, end);
        if (checked && !g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
            throw Glib::MarkupError(Glib::MarkupError::BAD_UTF8,
                                    "An event holds text that is not valid UTF-8, so the "
                                    "document was not written.");
        return *this;
    }
    Writer& attribute(std::string_view name, std::string_view value) {
        out_ += ' ';
        out_.append(name);
        out_.append("=\"");
        escaped(value);
        out_ += '"';
        return *this;
    }
    Writer& attribute(std::string_view name, int value) {
        char digits[12];
        char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_ += ' ';
        out_.append(name);
        out_.append("=\"");
        out_.append(digits, static_cast<size_t>(end - digits));
        out_ += '"';
        return *this;
    }

  private:
    std::string& out_;
};

void write_text_param(Writer& w, std::string_view name, const std::string& text, int depth) {
    w.line(depth).raw("<").raw(name);
    if (text.empty()) {
        w.raw(" />\n");
        return;
    }
    w.raw(">\n");
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        w.line(depth + 1);
        if (end == start)
            w.raw("<line />\n");
        else
            w.raw("<line>")
                .escaped(std::string_view(text).substr(start, end - start))
                .raw("</line>\n");
        start = end + 1;
    }
    w.line(depth).raw("</").raw(name).raw(">\n");
}

// How a kind of command is written: its name, its parameters' names, which of them are
// attributes (in the order the writer prints them: by name) and which elements of lines.
struct KindForm {
    const CommandKindInfo* info = nullptr;
    std::string_view name;
    std::vector<std::string_view> param_names;
    std::vector<size_t> attributes;
    std::vector<size_t> texts;
};

const std::vector<KindForm>& kind_forms() {
    static const std::vector<KindForm> forms = [] {
        std::vector<KindForm> all;
        for (const CommandKindInfo& info : command_kinds()) {
            const auto index = static_cast<size_t>(info.kind);
            if (all.size() <= index) all.resize(index + 1);
            KindForm& form = all[index];
            form.info = &info;
            form.name = info.name;
            for (size_t i = 0; i < info.params.size(); ++i) {
                form.param_names.emplace_back(info.params[i].name);
                (info.params[i].type == ParamType::TEXT ? form.texts : form.attributes)
                    .push_back(i);
            }
            std::sort(form.attributes.begin(), form.attributes.end(), [&form](size_t a, size_t b) {
                return form.param_names[a] < form.param_names[b];
            });
        }
        return all;
    }();
    return forms;
}

const KindForm& form_of(CommandKind kind) { return kind_forms()[static_cast<size_t>(kind)]; }

const KindForm* form_named(std::string_view name) {
    for (const KindForm& form : kind_forms())
        if (form.info && form.name == name) return &form;
    return nullptr;
}

void write_command(Writer& w, const EventCommand& command) {
    const KindForm& form = form_of(command.kind());
    w.line(5).raw("<").raw(form.name);
    for (size_t i : form.attributes) {
        const CommandParam& param = form.info->params[i];
        if (param.is_text())
            w.attribute(form.param_names[i], command.text_at(i));
        else if (param.type == ParamType::ON_OFF)
            w.attribute(form.param_names[i], command.number_at(i) != 0 ? "true" : "false");
        else
            w.attribute(form.param_names[i], command.number_at(i));
    }
    if (form.texts.empty()) {
        w.raw(" />\n");
        return;
    }
    w.raw(">\n");
    for (size_t i : form.texts) write_text_param(w, form.param_names[i], command.text_at(i), 6);
    w.line(5).raw("</").raw(form.name).raw(">\n");
}

void write_page(Writer& w, const EventPage& page) {
    w.line(3)
        .raw("<page")
        .attribute("priority", event_priority_name(page.priority))
        .attribute("trigger", event_trigger_name(page.trigger));
    const bool leaf = page.condition_switch == 0 && page.graphic.kind == EventGraphic::NONE &&
                      page.commands.empty();
    if (leaf) {
        w.raw(" />\n");
        return;
    }
    w.raw(">\n");
    if (page.condition_switch != 0)
        w.line(4).raw("<condition").attribute("switch", page.condition_switch).raw(" />\n");
    if (page.graphic.kind == EventGraphic::TILE) {
        w.line(4).raw("<graphic").attribute("tile", page.graphic.tile).raw(" />\n");
    } else if (page.graphic.kind == EventGraphic::CHARACTER) {
        w.line(4)
            .raw("<graphic")
            .attribute("character", page.graphic.character)
            .attribute("facing", page.graphic.facing)
            .attribute("frame", page.graphic.frame)
            .attribute("sheet", page.graphic.sheet)
            .raw(" />\n");
    }
    if (!page.commands.empty()) {
        w.line(4).raw("<commands>\n");
        for (const EventCommand& command : page.commands) write_command(w, command);
        w.line(4).raw("</commands>\n");
    }
    w.line(3).raw("</page>\n");
}

void write_event(Writer& w, const MapEvent& event) {
    w.line(2)
        .raw("<event")
        .attribute("id", event.id)
        .attribute("name", event.name)
        .attribute("x", event.x)
        .attribute("y", event.y)
        .raw(">\n");
    for (const EventPage& page : event.pages) write_page(w, page);
    w.line(2).raw("</event>\n");
}

// ---------------------------------------------------------------------------------------------
// Reading: a cursor that takes exactly the writer's text and gives up at anything else.

class Reader {
  public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool at_end() const { return p_ == end_; }
    // Whether the text continues with `literal`; a literal of the source is compared in place.
    template <size_t N>
    bool peek(const char (&literal)[N]) const {
        if (static_cast<size_t>(end_ - p_) < N - 1) return false;
        // Compared byte by byte: the compiler unrolls it, where memcmp would be a call.
        for (size_t i = 0; i + 1 < N; ++i)
            if (p_[i] != literal[i]) return false;
        return true;
    }
    bool peek(std::string_view literal) const {
        return static_cast<size_t>(end_ - p_) >= literal.size() &&
               std::memcmp(p_, literal.data(), literal.size()) == 0;
    }
    // Takes `literal` when the text continues with it.
    template <size_t N>
    bool take(const char (&literal)[N]) {
        if (!peek(literal)) return false;
        p_ += N - 1;
        return true;
    }
    bool take(std::string_view literal) {
        if (!peek(literal)) return false;
        p_ += literal.size();
        return true;
    }
    bool tabs(int depth) {
        if (end_ - p_ < depth) return false;
        for (int i = 0; i < depth; ++i)
            if (p_[i] != '\t') return false;
        p_ += depth;
        return true;
    }
    // ` name="value"` with the value's entities decoded.
    template <typename Name>
    bool attribute(const Name& name, std::string& value) {
        value.clear();
        return attribute_start(name) && append_until('"', value) && take("\"");
    }
    // ` name="word"` for a word of lower-case letters and underscores (a trigger, "true").
    template <typename Name>
    bool attribute_word(const Name& name, std::string_view& word) {
        if (!attribute_start(name)) return false;
        word = this->name();
        return take("\"");
    }
    // ` name="number"` in plain decimal, as the writer prints it: no sign but a minus, no
    // leading zeros.
    template <typename Name>
    bool attribute(const Name& name, int& value) {
        if (!attribute_start(name)) return false;
        const char* start = p_;
        const auto [ptr, ec] = std::from_chars(p_, end_, value);
        if (ec != std::errc() || ptr == start) return false;
        const char* digits = *start == '-' ? start + 1 : start;
        if (*digits == '0' && (digits != start || ptr - digits > 1)) return false;
        p_ = ptr;
        return take("\"");
    }
    // Appends the text up to `stop`, entities decoded; refuses what the writer would have
    // escaped, the characters the reader of the element tree drops or changes, and bytes that
    // are not UTF-8.
    bool append_until(char stop, std::string& value) {
        const size_t start = value.size();
        const char* run = p_;
        bool checked = false;
        for (; p_ != end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c >= 0x80) {
                checked = true;
                continue;
            }
            if (c >= 0x20 && BYTES[c] == Byte::PLAIN) continue;
            if (c == static_cast<unsigned char>(stop)) break;
            if (c != '&') return false;
            value.append(run, p_);
            if (!entity(value)) return false;
            run = p_ + 1;
        }
        if (p_ == end_) return false;
        value.append(run, p_);
        return !checked || g_utf8_validate(value.data() + start,
                                           static_cast<gssize>(value.size() - start), nullptr);
    }
    // An element name of lower-case letters and underscores.
    std::string_view name() {
        const char* start = p_;
        while (p_ != end_ && (*p_ == '_' || (*p_ >= 'a' && *p_ <= 'z'))) ++p_;
        return std::string_view(start, static_cast<size_t>(p_ - start));
    }

  private:
    template <typename Name>
    bool attribute_start(const Name& name) {
        return take(" ") && take(name) && take("=\"");
    }
    // The entity at the cursor, decoded, leaving the cursor on its last character.
    bool entity(std::string& value) {
        static constexpr std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [text, character] : entities) {
            if (!peek(text)) continue;
            value += character;
            p_ += text.size() - 1;
            return true;
        }
        return false;
    }

    const char* p_;
    const char* end_;
};

bool read_text_param(Reader& r, std::string_view name, std::string& text) {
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
        const size_t start = text.size();
        if (!r.take(">") || !r.append_until('<', text) || text.size() == start ||
            !r.take("</line>\n"))
            return false;
    }
    // The writer prints an element without lines as an empty one.
    if (first) return false;
    return r.tabs(6) && r.take("</") && r.take(name) && r.take(">\n");
}

// Reads a command onto the end of `commands`.
bool read_command(Reader& r, std::vector<EventCommand>& commands) {
    if (!r.tabs(5) || !r.take("<")) return false;
    const KindForm* form = form_named(r.name());
    if (!form) return false;
    EventCommand& command = commands.emplace_back(form->info->kind);
    std::string text;
    for (size_t i : form->attributes) {
        const CommandParam& param = form->info->params[i];
        if (param.is_text()) {
            // The text holds no tab nor carriage return, which the command would change.
            if (!r.attribute(form->param_names[i], text)) return false;
            command.set_text_at(i, std::move(text));
        } else if (param.type == ParamType::ON_OFF) {
            std::string_view value;
            if (!r.attribute_word(form->param_names[i], value) ||
                (value != "true" && value != "false"))
                return false;
            command.set_number_at(i, value == "true");
        } else {
            int value = 0;
            if (!r.attribute(form->param_names[i], value)) return false;
            command.set_number_at(i, value);
        }
    }
    if (form->texts.empty()) return r.take(" />\n");
    if (!r.take(">\n")) return false;
    for (size_t i : form->texts) {
        if (!read_text_param(r, form->param_names[i], text)) return false;
        command.set_text_at(i, std::move(text));
    }
    return r.tabs(5) && r.take("</") && r.take(form->name) && r.take(">\n");
}

bool read_graphic(Reader& r, EventGraphic& graphic) {
    if (r.peek(" tile=")) {
        graphic.kind = EventGraphic::TILE;
        return r.attribute("tile", graphic.tile);
    }
    graphic.kind = EventGraphic::CHARACTER;
    return r.attribute("character", graphic.character) && r.attribute("facing", graphic.facing) &&
           r.attribute("frame", graphic.frame) && r.attribute("sheet", graphic.sheet);
}

bool read_page(Reader& r, EventPage& page) {
    std::string_view priority, trigger;
    if (!r.tabs(3) || !r.take("<page") || !r.attribute_word("priority", priority) ||
        !r.attribute_word("trigger", trigger) ||
        !event_priority_from_name(priority, page.priority) ||
        !event_trigger_from_name(trigger, page.trigger))
        return false;
    if (r.take(" />\n")) return true;
    if (!r.take(">\n")) return false;
    bool any = false;
    if (r.take("\t\t\t\t<condition")) {
        if (!r.attribute("switch", page.condition_switch) || page.condition_switch == 0 ||
            !r.take(" />\n"))
            return false;
        any = true;
    }
    if (r.take("\t\t\t\t<graphic")) {
        if (!read_graphic(r, page.graphic) || !r.take(" />\n")) return false;
        any = true;
    }
    if (r.take("\t\t\t\t<commands>\n")) {
        while (!r.take("\t\t\t\t</commands>\n"))
            if (!read_command(r, page.commands)) return false;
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
    // The first page's room is already there.
    event.pages.clear();
    while (!r.take("\t\t</event>\n")) {
        event.pages.emplace_back();
        if (!read_page(r, event.pages.back())) return false;
    }
    return !event.pages.empty();
}

// The events of `body` (the events element's text between its tags), one after the other.
bool read_events(std::string_view body, std::vector<MapEvent>& events) {
    Reader r(body);
    while (!r.at_end()) {
        events.emplace_back();
        if (!read_event(r, events.back())) return false;
    }
    return true;
}

// The events element's text between its tags; nullopt when the section lacks them or holds
// nothing between them.
std::optional<std::string_view> body_of(std::string_view section) {
    if (section.size() <= START.size() + END.size() || !section.starts_with(START) ||
        !section.ends_with(END))
        return std::nullopt;
    return section.substr(START.size(), section.size() - START.size() - END.size());
}

// How much text of events is worth a thread of its own, and how many threads read at most.
constexpr size_t PART_SIZE = 256 * 1024;
constexpr size_t MAX_READERS = 6;
// The same for writing: about as many events as a part of PART_SIZE holds, each writer's
// share cut into pieces.
constexpr size_t EVENTS_PER_WRITER = 1000;
constexpr size_t MAX_WRITERS = 6;
constexpr size_t PIECES_PER_WRITER = 4;

// `body` in `count` parts (fewer when it has fewer events), each beginning at an event's line.
// In the writer's form no other line begins so; in any other form some part fails to read, as
// the whole would.
std::vector<std::string_view> split_at_events(std::string_view body, size_t count) {
    constexpr std::string_view EVENT_LINE = "\n\t\t<event ";
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 1; i < count; ++i) {
        const size_t line = body.find(EVENT_LINE, std::max(start, body.size() / count * i));
        if (line == std::string_view::npos) break;
        parts.push_back(body.substr(start, line + 1 - start));
        start = line + 1;
    }
    parts.push_back(body.substr(start));
    return parts;
}

// The events of `body` read in parts, each on a thread of its own (a part the system gives no
// thread for is read on this one when finishing), and joined in order. The threads are
// started by one of their own, which then runs `meanwhile`: the caller pays for starting one.
class PartReading {
  public:
    PartReading(std::string_view body, size_t threads, std::function<void()> meanwhile)
        : parts_(split_at_events(body, threads)), events_(parts_.size()), readers_(parts_.size()) {
        try {
            starter_ = std::async(std::launch::async, [this, meanwhile] {
                for (size_t i = 0; i < parts_.size(); ++i) {
                    try {
                        readers_[i] =
                            std::async(std::launch::async, [this, i] { return read_part(i); });
                    } catch (const std::system_error&) {
                        break;
                    }
                }
                if (meanwhile) meanwhile();
            });
        } catch (const std::system_error&) {
            meanwhile_ = std::move(meanwhile);
        }
    }
    // Waits for every part (and `meanwhile`); false when one of them is not in the writer's
    // form.
    bool finish(std::vector<MapEvent>& events) {
        if (starter_.valid())
            starter_.get();
        else if (meanwhile_)
            meanwhile_();
        bool ok = true;
        for (size_t i = 0; i < parts_.size(); ++i) {
            const bool read = readers_[i].valid() ? readers_[i].get() : read_part(i);
            ok = ok && read;
        }
        if (!ok) return false;
        size_t count = 0;
        for (const auto& part : events_) count += part.size();
        events.reserve(count);
        for (auto& part : events_) std::move(part.begin(), part.end(), std::back_inserter(events));
        return true;
    }

  private:
    bool read_part(size_t i) {
        // Read into a list of the thread's own and moved in at the end: the parts' lists lie
        // side by side, and growing them there in step would have the threads fight over the
        // memory they share.
        std::vector<MapEvent> read;
        const bool ok = read_events(parts_[i], read);
        events_[i] = std::move(read);
        return ok;
    }

    std::vector<std::string_view> parts_;
    std::vector<std::vector<MapEvent>> events_;
    std::function<void()> meanwhile_;         // when no thread could be started for it
    std::vector<std::future<bool>> readers_;  // destroyed after the starter, each waiting
    std::future<void> starter_;               // last: destroyed first, waiting for the start
};

}  // namespace

SectionWriting::SectionWriting(const std::vector<MapEvent>& events) : events_(events) {
    // Threads only for many events: a project may have thousands of maps with a few each.
    const size_t processors = events.size() >= 2 * EVENTS_PER_WRITER ? usable_processors() : 1;
    const size_t writers = std::min({processors, MAX_WRITERS, events.size() / EVENTS_PER_WRITER});
    if (writers < 2) return;
    // Several pieces a writer, taken as each is free: threads that run slower than the others
    // (sharing a processor's core) take fewer, and finish() takes the last ones itself.
    const size_t count = writers * PIECES_PER_WRITER;
    const size_t per_piece = (events.size() + count - 1) / count;
    for (size_t first = 0; first < events.size(); first += per_piece)
        pieces_.push_back({first, std::min(events.size(), first + per_piece), {}, {}, false});
    writers_.resize(writers);
    // Started by one of their own, so that the caller pays for starting one.
    try {
        starter_ = std::async(std::launch::async, [this] {
            for (auto& writer : writers_) {
                try {
                    writer = std::async(std::launch::async, [this] {
                        while (write_next()) {
                        }
                    });
                } catch (const std::system_error&) {
                    // No thread for this one (nor the rest): the others and finish() write.
                    break;
                }
            }
        });
    } catch (const std::system_error&) {
    }
}

SectionWriting::~SectionWriting() {
    // No piece more is begun; those begun are waited for.
    next_ = pieces_.size();
    if (starter_.valid()) starter_.wait();
    for (auto& writer : writers_)
        if (writer.valid()) writer.wait();
}

void SectionWriting::write_range(std::string& text, size_t first, size_t last) const {
    // Room for the usual event of a page or two, so that the text grows once or not at all.
    text.reserve((last - first) * 384);
    Writer w(text);
    for (size_t i = first; i < last; ++i) write_event(w, events_[i]);
}

bool SectionWriting::write_next() {
    const size_t claimed = next_++;
    if (claimed >= pieces_.size()) return false;
    Piece& piece = pieces_[claimed];
    // Written into a string of the thread's own and moved in at the end: growing the pieces'
    // strings side by side would have the threads fight over the memory they share.
    std::string text;
    std::exception_ptr error;
    try {
        write_range(text, piece.first, piece.last);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        piece.text = std::move(text);
        piece.error = error;
        piece.done = true;
        if (place_) place_written();
    }
    done_.notify_all();
    return true;
}

void SectionWriting::place_written() {
    for (; placed_ < pieces_.size() && !place_error_; ++placed_) {
        Piece& piece = pieces_[placed_];
        if (!piece.done || piece.error) return;
        const size_t at = place_offset_;
        place_offset_ += piece.text.size();
        try {
            place_(at, std::move(piece.text));
        } catch (...) {
            place_error_ = std::current_exception();
        }
        std::string().swap(piece.text);
    }
}

void SectionWriting::place_at(size_t offset,
                              std::function<void(size_t offset, std::string&& text)> place) {
    if (events_.empty()) return;
    std::lock_guard lock(mutex_);
    place_ = std::move(place);
    start_offset_ = offset;
    place_offset_ = offset + START.size();
    try {
        place_(offset, std::string(START));
    } catch (...) {
        place_error_ = std::current_exception();
    }
    place_written();
}

size_t SectionWriting::finish(const std::function<void(std::string_view)>& append,
                              const std::function<void(std::string&&)>& take) {
    if (events_.empty()) return 0;
    if (pieces_.empty()) {
        // START is placed already.
        std::string text(place_ ? std::string_view() : START);
        write_range(text, 0, events_.size());
        text.append(END);
        if (!place_) {
            append(text);
            return text.size();
        }
        if (place_error_) std::rethrow_exception(place_error_);
        const size_t length = START.size() + text.size();
        place_(place_offset_, std::move(text));
        return length;
    }
    if (!place_) append(START);
    size_t length = START.size() + END.size();
    for (Piece& piece : pieces_) {
        std::unique_lock lock(mutex_);
        while (!piece.done) {
            // Rather than wait, this thread writes a piece still free, when there is one.
            lock.unlock();
            const bool wrote = write_next();
            lock.lock();
            if (!wrote) done_.wait(lock, [&piece] { return piece.done; });
        }
        if (piece.error) std::rethrow_exception(piece.error);
        if (place_) continue;  // placed by whoever wrote it
        std::string text = std::move(piece.text);
        lock.unlock();
        length += text.size();
        if (take)
            take(std::move(text));
        else
            append(text);
    }
    if (!place_) {
        append(END);
        return length;
    }
    // Every piece is written, and each was placed by its writer once those before it were.
    std::lock_guard lock(mutex_);
    place_written();
    if (place_error_) std::rethrow_exception(place_error_);
    const size_t at = place_offset_;
    place_(at, std::string(END));
    return at + END.size() - start_offset_;
}

std::optional<std::string_view> find_section(std::string_view content) {
    if (!content.ends_with(CLOSE)) return std::nullopt;
    // The first opening tag of that form: should it not begin the map's last child, the
    // section holds more than the writer's form and parse() says so.
    const size_t open = content.find(OPEN);
    if (open == std::string_view::npos) return std::nullopt;
    const size_t start = open + 1;  // the section starts at its tab
    return content.substr(start, content.size() - MAP_END.size() - start);
}

XmlReadResult read_map_document(std::string content, std::optional<std::vector<MapEvent>>& events,
                                const std::function<void(std::string_view)>& meanwhile) {
    events.reset();
    const std::optional<std::string_view> section = find_section(content);
    const std::optional<std::string_view> body = section ? body_of(*section) : std::nullopt;
    // Asked only for many events: a project may have thousands of maps with a few each.
    const size_t processors = body && section->size() >= PART_SIZE ? usable_processors() : 1;
    const size_t threads =
        processors > 1 ? std::min({processors - 1, MAX_READERS, section->size() / PART_SIZE}) : 0;
    if (threads == 0) {
        if (meanwhile) meanwhile(content);
        std::vector<MapEvent> read;
        if (!body || !read_events(*body, read))
            return XmlReader::read_file_content(std::move(content));
        events = std::move(read);
        content.erase(static_cast<size_t>(section->data() - content.data()), section->size());
        return XmlReader::read_file_content(std::move(content));
    }
    // Many events are read in parts on threads of their own while the element tree of the rest
    // is built from a copy of it; should they not be in the writer's form after all, the tree
    // takes the whole text.
    // The text's hash (for its identity) is worked out beside the parts.
    PartReading parts(
        *body, threads,
        meanwhile ? std::function<void()>([&] { meanwhile(content); }) : std::function<void()>());
    const auto before = static_cast<size_t>(section->data() - content.data());
    std::string rest;
    rest.reserve(before + MAP_END.size());
    rest.append(content, 0, before).append(MAP_END);
    XmlReadResult tree = XmlReader::read_file_content(std::move(rest));
    std::vector<MapEvent> read;
    if (!parts.finish(read)) return XmlReader::read_file_content(std::move(content));
    events = std::move(read);
    return tree;
}

bool parse(std::string_view section, std::vector<MapEvent>& events) {
    events.clear();
    const std::optional<std::string_view> body = body_of(section);
    return body && read_events(*body, events);
}

}  // namespace map_events_text
