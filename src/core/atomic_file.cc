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
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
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

// Writes all of `contents` at the file's position or, with an `offset`, there; returns 0 or an
// errno.
int write_all(int fd, std::string_view contents, off_t offset = -1) {
    while (!contents.empty()) {
        const ssize_t written = offset < 0 ? write(fd, contents.data(), contents.size())
                                           : pwrite(fd, contents.data(), contents.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        contents.remove_prefix(static_cast<size_t>(written));
        if (offset >= 0) offset += written;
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

// Writes a file made piece by piece, on a thread of its own where one can be had, so that the
// next pieces are made while the last ones are written: the pieces are gathered into chunks,
// which the thread writes in order, sending what it wrote before to the disk while it writes
// the next (the sync at the end then waits for less).
class ChunkWriter {
  public:
    explicit ChunkWriter(int fd) : fd_(fd) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // Written here, as it comes.
        }
    }
    ~ChunkWriter() { stop(true); }
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Takes `bytes`; 0, or the errno of a write that failed (nothing more is written then).
    int append(std::string_view bytes) {
        if (!thread_.joinable()) {
            std::lock_guard lock(mutex_);
            if (error_ == 0) error_ = write_out(bytes);
            return error_;
        }
        while (!bytes.empty()) {
            if (current_.capacity() == 0) current_ = spare_chunk();
            const size_t taken = std::min(CHUNK - current_.size(), bytes.size());
            current_.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (current_.size() == CHUNK)
                if (const int failed = hand_over()) return failed;
        }
        std::lock_guard lock(mutex_);
        return error_;
    }
    // Takes `text` whole, to be written after what came before; 0 or an errno as append().
    int take(std::string&& text) {
        if (!thread_.joinable()) return append(text);
        if (!current_.empty())
            if (const int failed = hand_over()) return failed;
        std::lock_guard lock(mutex_);
        full_.push_back({std::move(text)});
        changed_.notify_all();
        return error_;
    }
    // Takes `text` whole, to be written at `offset`; from any thread. 0 or an errno as append().
    int place(off_t offset, std::string&& text) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            if (error_ == 0) error_ = place_out(offset, text);
            return error_;
        }
        full_.push_back({std::move(text), offset});
        changed_.notify_all();
        return error_;
    }
    // Writes what is left and waits for it; 0 or the errno of the write that failed.
    int finish() {
        if (!thread_.joinable()) return error_;
        if (!current_.empty()) hand_over();
        stop(false);
        return error_;  // the thread has ended
    }

  private:
    static constexpr size_t CHUNK = 256 * 1024;
    static constexpr size_t MAX_CHUNKS = 8;  // made or waiting at most: 2 MiB

    // Bytes written one after the other: where those not yet sent to the disk begin, and how
    // far they reach.
    struct Run {
        off_t started = 0, written = 0;
    };

    // Writes `bytes` after those given in order; 0 or the errno.
    int write_out(std::string_view bytes) {
        return write_run(in_order_, in_order_.written, bytes, false);
    }
    // Writes `bytes` at `offset`, which continues the run of placed bytes or begins another.
    int place_out(off_t offset, std::string_view bytes) {
        if (offset != placed_.written) placed_ = {offset, offset};
        return write_run(placed_, offset, bytes, true);
    }
    // Writes `bytes` at `offset`, where `run` reaches (`positioned`, or at the file's position),
    // sending what the run wrote before to the disk once that is a piece's worth.
    int write_run(Run& run, off_t offset, std::string_view bytes, bool positioned) {
        if (run.written - run.started >= WRITEBACK_PIECE) {
            sync_file_range(fd_, run.started, run.written - run.started, SYNC_FILE_RANGE_WRITE);
            run.started = run.written;
        }
        run.written += static_cast<off_t>(bytes.size());
        return write_all(fd_, bytes, positioned ? offset : -1);
    }
    std::string spare_chunk() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !spare_.empty() || made_ < MAX_CHUNKS; });
        if (spare_.empty()) {
            ++made_;
            std::string chunk;
            chunk.reserve(CHUNK);
            return chunk;
        }
        std::string chunk = std::move(spare_.back());
        spare_.pop_back();
        return chunk;
    }
    int hand_over() {
        std::lock_guard lock(mutex_);
        full_.push_back({std::move(current_)});
        current_ = std::string();
        changed_.notify_all();
        return error_;
    }
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !full_.empty() || stopping_; });
            if (full_.empty()) return;
            auto [chunk, offset] = std::move(full_.front());
            full_.pop_front();
            const bool write = error_ == 0 && !abandoned_;
            lock.unlock();
            // The runs are this thread's only while it runs.
            const int failed = write ? offset < 0 ? write_out(chunk) : place_out(offset, chunk) : 0;
            chunk.clear();
            // A string taken whole is let go (here, not holding the lock).
            const bool spare = chunk.capacity() >= CHUNK && chunk.capacity() <= 2 * CHUNK;
            if (!spare) std::string().swap(chunk);
            lock.lock();
            if (failed != 0) error_ = failed;
            if (spare) spare_.push_back(std::move(chunk));
            changed_.notify_all();
        }
    }
    // Ends the thread once it has written what it was given (or, `abandon`ing, dropped it).
    void stop(bool abandon) {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            abandoned_ = abandon;
        }
        changed_.notify_all();
        thread_.join();
    }

    const int fd_;
    std::string current_;  // being filled, on the caller's thread
    std::mutex mutex_;
    std::condition_variable changed_;
    struct Piece {
        std::string bytes;
        off_t offset = -1;  // where it is placed; -1 for after what came before
    };
    std::deque<Piece> full_;          // waiting to be written, in order
    std::vector<std::string> spare_;  // written, to be filled again
    size_t made_ = 0;
    bool stopping_ = false, abandoned_ = false;
    int error_ = 0;
    Run in_order_;        // the bytes given in order, from the file's start
    Run placed_{-1, -1};  // the placed bytes that follow each other last
    std::thread thread_;  // last: started once everything it uses is there
};

