#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/recovery_store.h"

class ProjectDocument;

// Keeps the recovery copies of the open project in step with its unsaved changes, from the
// main loop: it writes them a little while after the last change, and while changes keep
// coming at least every so often; when nothing is unsaved any more (Save) or the project
// closes, it removes them. A crash leaves the last copies behind for the next session.
class RecoveryKeeper {
  public:
    // In milliseconds.
    struct Timing {
        int quiet = 3000;     // after the last change
        int longest = 30000;  // at most between the first unwritten change and its copy
    };

    // The copies go to a folder under `base_dir` (RecoveryStore::default_base_dir() in the
    // program); the times are those of `clock`, which must outlive the keeper. The keeper does
    // nothing until start().
    RecoveryKeeper(ProjectDocument& document, std::string base_dir);
    RecoveryKeeper(ProjectDocument& document, std::string base_dir, Timing timing,
                   Clock& clock = Clock::main_loop());
    // Leaves the copies as they are (a normal end removes them through the document first).
    ~RecoveryKeeper();
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // The store of the document's open project (which need not be kept yet), to look for copies
    // an earlier session left; nullopt with no project open.
    std::optional<RecoveryStore> store() const;
    // Starts keeping copies of the open project (once the user has answered about earlier
    // copies). Unsaved changes the document already holds are written at the next turn.
    void start();
    // Stops keeping copies; `remove_copies` also takes away those written.
    void stop(bool remove_copies);
    bool is_keeping() const { return store_.has_value(); }
    // Whether changes wait to be copied.
    bool is_pending() const { return pending_; }
    // Writes what waits now instead of at the timer's turn.
    void write_now();

    // A copy could not be written; the message says why. The next change tries again.
    sigc::signal<void(const std::string&)>& signal_write_failed() { return signal_write_failed_; }

  private:
    void changed(int map_id);
    void schedule();
    void on_unsaved_changed(bool unsaved);
    void on_tree_reset();

    ProjectDocument& document_;
    std::string base_dir_;
    Timing timing_;
    Clock& clock_;
    std::optional<RecoveryStore> store_;
    std::set<int> dirty_;
    bool pending_ = false;
    gint64 first_pending_ = 0;  // monotonic microseconds
    sigc::connection timer_;
    std::vector<sigc::connection> connections_;
    sigc::signal<void(const std::string&)> signal_write_failed_;
};
