#include "core/atomic_file.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/convert.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "core/bounded_file.h"

namespace atomic_file {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& doing, int error_number) {
    throw Glib::FileError(static_cast<Glib::FileError::Code>(g_file_error_from_errno(error_number)),
                          "Failed to " + doing + " “" + Glib::filename_display_name(path) +
                              "”: " + g_strerror(error_number));
}

// Gives the new file what the old one had; returns 0 or an errno.
int take_over(int fd, const struct stat* old) {
    if (!old) return 0;
    // The owner first: changing it may clear the set-id bits that fchmod then restores.
    if ((old->st_uid != geteuid() || old->st_gid != getegid()) &&
        fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Only the superuser may give a file away; the group may stay if the user is in it.
        [[maybe_unused]] const int group_kept = fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    }
    return fchmod(fd, old->st_mode & 07777) == 0 ? 0 : errno;
}

// Writes all of `contents`; returns 0 or an errno.
int write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Syncs the folder so that the rename itself survives a power cut. Some file systems cannot
// sync a folder; the file is in place all the same.
void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// "75.5 MiB": a size for the messages, to one decimal.
std::string mebibytes(size_t bytes) {
    char text[32];
    g_snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Contents of `size` bytes for the file at `path`, whose reader takes at most `limit`.
Glib::FileError too_large(const std::string& path, size_t size, size_t limit) {
    return Glib::FileError(Glib::FileError::FAILED, "“" + Glib::filename_display_name(path) +
                                                        "” would be " + mebibytes(size) +
                                                        ", more than the " +
                                                        bounded_file::size_text(limit) +
                                                        " the editor reads back, and was not "
                                                        "written.");
}

// How much written text is sent to the disk at once while more is being made.
constexpr off_t WRITEBACK_PIECE = 512 * 1024;

// A new version written beside its file, waiting to be renamed into place.
struct Pending {
    std::string path;
    std::string temporary;
    off_t replaced_size = -1;  // the old version's size; -1 without one
};

// From this size on, the version a rename replaces is kept open across the rename and let go
// later on a thread of its own: freeing megabytes of a file (its cached pages, its blocks) took
// longer during the rename than writing them.
constexpr off_t LARGE_FILE = 1024 * 1024;

// Checks that the file at `path` may be replaced and writes the new version into a temporary
// file beside it; throws (leaving nothing behind) when it cannot.
Pending prepare(const std::string& path, const Contents& write_contents, size_t limit) {
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) fail(path, "replace", EISDIR);
        if (!S_ISREG(old.st_mode)) {
            throw Glib::FileError(Glib::FileError::FAILED,
                                  "“" + Glib::filename_display_name(path) +
                                      "” is not a regular file and was not replaced.");
        }
        // Write permission for nobody is the user's say-so, even where this process (run by
        // the superuser) could write anyway.
        if ((old.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) {
            throw Glib::FileError(
                Glib::FileError::ACCESS_DENIED,
                "“" + Glib::filename_display_name(path) + "” is read-only and was not replaced.");
        }
    }
    const std::string folder = Glib::path_get_dirname(path);
    std::string temporary = Glib::build_filename(
        folder, "." + Glib::path_get_basename(path) + std::string(TEMPORARY_MARK) + "XXXXXX");
    const int fd = g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) fail(path, "write", errno);
    int error_number = take_over(fd, exists ? &old : nullptr);
    try {
        if (error_number == 0) {
            off_t written = 0, started = 0;  // bytes in the file, and those sent to the disk
            write_contents([&](std::string_view bytes) {
                // What the caller made before goes to the disk while this piece is written
                // (and the next one made), so that the sync below waits for less. The last
                // piece is left to the sync.
                if (written - started >= WRITEBACK_PIECE) {
                    sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
                    started = written;
                }
                if (const int failed = write_all(fd, bytes)) fail(path, "write", failed);
                written += static_cast<off_t>(bytes.size());
            });
            if (static_cast<size_t>(written) > limit) throw too_large(path, written, limit);
            if (fsync(fd) != 0) error_number = errno;
        }
    } catch (...) {
        close(fd);
        g_unlink(temporary.c_str());
        throw;
    }
    if (close(fd) != 0 && error_number == 0) error_number = errno;
    if (error_number != 0) {
        g_unlink(temporary.c_str());
        fail(path, "write", error_number);
    }
    return {path, std::move(temporary), exists ? old.st_size : -1};
}

// The same for contents held whole, refused when larger than `limit`.
Pending prepare(const std::string& path, std::string_view contents, size_t limit) {
    if (contents.size() > limit) throw too_large(path, contents.size(), limit);
    return prepare(
        path, [contents](const Append& append) { append(contents); }, limit);
}

void commit(const Pending& pending, Replaced& replaced) {
    // The old version, opened so that the rename does not free it.
    const int old = pending.replaced_size >= LARGE_FILE
                        ? open(pending.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                        : -1;
    if (rename(pending.temporary.c_str(), pending.path.c_str()) != 0) {
        const int error_number = errno;
        if (old >= 0) close(old);
        g_unlink(pending.temporary.c_str());
        fail(pending.path, "replace", error_number);
    }
    replaced.hold(old);
    sync_folder(Glib::path_get_dirname(pending.path));
}

}  // namespace

Replaced::~Replaced() {
    if (fds_.empty()) return;
    try {
        std::thread([fds = fds_] {
            for (int fd : fds) close(fd);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: they are let go here.
        for (int fd : fds_) close(fd);
    }
}

void Replaced::hold(int fd) {
    if (fd >= 0) fds_.push_back(fd);
}

void replace(const std::string& path, std::string_view contents, size_t limit) {
    Replaced replaced;
    commit(prepare(path, contents, limit), replaced);
}

void replace_streamed(const std::string& path, const Contents& write_contents) {
    Replaced replaced;
    commit(prepare(path, write_contents, std::numeric_limits<size_t>::max()), replaced);
}

void replace_all(const std::vector<Replacement>& files, size_t* failed, Replaced* replaced) {
    Replaced own;
    std::vector<Pending> pending;
    size_t index = 0;
    size_t placed = 0;  // the pending files renamed into place (or tried)
    try {
        for (; index < files.size(); ++index) {
            const Replacement& file = files[index];
            pending.push_back(file.write ? prepare(file.path, file.write, file.limit)
                                         : prepare(file.path, file.contents, file.limit));
        }
        for (index = 0; index < pending.size(); ++index) {
            ++placed;
            commit(pending[index], replaced ? *replaced : own);
        }
    } catch (const Glib::Error&) {
        for (size_t i = placed; i < pending.size(); ++i) g_unlink(pending[i].temporary.c_str());
        if (failed) *failed = index;
        throw;
    }
}

bool is_temporary_name(std::string_view name) {
    constexpr size_t random_part = 6;  // the XXXXXX of the template
    if (name.size() < 1 + 1 + TEMPORARY_MARK.size() + random_part || name.front() != '.')
        return false;
    const size_t mark = name.size() - random_part - TEMPORARY_MARK.size();
    return name.substr(mark, TEMPORARY_MARK.size()) == TEMPORARY_MARK;
}

int remove_leftovers(const std::string& folder) {
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const gchar* name = g_dir_read_name(dir)) {
        if (!is_temporary_name(name)) continue;
        const std::string path = Glib::build_filename(folder, name);
        GStatBuf info;
        if (g_lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (g_unlink(path.c_str()) == 0) ++removed;
    }
    g_dir_close(dir);
    return removed;
}

}  // namespace atomic_file
