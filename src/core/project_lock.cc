#include "core/project_lock.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/stringutils.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

// A lock file is a few dozen bytes; anything much larger was not written by an editor.
constexpr gsize kMaxLockSize = 4096;

std::string boot_id() {
    try {
        std::string text = Glib::file_get_contents("/proc/sys/kernel/random/boot_id");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    } catch (const Glib::Error&) {
        return {};
    }
}

std::optional<std::string> read_small_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string text(kMaxLockSize + 1, '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (got < 0 || static_cast<gsize>(got) > kMaxLockSize) return std::nullopt;
    text.resize(static_cast<size_t>(got));
    return text;
}

// Writes `text` to a new file at `path`; false (and no file) when it cannot.
bool write_new_file(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) g_remove(path.c_str());
    return written;
}

// How long an editor waits for another one that is replacing a stale lock, and how old a mark
// of one grows before it counts as left by a crash.
constexpr auto BREAK_WAIT = std::chrono::seconds(2);
constexpr auto BREAK_POLL = std::chrono::milliseconds(10);
constexpr gint64 BREAK_MARK_STALE_SECONDS = 10;

// The mark that this process decides whether a lock is stale and replaces it; only the one that
// created it may. Removed when it goes.
class BreakMark {
  public:
    explicit BreakMark(std::string path) : path_(std::move(path)) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        taken_ = fd >= 0;
        if (taken_) ::close(fd);
    }
    ~BreakMark() {
        if (taken_) g_remove(path_.c_str());
    }
    BreakMark(const BreakMark&) = delete;
    BreakMark& operator=(const BreakMark&) = delete;
    bool taken() const { return taken_; }
    // Removes a mark whose maker died before removing it.
    void clear_if_abandoned() const {
        struct stat info {};
        if (::stat(path_.c_str(), &info) == 0 &&
            g_get_real_time() / G_USEC_PER_SEC - info.st_mtime > BREAK_MARK_STALE_SECONDS)
            g_remove(path_.c_str());
    }

  private:
    std::string path_;
    bool taken_ = false;
};

}  // namespace

ProjectLock::~ProjectLock() { release(); }

std::string ProjectLock::path_for(const std::string& project_file) {
    const std::string dir = Glib::path_get_dirname(project_file);
    return Glib::build_filename(dir, "." + Glib::path_get_basename(project_file) + ".lock");
}

ProjectLock::Owner ProjectLock::current_process() {
    // The process id is asked each time: a forked child is an editor of its own.
    static const Owner machine{0, g_get_host_name(), boot_id()};
    Owner self = machine;
    self.pid = static_cast<long>(::getpid());
    self.heartbeat = g_get_real_time() / G_USEC_PER_SEC;
    return self;
}

bool ProjectLock::is_renewed(const Owner& owner, gint64 now) {
    return owner.heartbeat > 0 && now - owner.heartbeat <= STALE_SECONDS;
}

bool ProjectLock::is_alive(const Owner& owner) {
    const Owner self = current_process();
    if (owner.host != self.host) return true;
    if (!owner.boot_id.empty() && !self.boot_id.empty() && owner.boot_id != self.boot_id) {
        return false;
    }
    if (owner.pid <= 0) return false;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM;
}

std::optional<ProjectLock::Owner> ProjectLock::holder(const std::string& lock_path) {
    const std::optional<std::string> text = read_small_file(lock_path);
    if (!text) return std::nullopt;
    const std::optional<Owner> owner = parse(*text);
    if (!owner || *owner == current_process() || !is_alive(*owner)) return std::nullopt;
    return owner;
}

ProjectLock::Result ProjectLock::acquire(const std::string& lock_path) {
    return take(lock_path, false);
}

ProjectLock::Result ProjectLock::take_over(const std::string& lock_path) {
    return take(lock_path, true);
}

