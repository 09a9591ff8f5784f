#include "core/file_identity.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The content is hashed in blocks of this size, whether it is held whole or read from the
// file, so that both give the same hash.
constexpr size_t HASH_BLOCK = 64 * 1024;

// Tells contents apart within one run of the editor (identities are never stored), so a fast
// 64-bit hash does: SHA-256 of a map of a few megabytes took longer than writing it.
class ContentHash {
  public:
    void add_block(std::string_view block) {
        hash_ = (std::rotl(hash_, 7) ^ std::hash<std::string_view>{}(block)) * MIX;
    }
    std::string hex() const {
        char text[17];
        g_snprintf(text, sizeof text, "%016" G_GINT64_MODIFIER "x", static_cast<guint64>(hash_));
        return text;
    }

  private:
    static constexpr uint64_t MIX = 0x9e3779b97f4a7c15;
    uint64_t hash_ = 0;
};

std::string hash_of(std::string_view content) {
    ContentHash hash;
    for (size_t start = 0; start < content.size(); start += HASH_BLOCK)
        hash.add_block(content.substr(start, HASH_BLOCK));
    return hash.hex();
}

// Fills `buffer` with up to `size` bytes; the count read, or -1.
ssize_t read_block(int fd, char* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// The hash of the file's first `limit` bytes plus one, so that a file grown since still hashes
// differently but an endless one is not read for ever; nullopt when it cannot be read.
std::optional<std::string> hash_of_file(const std::string& path, int64_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    ContentHash hash;
    const std::unique_ptr<char[]> buffer(new char[HASH_BLOCK]);
    int64_t left = limit + 1;
    bool failed = false;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, HASH_BLOCK));
        const ssize_t got = read_block(fd, buffer.get(), want);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        hash.add_block(std::string_view(buffer.get(), static_cast<size_t>(got)));
        left -= got;
        if (static_cast<size_t>(got) < want) break;
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return hash.hex();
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
