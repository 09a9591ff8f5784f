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
// finish() on the calling thread. Meanwhile the caller can write the rest of the map file. `events`
// must stay unchanged until finish() has returned or the writing is destroyed.
class SectionWriting {
  public:
    explicit SectionWriting(const std::vector<MapEvent>& events);
    ~SectionWriting();
    SectionWriting(const SectionWriting&) = delete;
    SectionWriting& operator=(const SectionWriting&) = delete;

    // From now on, gives the element's text to `place` with the offset of each piece, starting
    // at `offset`, as soon as the piece and all before it are written: from whichever thread
    // wrote it, while the caller writes what comes before. Once at most, before finish().
    void place_at(size_t offset, std::function<void(size_t offset, std::string&& text)> place);

    // Gives the element's text, from its indentation to its last line feed (nothing without
    // events), to `append`, a piece at a time as each is done; or, after place_at(), gives
    // what is left of it to `place` and waits until all of it is placed. Once only. Returns
    // the text's length. Throws Glib::MarkupError (BAD_UTF8) for a text that is not UTF-8, as
    // the writer does, and what `place` threw. `take`, when given, takes each piece's text
    // whole instead of `append`.
    size_t finish(const std::function<void(std::string_view)>& append,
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
    // After place_at(), places the pieces written that follow those placed. Holds `mutex_`.
    void place_written();

    const std::vector<MapEvent>& events_;
    std::vector<Piece> pieces_;    // in order; empty when the events are written by finish()
    std::atomic<size_t> next_{0};  // the next piece to claim
    std::mutex mutex_;             // guards each piece's text, error and done
    std::condition_variable done_;
    // After place_at(), guarded by `mutex_`: where the pieces go, how many went, where the
    // next goes, and what placing one threw.
    std::function<void(size_t offset, std::string&& text)> place_;
    size_t placed_ = 0;
    size_t place_offset_ = 0, start_offset_ = 0;
    std::exception_ptr place_error_;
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
