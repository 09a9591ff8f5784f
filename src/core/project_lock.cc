#include "core/project_lock.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/stringutils.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <sstream>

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

}  // namespace

ProjectLock::~ProjectLock() { release(); }

std::string ProjectLock::path_for(const std::string& project_file) {
    const std::string dir = Glib::path_get_dirname(project_file);
    return Glib::build_filename(dir, "." + Glib::path_get_basename(project_file) + ".lock");
}

ProjectLock::Owner ProjectLock::current_process() {
    static const Owner self{static_cast<long>(::getpid()), g_get_host_name(), boot_id()};
    return self;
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
    release();
    const std::string text = to_text(current_process());
    // The lock appears complete or not at all: written under a name of its own, then linked
    // into place, which fails when a lock is there already.
    const std::string pending = lock_path + "." + std::to_string(current_process().pid) + ".tmp";
    g_remove(pending.c_str());
    Result result = Result::FAILED;
    if (write_new_file(pending, text)) {
        result = place(pending, lock_path, text);
        g_remove(pending.c_str());
    }
    if (result == Result::ACQUIRED) path_ = lock_path;
    return result;
}

ProjectLock::Result ProjectLock::place(const std::string& pending, const std::string& lock_path,
                                       const std::string& text) {
    if (::link(pending.c_str(), lock_path.c_str()) == 0) return Result::ACQUIRED;
    // A file system without hard links: creating the lock exclusively is the next best.
    if (errno != EEXIST && write_new_file(lock_path, text)) return Result::ACQUIRED;
    if (!Glib::file_test(lock_path, Glib::FILE_TEST_EXISTS)) return Result::FAILED;
    if (holder(lock_path)) return Result::HELD;
    // Stale, or this process's own: replaced in one step.
    return g_rename(pending.c_str(), lock_path.c_str()) == 0 ? Result::ACQUIRED : Result::FAILED;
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
    return std::to_string(owner.pid) + "\n" + owner.host + "\n" + owner.boot_id + "\n";
}

std::optional<ProjectLock::Owner> ProjectLock::parse(const std::string& text) {
    std::istringstream lines(text);
    std::string pid_line;
    Owner owner;
    if (!std::getline(lines, pid_line) || !std::getline(lines, owner.host)) return std::nullopt;
    std::getline(lines, owner.boot_id);
    const char* end = pid_line.data() + pid_line.size();
    const auto [stop, error] = std::from_chars(pid_line.data(), end, owner.pid);
    if (error != std::errc() || stop != end || owner.pid <= 0 || owner.host.empty()) {
        return std::nullopt;
    }
    return owner;
}