ProjectLock::Result ProjectLock::take(const std::string& lock_path, bool replace_living) {
    release();
    const std::string text = to_text(current_process());
    // The lock appears complete or not at all: written under a name of its own, then linked
    // into place, which fails when a lock is there already.
    const std::string pending = lock_path + "." + std::to_string(current_process().pid) + ".tmp";
    g_remove(pending.c_str());
    Result result = Result::FAILED;
    if (write_new_file(pending, text)) {
        result = place(pending, lock_path, text, replace_living);
        g_remove(pending.c_str());
    }
    if (result == Result::ACQUIRED) path_ = lock_path;
    return result;
}

ProjectLock::Result ProjectLock::place(const std::string& pending, const std::string& lock_path,
                                       const std::string& text, bool replace_living) {
    const auto deadline = std::chrono::steady_clock::now() + BREAK_WAIT;
    for (;;) {
        if (::link(pending.c_str(), lock_path.c_str()) == 0) return Result::ACQUIRED;
        // A file system without hard links: creating the lock exclusively is the next best.
        if (errno != EEXIST && write_new_file(lock_path, text)) return Result::ACQUIRED;
        if (!Glib::file_test(lock_path, Glib::FILE_TEST_EXISTS)) return Result::FAILED;
        if (!replace_living && holder(lock_path)) return Result::HELD;
        // Stale, this process's own, or taken over: replaced in one step by the one editor that
        // holds the mark, after looking again, so that two editors never both replace it.
        BreakMark mark(lock_path + ".break");
        if (mark.taken()) {
            if (!replace_living && holder(lock_path)) return Result::HELD;
            return g_rename(pending.c_str(), lock_path.c_str()) == 0 ? Result::ACQUIRED
                                                                     : Result::FAILED;
        }
        // Another editor is replacing it: its lock will be there in a moment.
        if (std::chrono::steady_clock::now() > deadline) return Result::HELD;
        mark.clear_if_abandoned();
        std::this_thread::sleep_for(BREAK_POLL);
    }
}

bool ProjectLock::renew() {
    if (path_.empty()) return false;
    const std::optional<std::string> text = read_small_file(path_);
    const std::optional<Owner> owner = text ? parse(*text) : std::nullopt;
    if (!owner || !(*owner == current_process())) {
        path_.clear();
        return false;
    }
    const std::string pending = path_ + "." + std::to_string(owner->pid) + ".tmp";
    g_remove(pending.c_str());
    const bool renewed = write_new_file(pending, to_text(current_process())) &&
                         g_rename(pending.c_str(), path_.c_str()) == 0;
    g_remove(pending.c_str());
    return renewed;
}

void ProjectLock::release() {
    if (path_.empty()) return;
    const std::optional<std::string> text = read_small_file(path_);
    if (text) {
        const std::optional<Owner> owner = parse(*text);
        // Another editor took it over (it judged this one gone): its lock stays.
        if (owner && *owner == current_process()) g_remove(path_.c_str());
    }
    path_.clear();
}

std::string ProjectLock::to_text(const Owner& owner) {
    return std::to_string(owner.pid) + "\n" + owner.host + "\n" + owner.boot_id + "\n" +
           std::to_string(owner.heartbeat) + "\n";
}

std::optional<ProjectLock::Owner> ProjectLock::parse(const std::string& text) {
    std::istringstream lines(text);
    std::string pid_line;
    Owner owner;
    if (!std::getline(lines, pid_line) || !std::getline(lines, owner.host)) return std::nullopt;
    std::getline(lines, owner.boot_id);
    std::string heartbeat_line;
    if (std::getline(lines, heartbeat_line)) {
        const char* heartbeat_end = heartbeat_line.data() + heartbeat_line.size();
        const auto [at, failed] =
            std::from_chars(heartbeat_line.data(), heartbeat_end, owner.heartbeat);
        if (failed != std::errc() || at != heartbeat_end || owner.heartbeat < 0)
            owner.heartbeat = 0;
    }
    const char* end = pid_line.data() + pid_line.size();
    const auto [stop, error] = std::from_chars(pid_line.data(), end, owner.pid);
    if (error != std::errc() || stop != end || owner.pid <= 0 || owner.host.empty()) {
        return std::nullopt;
    }
    return owner;
}
