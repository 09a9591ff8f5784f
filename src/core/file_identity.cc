#include "core/file_identity.h"

#include <fcntl.h>
#include <glibmm/checksum.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

std::string hash_of(std::string_view content) {
    Glib::Checksum checksum(Glib::Checksum::CHECKSUM_SHA256);
    checksum.update(reinterpret_cast<const guchar*>(content.data()), content.size());
    return checksum.get_string();
}

// The hash of the file's first `limit` bytes plus one, so that a file grown since still hashes
// differently but an endless one is not read for ever; nullopt when it cannot be read.
std::optional<std::string> hash_of_file(const std::string& path, int64_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    Glib::Checksum checksum(Glib::Checksum::CHECKSUM_SHA256);
    constexpr size_t BUFFER_SIZE = 64 * 1024;
    const std::unique_ptr<guchar[]> buffer(new guchar[BUFFER_SIZE]);
    int64_t left = limit + 1;
    bool failed = false;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, BUFFER_SIZE));
        const ssize_t got = ::read(fd, buffer.get(), want);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        checksum.update(buffer.get(), static_cast<gsize>(got));
        left -= got;
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return checksum.get_string();
}

int64_t now_nsec() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

FileIdentity FileIdentity::stat_of(const std::string& path, int64_t* now) {
    FileIdentity identity;
    *now = now_nsec();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return identity;
    identity.exists = true;
    identity.size = info.st_size;
    identity.mtime_nsec =
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    identity.inode = info.st_ino;
    identity.device = info.st_dev;
    identity.regular = S_ISREG(info.st_mode);
    return identity;
}

bool FileIdentity::in_doubt(int64_t mtime_nsec, int64_t now) {
    // A time ahead of the clock (another host's, or a skewed one) leaves as much doubt.
    return now - mtime_nsec < DOUBT_WINDOW_USEC * 1000;
}

FileIdentity FileIdentity::of(const std::string& path) {
    int64_t now = 0;
    FileIdentity identity = stat_of(path, &now);
    if (identity.regular && in_doubt(identity.mtime_nsec, now)) {
        // Unreadable: the rest of the identity still tells most changes apart.
        identity.content_hash = hash_of_file(path, identity.size).value_or("");
    }
    return identity;
}

FileIdentity FileIdentity::of(const std::string& path, std::string_view content) {
    int64_t now = 0;
    FileIdentity identity = stat_of(path, &now);
    if (identity.regular && in_doubt(identity.mtime_nsec, now)) {
        identity.content_hash = hash_of(content);
    }
    return identity;
}

bool FileIdentity::changed_on_disk(const std::string& path) const {
    int64_t now = 0;
    const FileIdentity current = stat_of(path, &now);
    if (current.exists != exists) return true;
    if (!exists) return false;
    if (current.size != size || current.mtime_nsec != mtime_nsec || current.inode != inode ||
        current.device != device) {
        return true;
    }
    if (content_hash.empty()) return false;
    const std::optional<std::string> hash = hash_of_file(path, size);
    return !hash || *hash != content_hash;
}
