#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map_event.h"
#include "core/xml_reader.h"

// The events element of a map file as text, written and read without an element tree: a map
// of thousands of events would otherwise cost many times its tiles to open and to save. The
// text is exactly what XmlWriter prints for map_events_file::to_node() one level below the map
// element; reading takes only that form and says when a text holds anything else, which is
// then read through the element tree (map_events_file::read) with all its mending.
namespace map_events_text {

// Writes the events element of a map file, with its indentation and line feeds, for `events`:
// many of them are written from the start on threads of their own, in pieces that finish()
// gives on in order, writing those that no thread has taken yet itself; a few are written by
// finish() on the calling thread. Meanwhile the caller can write the rest of the map file. `events` must stay unchanged until finish() has
// returned or the writing is destroyed.
class SectionWriting {
  public:
    explicit SectionWriting(const std::vector<MapEvent>& events);
    ~SectionWriting();
    SectionWriting(const SectionWriting&) = delete;
    SectionWriting& operator=(const SectionWriting&) = delete;

    // Gives the element's text, from its indentation to its last line feed (nothing without
    // events), to `append`, a piece at a time as each is done. Once only. Throws
    // Glib::MarkupError (BAD_UTF8) for a text that is not UTF-8, as the writer does.
    // `take`, when given, takes each piece's text whole instead.
    void finish(const std::function<void(std::string_view)>& append,
                const std::function<void(std::string&&)>& take = {});

  private:
    // A run of events written as one text, by whichever thread claimed it.
    struct Piece {
        size_t first = 0, last = 0;
        std::string text;
        std::exception_ptr error;  // what writing it threw
        bool done = false;
    };

    void write_range(std::string& text, size_t first, size_t last) const;
    // Claims the first piece nobody has claimed and writes it; false when there is none left.
    bool write_next();

    const std::vector<MapEvent>& events_;
    std::vector<Piece> pieces_;  // in order; empty when the events are written by finish()
    std::atomic<size_t> next_{0};  // the next piece to claim
    std::mutex mutex_;             // guards each piece's text, error and done
    std::condition_variable done_;
    std::vector<std::future<void>> writers_;
    std::future<void> starter_;  // starts the writers
};

// When `content` (a map file's whole text) ends with an events element in the writer's form as
// the map's last child, that element's text (a view into `content`, from its indentation to its
// last line feed); otherwise nullopt. Nothing is parsed yet.
std::optional<std::string_view> find_section(std::string_view content);

// A map file's whole text read: its events straight (into `events`) when they are in the
// writer's form, the rest into the element tree returned, which then holds no events element
// of theirs; otherwise the whole text into the tree, `events` left empty (nullopt).
// `meanwhile`, when given, is run on the whole text while many events are being read (then on
// a thread of its own, done before this returns).
XmlReadResult read_map_document(std::string content, std::optional<std::vector<MapEvent>>& events,
                                const std::function<void(std::string_view)>& meanwhile = {});

// The events of a section find_section() found, in the file's order; false (and `events`
// unusable) when anything in it is not exactly the writer's form, from an unknown kind of
// command or an entity the writer never writes to text that is not UTF-8. Ids and cells are
// not checked.
bool parse(std::string_view section, std::vector<MapEvent>& events);

}  // namespace map_events_text
