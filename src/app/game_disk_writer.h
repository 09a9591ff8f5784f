#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game_disk_contents.h"

struct archive;

// Writes a game disk, a zip archive, a piece at a time, so that a window can show its progress
// and offer to cancel between pieces. The archive is written into a temporary file beside
// `output` and renamed into place only when complete: a run that fails or is cancelled (or a
// writer dropped before the end) leaves no archive, partial or old-replaced, behind.
// Pictures and sounds in compressed formats are stored as they are; everything else is
// deflated at the fastest level.
class GameDiskWriter {
  public:
    enum class State { WRITING, DONE, FAILED, CANCELLED };

    GameDiskWriter(std::vector<game_disk_contents::Entry> entries, std::string output);
    ~GameDiskWriter();
    GameDiskWriter(const GameDiskWriter&) = delete;
    GameDiskWriter& operator=(const GameDiskWriter&) = delete;

    // Writes on until about `budget` bytes of the files went into the archive, or to the end.
    State step(size_t budget);
    // Writes everything.
    State run();
    // Stops before the next piece: the temporary file goes, nothing else is written.
    void cancel();

    State state() const { return state_; }
    // Why it failed, naming the file: "…/game.zip: No space left on device".
    const std::string& error() const { return error_; }
    // The entry being written, for progress; nullptr once done.
    const game_disk_contents::Entry* current() const;
    uint64_t bytes_done() const { return bytes_done_; }
    uint64_t bytes_total() const { return bytes_total_; }
    size_t files_done() const { return index_; }
    size_t files_total() const { return entries_.size(); }

  private:
    bool start();
    bool begin_entry(const game_disk_contents::Entry& entry);
    // Writes up to `budget` bytes of the current entry; false on failure.
    bool write_some(size_t& budget);
    bool finish();
    void fail(const std::string& message);
    void discard();

    std::vector<game_disk_contents::Entry> entries_;
    std::string output_;
    std::string temporary_;
    State state_ = State::WRITING;
    std::string error_;
    struct archive* archive_ = nullptr;
    int fd_ = -1;
    bool started_ = false;
    size_t index_ = 0;
    int source_ = -1;       // the open file of the current entry
    uint64_t written_ = 0;  // of the current entry
    bool in_entry_ = false;
    uint64_t bytes_done_ = 0;
    uint64_t bytes_total_ = 0;
    std::vector<char> buffer_;
};
