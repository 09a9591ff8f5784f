#include "app/project_guard.h"

#include <giomm/file.h>
#include <glibmm/datetime.h>
#include <glibmm/fileutils.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>

#include <algorithm>
#include <utility>

#include "app/editor_prompts.h"
#include "core/project_layout.h"
#include "core/recovery_store.h"
#include "core/utils.h"

ProjectGuard::ProjectGuard(ProjectDocument& document, EditorPrompts& prompts,
                           Gtk::Statusbar& statusbar, Clock& clock)
    : ProjectGuard(document, prompts, statusbar, RecoveryStore::default_base_dir(), clock) {}

ProjectGuard::ProjectGuard(ProjectDocument& document, EditorPrompts& prompts,
                           Gtk::Statusbar& statusbar, std::string recovery_dir, Clock& clock)
    : document_(document),
      prompts_(prompts),
      statusbar_(statusbar),
      recovery_dir_(recovery_dir),
      keeper_(document, std::move(recovery_dir), RecoveryKeeper::Timing{}, clock) {
    keeper_.signal_write_failed().connect(
        [this](const std::string& message) { show_notice(message); });
    reload_button_.set_tooltip_text(
        "Read the maps another program changed again, dropping your unsaved changes of them");
    reload_button_.set_relief(Gtk::RELIEF_NONE);
    reload_button_.set_no_show_all(true);
    reload_button_.signal_clicked().connect(sigc::mem_fun(*this, &ProjectGuard::on_reload_clicked));
    if (auto* area = dynamic_cast<Gtk::Box*>(statusbar_.get_message_area()))
        area->pack_end(reload_button_, false, false);
}

ProjectGuard::~ProjectGuard() { closing(); }

bool ProjectGuard::may_open(const std::string& project_file) {
    lock_answer_.reset();
    const auto holder = ProjectLock::holder(ProjectLock::path_for(project_file));
    if (!holder) return true;
    lock_answer_ = ask_about(*holder);
    return *lock_answer_ != EditorPrompts::LockAnswer::CANCEL;
}

EditorPrompts::LockAnswer ProjectGuard::ask_about(const ProjectLock::Owner& holder) {
    std::optional<std::string> stale_since;
    const gint64 now = g_get_real_time() / G_USEC_PER_SEC;
    if (holder.host != ProjectLock::current_process().host &&
        !ProjectLock::is_renewed(holder, now)) {
        stale_since =
            holder.heartbeat > 0
                ? std::string(Glib::DateTime::create_now_utc(holder.heartbeat).format_iso8601())
                : std::string();
    }
    return prompts_.ask_open_locked(holder.pid, holder.host, stale_since);
}

bool ProjectGuard::opened() {
    if (!document_.is_open()) return true;
    const std::string project_file =
        document_.get_project_path() + document_.get_project_filename();
    const std::string lock_path = ProjectLock::path_for(project_file);
    using LockAnswer = EditorPrompts::LockAnswer;
    if (lock_answer_ == LockAnswer::TAKE_OVER) {
        lock_.take_over(lock_path);
    } else if (lock_answer_ != LockAnswer::OPEN_ANYWAY &&
               lock_.acquire(lock_path) == ProjectLock::Result::HELD) {
        // Another editor took it since the question, or at the same instant as this one.
        const auto holder = ProjectLock::holder(lock_path);
        lock_answer_ = holder ? ask_about(*holder) : LockAnswer::OPEN_ANYWAY;
        if (lock_answer_ == LockAnswer::CANCEL) return false;
        if (lock_answer_ == LockAnswer::TAKE_OVER) lock_.take_over(lock_path);
    }
    // A folder that cannot hold the lock (read-only) is opened without one.
    if (lock_.held()) {
        renewal_ = Glib::signal_timeout().connect_seconds(
            [this] {
                lock_.renew();
                return lock_.held();
            },
            ProjectLock::RENEW_SECONDS);
    }
    watch_files();
    // With another editor on the project its copies are its own; this one keeps its own too.
    if (lock_answer_ != LockAnswer::OPEN_ANYWAY) offer_restore();
    keeper_.start();
    if (!restored_from_.empty()) {
        // The restored work is in this session's copies first, then the old ones may go.
        keeper_.write_now();
        if (keeper_.store() && keeper_.store()->has_copies()) {
            for (RecoveryStore& store : restored_from_) store.remove();
        }
        restored_from_.clear();
    }
    return true;
}

