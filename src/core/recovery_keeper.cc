/*
 * Turns the change signals of the document into delayed writes of recovery copies. A change goes
 * through changed() to schedule(), which keeps a single timer that ends in write_now(); dirty_
 * gathers the maps to write again in the meantime. The signals are connected from construction on,
 * but changes are dropped while store_ is empty, so start() must come first. Having nothing
 * unsaved removes the copies and goes on keeping; closing or switching the project also ends the
 * keeping until the next start().
 */
#include "core/recovery_keeper.h"

#include <glibmm/error.h>

#include <algorithm>
#include <utility>

#include "core/project_document.h"

RecoveryKeeper::RecoveryKeeper(ProjectDocument& document, std::string base_dir)
    : RecoveryKeeper(document, std::move(base_dir), Timing{}) {}

RecoveryKeeper::RecoveryKeeper(ProjectDocument& document, std::string base_dir, Timing timing,
                               Clock& clock)
    : document_(document), base_dir_(std::move(base_dir)), timing_(timing), clock_(clock) {
    connections_.push_back(document_.signal_cells_changed().connect(
        [this](int map_id, LayerType, const Rect&) { changed(map_id); }));
    connections_.push_back(document_.signal_events_changed().connect(
        [this](int map_id, const std::vector<Point>&) { changed(map_id); }));
    connections_.push_back(document_.signal_map_replaced().connect(
        [this](int map_id, ProjectDocument::MapChange) { changed(map_id); }));
    connections_.push_back(
        document_.signal_tree_changed().connect([this](const ProjectDocument::TreeChange& change) {
            if (change.kind == ProjectDocument::TreeChange::RESET) {
                on_tree_reset();
            } else {
                // An added map is marked by its id so that it is written; other tree changes pass
                // 0, which schedules a write without marking a map.
                changed(change.kind == ProjectDocument::TreeChange::ADDED ? change.map_id : 0);
            }
        }));
    connections_.push_back(document_.signal_database_changed().connect([this] { changed(0); }));
    connections_.push_back(document_.signal_start_changed().connect(
        [this](game_file::StartKind, const StartPosition&) { changed(0); }));
    connections_.push_back(document_.signal_unsaved_changed().connect(
        sigc::mem_fun(*this, &RecoveryKeeper::on_unsaved_changed)));
}

RecoveryKeeper::~RecoveryKeeper() {
    timer_.disconnect();
    // The lambdas connected above hold this, and sigc++ does not drop them by itself when the
    // keeper goes.
    for (auto& connection : connections_) connection.disconnect();
}

std::optional<RecoveryStore> RecoveryKeeper::store() const {
    if (!document_.is_open()) return std::nullopt;
    return RecoveryStore(base_dir_,
                         document_.get_project_path() + document_.get_project_filename());
}

void RecoveryKeeper::start() {
    stop(false);
    store_ = store();
    if (!store_ || !document_.has_unsaved_changes()) return;
    for (int map_id : document_.get_maps().ids()) {
        if (document_.get_maps().is_changed(map_id)) dirty_.insert(map_id);
    }
    schedule();
}

void RecoveryKeeper::stop(bool remove_copies) {
    timer_.disconnect();
    pending_ = false;
    dirty_.clear();
    if (store_ && remove_copies) store_->remove();
    store_.reset();
}

void RecoveryKeeper::changed(int map_id) {
    if (!store_) return;
    if (map_id > 0) dirty_.insert(map_id);
    schedule();
}

// Each change replaces the timer, so the quiet time starts anew, but due never passes
// first_pending_ plus the longest wait. With the default times, a change 29 s after the first
// unwritten one gives min(32 s, 30 s), so the timer runs for 1 s. The clock counts in
// microseconds, the delay in milliseconds.
void RecoveryKeeper::schedule() {
    const gint64 now = clock_.now();
    if (!pending_) first_pending_ = now;
    pending_ = true;
    const gint64 due = std::min(now + gint64{timing_.quiet} * 1000,
                                first_pending_ + gint64{timing_.longest} * 1000);
    timer_.disconnect();
    timer_ = clock_.call_after(static_cast<unsigned>(std::max<gint64>(0, due - now) / 1000),
                               sigc::mem_fun(*this, &RecoveryKeeper::write_now));
}

void RecoveryKeeper::write_now() {
    timer_.disconnect();
    if (!store_ || !pending_) return;
    pending_ = false;
    if (!document_.has_unsaved_changes()) {
        store_->remove();
        dirty_.clear();
        return;
    }
    try {
        store_->write(document_, dirty_);
        dirty_.clear();
    } catch (const Glib::Error& error) {
        // dirty_ is kept after a failure, so the write that the next change schedules covers these
        // maps too.
        signal_write_failed_.emit("The recovery copies could not be written: " +
                                  std::string(error.what()));
    }
}

void RecoveryKeeper::on_unsaved_changed(bool unsaved) {
    // Saved: the project's own files hold everything the copies did.
    if (!unsaved && store_) {
        timer_.disconnect();
        pending_ = false;
        dirty_.clear();
        store_->remove();
    }
}

// The order of the tests matters: store() is nullopt when no project is open, so it may be
// dereferenced only after is_open() has said yes.
void RecoveryKeeper::on_tree_reset() {
    if (!store_) return;
    // Closed, or another project opened in its place: this project's copies are done with.
    if (!document_.is_open() || store()->dir() != store_->dir()) {
        stop(true);
        return;
    }
    changed(0);
}
