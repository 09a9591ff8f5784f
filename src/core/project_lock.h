#pragma once

#include <glib.h>

#include <optional>
#include <string>

// The mark that an editor has a project open: a small file beside the project file holding the
// process id and host name of that editor, the boot of its machine and the last time the editor
// renewed it (its heartbeat). A lock whose process is gone — it crashed or its machine restarted
// — is taken over; one from another host cannot be checked from here and counts as held, but
// once its heartbeat is older than STALE_SECONDS the user may take it over.
class ProjectLock {
  public:
    // How often a held lock is renewed, and how old a heartbeat of another host may grow before
    // the lock counts as no longer renewed; in seconds.
    static constexpr int RENEW_SECONDS = 60;
    static constexpr int STALE_SECONDS = 10 * 60;

    // Who holds a lock.
    struct Owner {
        long pid = 0;
        std::string host;
        // The kernel's id of the running boot; "" where the system has none.
        std::string boot_id;
        // When the lock was last written or renewed, in seconds since 1970; 0 when it does not
        // say (a lock of an earlier version). Not part of who the owner is.
        gint64 heartbeat = 0;

        bool operator==(const Owner& other) const {
            return pid == other.pid && host == other.host && boot_id == other.boot_id;
        }
    };
    enum class Result {
        ACQUIRED,  // this process holds the lock now
        HELD,      // a living editor elsewhere holds it (see holder())
        FAILED,    // the lock file could not be written (a read-only folder, …); none is held
    };

    ProjectLock() = default;
    // Releases a lock still held.
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // The lock file of the project file at `project_file`: ".<file name>.lock" beside it.
    static std::string path_for(const std::string& project_file);
    // This process, with the heartbeat of now.
    static Owner current_process();
    // Whether the owner may still be running: on this host, its process exists and the machine
    // has not restarted since; on another host, always.
    static bool is_alive(const Owner& owner);
    // Whether the owner's lock was renewed within STALE_SECONDS before `now` (seconds since
    // 1970): false for a lock without a heartbeat, true for one from the future.
    static bool is_renewed(const Owner& owner, gint64 now);
    // The living editor other than this process that holds the lock at `lock_path`; nullopt when
    // there is none (no lock file, an unreadable one, a stale one, or this process's own).
    static std::optional<Owner> holder(const std::string& lock_path);

    // Takes the lock at `lock_path`, releasing any other this object held. A lock held by a
    // living editor other than this process is left alone (HELD); a stale one, or one of this
    // process, is replaced. Of several editors trying at once exactly one acquires it, a stale
    // lock included: replacing one is decided under a mark file (".<lock>.break") that only one
    // process can create.
    Result acquire(const std::string& lock_path);
    // The same, replacing the lock of a living holder too: the user took it over.
    Result take_over(const std::string& lock_path);
    // Writes a new heartbeat into the lock this object holds; false (and the lock no longer
    // held) when the file no longer names this process, since another editor took it over.
    bool renew();
    // Removes the lock file if this object took it and it still names this process.
    void release();
    bool held() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // The file's text for `owner`, and back; nullopt for text that names no process.
    static std::string to_text(const Owner& owner);
    static std::optional<Owner> parse(const std::string& text);

  private:
    Result take(const std::string& lock_path, bool replace_living);
    static Result place(const std::string& pending, const std::string& lock_path,
                        const std::string& text, bool replace_living);

    std::string path_;
};
