#pragma once

#include <optional>
#include <string>

// The mark that an editor has a project open: a small file beside the project file holding the
// process id and host name of that editor (and the boot of its machine). A lock whose process is
// gone — it crashed or its machine restarted — is taken over; one from another host cannot be
// checked from here and counts as held.
class ProjectLock {
  public:
    // Who holds a lock.
    struct Owner {
        long pid = 0;
        std::string host;
        // The kernel's id of the running boot; "" where the system has none.
        std::string boot_id;

        bool operator==(const Owner&) const = default;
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
    // This process.
    static Owner current_process();
    // Whether the owner may still be running: on this host, its process exists and the machine
    // has not restarted since; on another host, always.
    static bool is_alive(const Owner& owner);
    // The living editor other than this process that holds the lock at `lock_path`; nullopt when
    // there is none (no lock file, an unreadable one, a stale one, or this process's own).
    static std::optional<Owner> holder(const std::string& lock_path);

    // Takes the lock at `lock_path`, releasing any other this object held. A lock held by a
    // living editor other than this process is left alone (HELD); a stale one, or one of this
    // process, is replaced.
    Result acquire(const std::string& lock_path);
    // Removes the lock file if this object took it and it still names this process.
    void release();
    bool held() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // The file's text for `owner`, and back; nullopt for text that names no process.
    static std::string to_text(const Owner& owner);
    static std::optional<Owner> parse(const std::string& text);

  private:
    static Result place(const std::string& pending, const std::string& lock_path,
                        const std::string& text);

    std::string path_;
};