void ProjectGuard::offer_restore() {
    std::vector<RecoveryStore> stores = RecoveryStore::left_behind(
        recovery_dir_, document_.get_project_path() + document_.get_project_filename());
    if (stores.empty()) return;
    // Several sessions may have crashed (two editors opened in spite of the lock): their work
    // comes back together, a map kept by several as the latest kept it.
    std::vector<std::pair<RecoveryStore*, RecoveryStore::Contents>> found;
    for (RecoveryStore& store : stores) found.emplace_back(&store, store.read());
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.written_at < b.second.written_at;
    });
    RecoveryStore::Contents all;
    std::vector<RecoveryStore*> readable, damaged;
    for (auto& [store, contents] : found) {
        // A folder of another project under the same name holds nothing of this one.
        if (contents.project_file.empty()) continue;
        if (contents.tree) all.tree = std::move(contents.tree);
        if (contents.database) all.database = std::move(contents.database);
        if (contents.starts) all.starts = contents.starts;
        for (auto& [map_id, map] : contents.maps) all.maps[map_id] = std::move(map);
        for (std::string& problem : contents.problems) all.problems.push_back(std::move(problem));
        all.written_at = std::max(all.written_at, contents.written_at);
        (contents.problems.empty() ? readable : damaged).push_back(store);
    }
    if (all.empty() && all.problems.empty()) {
        // Indexes without copies: nothing is lost by removing them.
        for (RecoveryStore* store : readable) store->remove();
        return;
    }
    if (!prompts_.ask_restore(all.written_at)) {
        for (RecoveryStore* store : readable) store->remove();
        for (RecoveryStore* store : damaged) store->remove();
        return;
    }
    if (!all.problems.empty()) {
        std::string list, folders;
        for (const std::string& problem : all.problems) {
            list += (list.empty() ? "" : ", ") + problem;
        }
        for (RecoveryStore* store : damaged) {
            folders += (folders.empty() ? "“" : ", “") + store->dir() + "”";
        }
        prompts_.show_info("Some kept changes could not be read and were left out: " + list +
                           ". They stay in " + folders + ".");
    }
    document_.restore_unsaved(std::move(all.tree), std::move(all.maps));
    if (all.database) document_.restore_unsaved_database(*all.database);
    if (all.starts) document_.restore_unsaved_starts(*all.starts);
    for (RecoveryStore* store : readable) restored_from_.push_back(*store);
}

void ProjectGuard::closing() {
    keeper_.stop(true);
    renewal_.disconnect();
    lock_.release();
    // The answer of may_open() stays: closing the project before opening another runs between.
    restored_from_.clear();
    stop_watching();
    clear_notices();
}

void ProjectGuard::clear_notices() {
    noticed_.clear();
    offered_.clear();
    reload_button_.hide();
    statusbar_.remove_all_messages(statusbar_.get_context_id("disk"));
}

void ProjectGuard::watch_files() {
    stop_watching();
    // The map files and the map tree live in data/maps/, the database in data/.
    const std::string& project_path = document_.get_project_path();
    for (const std::string& folder_path :
         {project_layout::maps_dir(project_path),
          Glib::path_get_dirname(project_layout::database_file(project_path)) + "/"}) {
        try {
            auto folder = Gio::File::create_for_path(folder_path);
            auto monitor = folder->monitor_directory(Gio::FILE_MONITOR_WATCH_MOVES);
            monitor->signal_changed().connect(
                [this, folder, folder_path](const Glib::RefPtr<Gio::File>& file,
                                            const Glib::RefPtr<Gio::File>& other,
                                            Gio::FileMonitorEvent event) {
                    on_file_event(folder, folder_path, file, other, event);
                });
            monitors_.push_back(std::move(monitor));
        } catch (const Glib::Error& error) {
            // Without a watch, Save still asks before replacing a changed file.
            g_warning("project_guard:%d: the files in %s cannot be watched: %s", __LINE__,
                      folder_path.c_str(), error.what().c_str());
        }
    }
}

void ProjectGuard::stop_watching() {
    for (const Glib::RefPtr<Gio::FileMonitor>& monitor : monitors_) monitor->cancel();
    monitors_.clear();
}