// A new version written beside its file, waiting to be renamed into place.
struct Pending {
    std::string path;
    std::string temporary;
    off_t replaced_size = -1;  // the old version's size; -1 without one
    bool spared = false;       // the old version is to be kept as the next one's spare
};

// From this size on, the version a rename replaces is kept open across the rename and let go
// later on a thread of its own: freeing megabytes of a file (its cached pages, its blocks) took
// longer during the rename than writing them.
constexpr off_t LARGE_FILE = 1024 * 1024;

// Spare versions. Once a large file made as it was written has been put in place, its old
// version is kept under the temporary name the new one had, to be written over by the next
// version: filling pages the system already holds, on blocks the file already has, took half
// as long as filling a new file. Each is known by the file it was (device and inode), so that
// a file put in its place by anyone else is never written; a spare goes when the editor lets
// go of its folder, or exits, and one left by a crash goes as any temporary file does.
class Spares {
  public:
    // The spare kept for `path`, opened to be written over; -1 without one. It is no longer
    // kept: it is the new version's temporary file now, `temporary` its name.
    int take(const std::string& path, std::string& temporary) {
        std::lock_guard lock(mutex_);
        const auto found = spares_.find(path);
        if (found == spares_.end()) return -1;
        const Spare spare = found->second;
        spares_.erase(found);
        const int fd = open(spare.name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return -1;
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != spare.device ||
            info.st_ino != spare.inode || info.st_nlink != 1) {
            close(fd);
            return -1;
        }
        temporary = spare.name;
        return fd;
    }
    // Keeps the file now named `name` (the old version of `path`) as its spare.
    void keep(const std::string& path, const std::string& name) {
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
        std::lock_guard lock(mutex_);
        spares_[path] = {name, info.st_dev, info.st_ino};
    }
    // Removes the spares of the files in `folder` and below; all of them for "".
    void remove_below(const std::string& folder) {
        std::lock_guard lock(mutex_);
        for (auto it = spares_.begin(); it != spares_.end();) {
            if (!folder.empty() && it->first.compare(0, folder.size(), folder) != 0) {
                ++it;
                continue;
            }
            remove(it->second);
            it = spares_.erase(it);
        }
    }
    void remove_all() { remove_below(""); }

  private:
    struct Spare {
        std::string name;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // Removes the spare's file when it is still the one kept.
    static void remove(const Spare& spare) {
        struct stat info {};
        if (lstat(spare.name.c_str(), &info) == 0 && info.st_dev == spare.device &&
            info.st_ino == spare.inode)
            g_unlink(spare.name.c_str());
    }

