#pragma once

#include <giomm/filemonitor.h>
#include <gtkmm/button.h>
#include <gtkmm/statusbar.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/editor_prompts.h"
#include "core/clock.h"
#include "core/project_document.h"
#include "core/project_lock.h"
#include "core/recovery_keeper.h"

// Keeps the open project's work safe from other programs and from crashes: the project lock
// (and the question when another editor has the project open), the watch on the map files,
// the map tree and the database (a map without unsaved changes that another program changed
// is read again at once; one with changes gets a notice in the status bar and a Reload button
// there; each event looks only at the files it names), the question before Save replaces such
// a file, and the recovery copies with the offer to restore those a crashed session left.
class ProjectGuard {
  public:
    // Recovery copies go below `recovery_dir` (RecoveryStore::default_base_dir() by default),
    // when `clock` says it is time; the clock must outlive the guard.
    ProjectGuard(ProjectDocument& document, EditorPrompts& prompts, Gtk::Statusbar& statusbar,
                 Clock& clock = Clock::main_loop());
    ProjectGuard(ProjectDocument& document, EditorPrompts& prompts, Gtk::Statusbar& statusbar,
                 std::string recovery_dir, Clock& clock = Clock::main_loop());
    // Ends the session normally (see closing()).
    ~ProjectGuard();
    ProjectGuard(const ProjectGuard&) = delete;
    ProjectGuard& operator=(const ProjectGuard&) = delete;

    // Before `project_file` is opened: when another running editor has it open, asks whether
    // to open it anyway (or to take it over, when that editor's host stopped renewing its lock);
    // false when the user declines.
    bool may_open(const std::string& project_file);
    // After the document opened the project: takes the lock (asking, as may_open() does, when
    // another editor took it in the meantime), renews it while the project is open, watches the
    // map files, offers to restore the copies sessions that did not end normally left, and keeps
    // copies from now on. With another editor on the project, neither its lock nor its copies
    // are touched, and this one keeps copies of its own. False when the user declined to open.
    bool opened();
    // The project closes normally (Close, Quit, Revert, another project): its copies go, the
    // lock is released and the watch ends.
    void closing();
    // Asks about each file a Save would replace that another program changed.
    ProjectDocument::ConflictResolver conflict_resolver();
    // After a Save: the notices about changed files are done with.
    void saved();

    RecoveryKeeper& keeper() { return keeper_; }
    const ProjectLock& lock() const { return lock_; }

  private:
    EditorPrompts::LockAnswer ask_about(const ProjectLock::Owner& holder);
    void offer_restore();
    void watch_files();
    void stop_watching();
    // An event of the watch on `folder` (at `folder_path`, ending in "/") about `file` (and,
    // for a rename or a move, `other`).
    void on_file_event(const Glib::RefPtr<Gio::File>& folder, const std::string& folder_path,
                       const Glib::RefPtr<Gio::File>& file, const Glib::RefPtr<Gio::File>& other,
                       Gio::FileMonitorEvent event);
    // Reads `change`'s map again, or tells of the change in the status bar.
    void take_notice(const ProjectDocument::DiskChange& change, Gio::FileMonitorEvent event);
    // Pushes `message` in the status bar's context for files; returns its message id.
    guint show_notice(const std::string& message);
    // Whether `change` is a map file another program finished writing, which the document
    // holds no unsaved changes of: reading it again loses nothing.
    bool reads_again(const ProjectDocument::DiskChange& change, Gio::FileMonitorEvent event) const;
    // The status bar's Reload: reads the offered maps again, dropping their changes, after
    // asking.
    void on_reload_clicked();
    void clear_notices();

    ProjectDocument& document_;
    EditorPrompts& prompts_;
    Gtk::Statusbar& statusbar_;
    std::string recovery_dir_;
    RecoveryKeeper keeper_;
    ProjectLock lock_;
    sigc::connection renewal_;
    // The user's answer about another editor's lock, when there was one.
    std::optional<EditorPrompts::LockAnswer> lock_answer_;
    // The stores of crashed sessions whose work was restored, removed once this session's copies
    // hold it.
    std::vector<RecoveryStore> restored_from_;
    // The watches on the folders of the map files and of the database.
    std::vector<Glib::RefPtr<Gio::FileMonitor>> monitors_;
    // Files whose change the status bar told of.
    std::set<std::string> noticed_;
    // Maps with unsaved changes whose files another program changed, which Reload reads again,
    // with the status bar's message about each.
    std::map<int, guint> offered_;
    Gtk::Button reload_button_{"_Reload", true};
};
