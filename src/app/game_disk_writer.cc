/*
 * Drives libarchive's zip writer over a list of entries in resumable steps. The first step() opens
 * the temporary file; each step then alternates begin_entry and write_some, with index_, in_entry_
 * and written_ keeping the place between calls, and finish() follows once the last entry is
 * complete. Every failure goes through fail(), which cleans up and leaves WRITING, after which
 * step() and cancel() do nothing. The output path itself is changed only by the rename in
 * finish().
 */
#include "app/game_disk_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/miscutils.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/atomic_file.h"

namespace {

// Serves as both the largest single read and the archive's block size.
constexpr size_t BUFFER_SIZE = 256 * 1024;

// Files whose format is compressed already: deflating them again costs time and saves nothing.
bool is_compressed_format(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string suffix = name.substr(dot + 1);
    // Lowercased for ASCII letters only, whatever the locale, so "Theme.OGG" counts as "ogg".
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
    for (const char* known : {"png", "ogg", "oga", "opus", "mp3", "flac"})
        if (suffix == known) return true;
    return false;
}

std::string errno_text(int number) { return g_strerror(number); }

}  // namespace

GameDiskWriter::GameDiskWriter(std::vector<game_disk_contents::Entry> entries, std::string output)
    : entries_(std::move(entries)), output_(std::move(output)) {
    // Adds up the listed sizes. Since write_some puts in exactly that many bytes per entry,
    // bytes_done_ meets this total at the end.
    for (const auto& entry : entries_) bytes_total_ += entry.size;
}

GameDiskWriter::~GameDiskWriter() {
    // The other states have already released the files, and a writer never stepped has made none.
    if (state_ == State::WRITING && started_) discard();
}

const game_disk_contents::Entry* GameDiskWriter::current() const {
    return index_ < entries_.size() ? &entries_[index_] : nullptr;
}

void GameDiskWriter::cancel() {
    if (state_ != State::WRITING) return;
    // Harmless before the first step, when every handle is still -1 or null.
    discard();
    state_ = State::CANCELLED;
}

GameDiskWriter::State GameDiskWriter::run() {
    // Each pass handles up to 4 MiB (16 times 256 KiB); the work is all in the condition.
    while (step(BUFFER_SIZE * 16) == State::WRITING) {
    }
    return state_;
}

GameDiskWriter::State GameDiskWriter::step(size_t budget) {
    if (state_ != State::WRITING) return state_;
    if (!started_ && !start()) return state_;
    // write_some lowers the budget as it goes. With 1024 KiB and files of 600 and 800 KiB, one
    // step writes the first file and 424 KiB of the second, and the next step writes the remaining
    // 376. Empty files cost nothing.
    while (budget > 0 && index_ < entries_.size()) {
        if (!in_entry_ && !begin_entry(entries_[index_])) return state_;
        if (!write_some(budget)) return state_;
        if (in_entry_) break;  // the budget ran out inside this entry
    }
    // Also reached in the first step when the list is empty. If finish() fails, the state is
    // already FAILED and must not be overwritten.
    if (index_ == entries_.size() && finish()) state_ = State::DONE;
    return state_;
}

bool GameDiskWriter::start() {
    started_ = true;
    buffer_.resize(BUFFER_SIZE);
    // The temporary file shares the output's folder because a rename cannot cross file systems.
    const std::string folder = Glib::path_get_dirname(output_);
    temporary_ =
        Glib::build_filename(folder, "." + Glib::path_get_basename(output_) +
                                         std::string(atomic_file::TEMPORARY_MARK) + "XXXXXX");
    // g_mkstemp_full replaces the X's in place, so it needs a writable copy ending in a null byte;
    // the real name is read back below.
    std::vector<char> pattern(temporary_.begin(), temporary_.end());
    pattern.push_back('\0');
    fd_ = g_mkstemp_full(pattern.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        // Saved before other calls can change errno. The name is cleared so that discard() does
        // not try to remove a file that was never made.
        const int number = errno;
        temporary_.clear();
        fail(output_ + ": " + errno_text(number));
        return false;
    }
    temporary_ = pattern.data();
    // g_mkstemp_full applies the mode as given; a new archive gets 0666 less the umask.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // archive mode 0644.
    umask(mask);
    fchmod(fd_, 0666 & ~mask);

    archive_ = archive_write_new();
    archive_write_set_format_zip(archive_);
    archive_write_set_format_option(archive_, "zip", "compression-level", "1");
    archive_write_set_bytes_per_block(archive_, BUFFER_SIZE);
    // Keeps the end of the archive from being padded to a full block.
    archive_write_set_bytes_in_last_block(archive_, 1);
    if (archive_write_open_fd(archive_, fd_) != ARCHIVE_OK) {
        fail(output_ + ": " + archive_error_string(archive_));
        return false;
    }
    return true;
}