void ProjectGuard::on_file_event(const Glib::RefPtr<Gio::File>& folder,
                                 const std::string& folder_path,
                                 const Glib::RefPtr<Gio::File>& file,
                                 const Glib::RefPtr<Gio::File>& other,
                                 Gio::FileMonitorEvent event) {
    if (event == Gio::FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED ||
        event == Gio::FILE_MONITOR_EVENT_PRE_UNMOUNT ||
        event == Gio::FILE_MONITOR_EVENT_UNMOUNTED) {
        return;
    }
    // Only the files the event names are looked at: in a project of many maps, looking at
    // every one took longer than a frame, and a Save sends several events. A rename names the
    // old file and the new one (a temporary file renamed over a map names the map); a move in
    // or out names the other side's file too, which lies in another folder and is no concern.
    std::vector<ProjectDocument::DiskChange> changes;
    if (file && file->equal(folder)) {
        // The folder itself went or moved: so did every file in it.
        changes = document_.changed_on_disk();
    } else {
        for (const Glib::RefPtr<Gio::File>& named : {file, other}) {
            if (!named) continue;
            const Glib::RefPtr<Gio::File> parent = named->get_parent();
            if (!parent || !parent->equal(folder)) continue;
            if (auto change = document_.changed_on_disk(folder_path + named->get_basename()))
                changes.push_back(std::move(*change));
        }
        // In the order Save writes them, as the whole project's changes come.
        std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
            return std::pair(a.kind, a.map_id) < std::pair(b.kind, b.map_id);
        });
    }
    for (const ProjectDocument::DiskChange& change : changes) take_notice(change, event);
}

void ProjectGuard::take_notice(const ProjectDocument::DiskChange& change,
                               Gio::FileMonitorEvent event) {
    if (reads_again(change, event)) {
        const std::string subject = document_.describe(change);
        document_.reload_map(change.map_id);
        offered_.erase(change.map_id);
        show_notice(subject + " was changed by another program and has been read again.");
        return;
    }
    // Without changes of its own, the map is read once the other program is done.
    if (change.kind == ProjectDocument::DiskChange::MAP && !change.has_edits &&
        Glib::file_test(change.path, Glib::FILE_TEST_IS_REGULAR))
        return;
    if (!noticed_.insert(change.path).second) return;
    if (change.kind == ProjectDocument::DiskChange::MAP && change.has_edits) {
        offered_[change.map_id] =
            show_notice(document_.describe(change) +
                        " was changed by another program. Save asks which version to keep; "
                        "Reload reads it again now.");
        reload_button_.show();
        return;
    }
    show_notice(document_.describe(change) + " was changed by another program.");
}

bool ProjectGuard::reads_again(const ProjectDocument::DiskChange& change,
                               Gio::FileMonitorEvent event) const {
    // A file still being written is read once its writer is done with it.
    return change.kind == ProjectDocument::DiskChange::MAP && !change.has_edits &&
           event != Gio::FILE_MONITOR_EVENT_CHANGED &&
           Glib::file_test(change.path, Glib::FILE_TEST_IS_REGULAR);
}

void ProjectGuard::on_reload_clicked() {
    std::vector<std::string> names;
    for (const auto& [map_id, message] : offered_)
        if (document_.is_loaded(map_id))
            names.push_back(utils_shortened(document_.map_name(map_id)));
    if (!names.empty() && !prompts_.ask_reload(names)) return;
    const guint context = statusbar_.get_context_id("disk");
    for (const auto& [map_id, message] : offered_) {
        statusbar_.remove_message(message, context);
        noticed_.erase(project_layout::map_file(document_.get_project_path(), map_id));
        if (document_.is_loaded(map_id)) document_.reload_map(map_id);
    }
    offered_.clear();
    reload_button_.hide();
}

guint ProjectGuard::show_notice(const std::string& message) {
    return statusbar_.push(message, statusbar_.get_context_id("disk"));
}

ProjectDocument::ConflictResolver ProjectGuard::conflict_resolver() {
    return [this](const ProjectDocument::DiskChange& change) {
        return prompts_.ask_changed_on_disk(document_.describe(change), change.has_edits);
    };
}

void ProjectGuard::saved() { clear_notices(); }
