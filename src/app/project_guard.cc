#include "app/project_guard.h"

#include <giomm/file.h>

#include "app/editor_prompts.h"
#include "core/project_layout.h"
#include "core/recovery_store.h"

ProjectGuard::ProjectGuard(ProjectDocument& document, EditorPrompts& prompts,
                           Gtk::Statusbar& statusbar)
    : ProjectGuard(document, prompts, statusbar, RecoveryStore::default_base_dir()) {}

ProjectGuard::ProjectGuard(ProjectDocument& document, EditorPrompts& prompts,
                           Gtk::Statusbar& statusbar, std::string recovery_dir)
    : document_(document),
      prompts_(prompts),
      statusbar_(statusbar),
      keeper_(document, std::move(recovery_dir)) {
    keeper_.signal_write_failed().connect(sigc::mem_fun(*this, &ProjectGuard::show_notice));
}

ProjectGuard::~ProjectGuard() { closing(); }

bool ProjectGuard::may_open(const std::string& project_file) {
    shared_ = false;
    const auto holder = ProjectLock::holder(ProjectLock::path_for(project_file));
    if (!holder) return true;
    if (!prompts_.ask_open_locked(holder->pid, holder->host)) return false;
    shared_ = true;
    return true;
}

void ProjectGuard::opened() {
    if (!document_.is_open()) return;
    const std::string project_file =
        document_.get_project_path() + document_.get_project_filename();
    // Another editor may have taken it since the question; a folder that cannot hold the lock
    // (read-only) is opened without one.
    if (!shared_ &&
        lock_.acquire(ProjectLock::path_for(project_file)) == ProjectLock::Result::HELD) {
        shared_ = true;
    }
    watch_files();
    if (shared_) return;
    offer_restore();
    keeper_.start();
}

void ProjectGuard::offer_restore() {
    std::optional<RecoveryStore> store = keeper_.store();
    if (!store || !store->has_copies()) return;
    RecoveryStore::Contents contents = store->read();
    if (contents.empty() && contents.problems.empty()) {
        store->remove();
        return;
    }
    if (!prompts_.ask_restore(contents.written_at)) {
        store->remove();
        return;
    }
    if (!contents.problems.empty()) {
        std::string list;
        for (const std::string& problem : contents.problems) {
            list += (list.empty() ? "" : ", ") + problem;
        }
        prompts_.show_info("Some kept changes could not be read and were left out: " + list + ".");
    }
    document_.restore_unsaved(std::move(contents.tree), std::move(contents.maps));
    if (contents.database) document_.restore_unsaved_database(*contents.database);
}

void ProjectGuard::closing() {
    keeper_.stop(true);
    lock_.release();
    shared_ = false;
    if (monitor_) monitor_->cancel();
    monitor_.reset();
    noticed_.clear();
    statusbar_.remove_all_messages(statusbar_.get_context_id("disk"));
}

void ProjectGuard::watch_files() {
    if (monitor_) monitor_->cancel();
    monitor_.reset();
    try {
        auto maps =
            Gio::File::create_for_path(project_layout::maps_dir(document_.get_project_path()));
        monitor_ = maps->monitor_directory(Gio::FILE_MONITOR_WATCH_MOVES);
        monitor_->signal_changed().connect(sigc::mem_fun(*this, &ProjectGuard::on_file_event));
    } catch (const Glib::Error& error) {
        // Without a watch, Save still asks before replacing a changed file.
        g_warning("project_guard:%d: the map files cannot be watched: %s", __LINE__,
                  error.what().c_str());
    }
}

void ProjectGuard::on_file_event(const Glib::RefPtr<Gio::File>&, const Glib::RefPtr<Gio::File>&,
                                 Gio::FileMonitorEvent event) {
    if (event == Gio::FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED ||
        event == Gio::FILE_MONITOR_EVENT_PRE_UNMOUNT ||
        event == Gio::FILE_MONITOR_EVENT_UNMOUNTED) {
        return;
    }
    for (const ProjectDocument::DiskChange& change : document_.changed_on_disk()) {
        if (!noticed_.insert(change.path).second) continue;
        show_notice(document_.describe(change) + " was changed by another program.");
    }
}

void ProjectGuard::show_notice(const std::string& message) {
    statusbar_.push(message, statusbar_.get_context_id("disk"));
}

ProjectDocument::ConflictResolver ProjectGuard::conflict_resolver() {
    return [this](const ProjectDocument::DiskChange& change) {
        return prompts_.ask_changed_on_disk(document_.describe(change), change.has_edits);
    };
}

void ProjectGuard::saved() {
    noticed_.clear();
    statusbar_.remove_all_messages(statusbar_.get_context_id("disk"));
}