bool GameDiskWriter::begin_entry(const game_disk_contents::Entry& entry) {
    if (!entry.source.empty()) {
        source_ = ::open(entry.source.c_str(), O_RDONLY | O_CLOEXEC);
        if (source_ < 0) {
            fail(entry.source + ": " + errno_text(errno));
            return false;
        }
    }
    // The method applies to entries started afterwards, so it is set before each header.
    if (is_compressed_format(entry.name))
        archive_write_zip_set_compression_store(archive_);
    else
        archive_write_zip_set_compression_deflate(archive_);
    struct archive_entry* header = archive_entry_new();
    archive_entry_set_pathname_utf8(header, entry.name.c_str());
    archive_entry_set_filetype(header, AE_IFREG);
    archive_entry_set_perm(header, 0644);
    // Declared ahead of the data, which is why write_some must deliver this many bytes, no more
    // and no fewer.
    archive_entry_set_size(header, static_cast<la_int64_t>(entry.size));
    archive_entry_set_mtime(header, entry.mtime, 0);
    const int result = archive_write_header(archive_, header);
    archive_entry_free(header);
    if (result != ARCHIVE_OK) {
        fail(output_ + ": " + archive_error_string(archive_));
        return false;
    }
    in_entry_ = true;
    written_ = 0;
    return true;
}

bool GameDiskWriter::write_some(size_t& budget) {
    const game_disk_contents::Entry& entry = entries_[index_];
    while (written_ < entry.size && budget > 0) {
        // Never asks beyond the listed size, so a file that has grown since is cut there.
        const size_t want = static_cast<size_t>(
            std::min<uint64_t>({entry.size - written_, buffer_.size(), budget}));
        const char* data = nullptr;
        ssize_t got = 0;
        if (entry.source.empty()) {
            data = entry.contents.data() + written_;
            got = static_cast<ssize_t>(want);
        } else {
            got = ::read(source_, buffer_.data(), want);
            // Interrupted by a signal before reading anything: try again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                fail(entry.source + ": " + errno_text(errno));
                return false;
            }
            if (got == 0) {
                fail(entry.source + ": the file became shorter while the game disk was written");
                return false;
            }
            data = buffer_.data();
        }
        if (archive_write_data(archive_, data, static_cast<size_t>(got)) != got) {
            // A positive number is a system error such as a full disk and gets the system's text;
            // otherwise libarchive's own message is used.
            const int number = archive_errno(archive_);
            fail(output_ + ": " +
                 (number > 0 ? errno_text(number) : std::string(archive_error_string(archive_))));
            return false;
        }
        written_ += static_cast<uint64_t>(got);
        bytes_done_ += static_cast<uint64_t>(got);
        budget -= std::min(budget, static_cast<size_t>(got));
    }
    // The budget ran out: in_entry_ and the open source stay as they are for the next step.
    if (written_ < entry.size) return true;
    if (source_ >= 0) ::close(source_);
    source_ = -1;
    if (archive_write_finish_entry(archive_) != ARCHIVE_OK) {
        fail(output_ + ": " + archive_error_string(archive_));
        return false;
    }
    in_entry_ = false;
    ++index_;
    return true;
}

bool GameDiskWriter::finish() {
    // Closing writes the zip's directory, so a full disk can still show up here.
    if (archive_write_close(archive_) != ARCHIVE_OK) {
        const int number = archive_errno(archive_);
        fail(output_ + ": " +
             (number > 0 ? errno_text(number) : std::string(archive_error_string(archive_))));
        return false;
    }
    // Leaves fd_ open, as libarchive does not close a descriptor it was handed; the sync below
    // needs it.
    archive_write_free(archive_);
    archive_ = nullptr;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete archive.
    if (fsync(fd_) != 0) {
        fail(output_ + ": " + errno_text(errno));
        return false;
    }
    const int closed = ::close(fd_);
    // Reset even when closing failed, so that discard() does not close the number again.
    fd_ = -1;
    if (closed != 0 || g_rename(temporary_.c_str(), output_.c_str()) != 0) {
        fail(output_ + ": " + errno_text(errno));
        return false;
    }
    temporary_.clear();
    // Syncs the folder so that the rename lasts too. A failure is ignored, the archive being in
    // place already.
    const int folder = ::open(Glib::path_get_dirname(output_).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
    return true;
}

void GameDiskWriter::fail(const std::string& message) {
    error_ = message;
    discard();
    state_ = State::FAILED;
}

void GameDiskWriter::discard() {
    // Every handle is reset once released, so a second call does nothing. The archive goes before
    // fd_, which it may still write to.
    if (source_ >= 0) ::close(source_);
    source_ = -1;
    if (archive_ != nullptr) {
        // Freeing closes the archive, which writes its directory into the doomed file first.
        archive_write_fail(archive_);
        archive_write_free(archive_);
        archive_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) g_remove(temporary_.c_str());
    temporary_.clear();
}