    std::mutex mutex_;
    std::map<std::string, Spare> spares_;  // by the path of the file each was
};

Spares& spares() {
    // Never destroyed, so that a document let go late at exit still finds it; its files go
    // when the process ends.
    static Spares* const kept = [] {
        auto* made = new Spares;
        std::atexit([] { spares().remove_all(); });
        return made;
    }();
    return *kept;
}

// Checks that the file at `path` may be replaced and writes the new version into a temporary
// file beside it; throws (leaving nothing behind) when it cannot.
// `whole`: the contents come in one piece, written as it is. `read_back`: as Replacement::written.
Pending prepare(const std::string& path, const Contents& write_contents, size_t limit, bool whole,
                const ReadBack& read_back = {}) {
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
    // A large file made as it is written goes over its spare, where there is one, and keeps
    // the old version as the next spare.
    const bool spared = !whole && exists && old.st_size >= LARGE_FILE;
    std::string temporary;
    int fd = spared ? spares().take(path, temporary) : -1;
    if (fd < 0) {
        temporary = Glib::build_filename(
            Glib::path_get_dirname(path),
            "." + Glib::path_get_basename(path) + std::string(TEMPORARY_MARK) + "XXXXXX");
        fd = g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) fail(path, "write", errno);
    }
    int error_number = take_over(fd, exists ? &old : nullptr);
    try {
        if (error_number == 0) {
            size_t size = 0;
            if (whole) {
                write_contents(Append([&](std::string_view bytes) {
                    if (const int failed = write_all(fd, bytes)) fail(path, "write", failed);
                    size += bytes.size();
                }));
            } else {
                ChunkWriter writer(fd);
                // Where the placed pieces begin and end, and their bytes.
                std::mutex placing;
                size_t placed_from = std::numeric_limits<size_t>::max(), placed_end = 0;
                size_t placed = 0;
                write_contents(Append(
                    [&](std::string_view bytes) {
                        if (const int failed = writer.append(bytes)) fail(path, "write", failed);
                        size += bytes.size();
                    },
                    [&](std::string&& text) {
                        size += text.size();
                        if (const int failed = writer.take(std::move(text)))
                            fail(path, "write", failed);
                    },
                    [&](size_t offset, std::string&& text) {
                        {
                            std::lock_guard lock(placing);
                            placed_from = std::min(placed_from, offset);
                            placed_end = std::max(placed_end, offset + text.size());
                            placed += text.size();
                        }
                        if (const int failed =
                                writer.place(static_cast<off_t>(offset), std::move(text)))
                            fail(path, "write", failed);
                    }));
                if (const int failed = writer.finish()) fail(path, "write", failed);
                if (placed_from != std::numeric_limits<size_t>::max()) {
                    // The pieces placed must follow what came in order, and each other.
                    if (placed_from != size || placed_end - placed_from != placed)
                        throw Glib::FileError(Glib::FileError::FAILED,
                                              "“" + Glib::filename_display_name(path) +
                                                  "” was not written: its parts did not fit "
                                                  "together.");
                    size = placed_end;
                }
            }
            if (size > limit) throw too_large(path, size, limit);
            // A spare written over may have been longer. (Truncating a file to the size it has
            // would wait for its last page, when that is on its way to the disk.)
            struct stat written {};
            if (fstat(fd, &written) != 0)
                error_number = errno;
            else if (written.st_size > static_cast<off_t>(size) &&
                     ftruncate(fd, static_cast<off_t>(size)) != 0)
                error_number = errno;
            // A large file is read back while the system sends it to the disk.
            std::future<void> reading;
            if (error_number == 0 && read_back) {
                if (size >= static_cast<size_t>(LARGE_FILE)) try {
                        reading = std::async(std::launch::async, read_back, fd, size);
                    } catch (const std::system_error&) {
                        // Read here, before the sync.
                    }
                if (!reading.valid()) read_back(fd, size);
            }
            if (error_number == 0 && fsync(fd) != 0) error_number = errno;
            if (reading.valid()) reading.get();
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
    return {path, std::move(temporary), exists ? old.st_size : -1, spared};
}

// The same for contents held whole, refused when larger than `limit`.
Pending prepare(const std::string& path, std::string_view contents, size_t limit) {
    if (contents.size() > limit) throw too_large(path, contents.size(), limit);
    return prepare(
        path, [contents](const Append& append) { append(contents); }, limit, true);
}

void commit(const Pending& pending, Replaced& replaced) {
    // The old version takes the new one's temporary name in the same step, as the next spare;
    // where the file system cannot swap names, it is replaced as any other.
    if (pending.spared && renameat2(AT_FDCWD, pending.temporary.c_str(), AT_FDCWD,
                                    pending.path.c_str(), RENAME_EXCHANGE) == 0) {
        spares().keep(pending.path, pending.temporary);
        sync_folder(Glib::path_get_dirname(pending.path));
        return;
    }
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
    commit(prepare(path, write_contents, std::numeric_limits<size_t>::max(), false), replaced);
}

void replace_all(const std::vector<Replacement>& files, size_t* failed, Replaced* replaced) {
    Replaced own;
    std::vector<Pending> pending;
    size_t index = 0;
    size_t placed = 0;  // the pending files renamed into place (or tried)
    try {
        for (; index < files.size(); ++index) {
            const Replacement& file = files[index];
            pending.push_back(file.write
                                  ? prepare(file.path, file.write, file.limit, false, file.written)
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

void remove_spares(const std::string& folder) {
    spares().remove_below(folder.empty() || folder.back() == '/' ? folder : folder + "/");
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
