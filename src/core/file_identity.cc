#include "core/file_identity.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The content is hashed in blocks of this size, whether it is held whole or read from the
// file, so that both give the same hash.
constexpr size_t HASH_BLOCK = 64 * 1024;

// A 64-bit hash of `block` that keeps four lanes of 8 bytes going at once, so that the
// multiplications overlap: several times as fast as one lane over a file of megabytes.
uint64_t hash_of_block(std::string_view block) {
    constexpr uint64_t K1 = 0x9e3779b185ebca87, K2 = 0xc2b2ae3d27d4eb4f, K3 = 0x165667b19e3779f9;
    const auto load = [](const char* p) {
        uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        return word;
    };
    const auto round = [](uint64_t lane, uint64_t word) {
        return std::rotl(lane + word * K2, 31) * K1;
    };
    const char* p = block.data();
    size_t left = block.size();
    // Four variables, not an array: the compiler keeps them in registers.
    uint64_t a = K1 + K2, b = K2, c = 0, d = 0 - K1;
    for (; left >= 32; p += 32, left -= 32) {
        a = round(a, load(p));
        b = round(b, load(p + 8));
        c = round(c, load(p + 16));
        d = round(d, load(p + 24));
    }
    uint64_t hash =
        std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18) + block.size();
    for (; left >= 8; p += 8, left -= 8) hash = std::rotl(hash ^ round(0, load(p)), 27) * K1 + K3;
    for (; left > 0; ++p, --left)
        hash = std::rotl(hash ^ (static_cast<unsigned char>(*p) * K3), 11) * K1;
    // The last bits stirred into all the others.
    hash ^= hash >> 33;
    hash *= K2;
    hash ^= hash >> 29;
    hash *= K3;
    return hash ^ (hash >> 32);
}

// Identities are never stored and tell contents apart only within one run of the editor, so
// a fast 64-bit hash does: SHA-256 of a map of a few megabytes took longer than writing it.
constexpr uint64_t MIX = 0x9e3779b97f4a7c15;

std::string hash_of(std::string_view content) {
    FileIdentity::Hasher hash;
    hash.add(content);
    return hash.finish();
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
    FileIdentity::Hasher hash;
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
        hash.add(std::string_view(buffer.get(), static_cast<size_t>(got)));
        left -= got;
        if (static_cast<size_t>(got) < want) break;
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return hash.finish();
}

int64_t now_nsec() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void FileIdentity::Hasher::add(std::string_view bytes) {
    if (!block_.empty()) {
        const size_t taken = std::min(bytes.size(), HASH_BLOCK - block_.size());
        block_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (block_.size() < HASH_BLOCK) return;
        add_block(block_);
        block_.clear();
    }
    for (; bytes.size() >= HASH_BLOCK; bytes.remove_prefix(HASH_BLOCK))
        add_block(bytes.substr(0, HASH_BLOCK));
    block_.assign(bytes);
}

std::string FileIdentity::Hasher::finish() {
    if (!block_.empty()) add_block(block_);
    block_.clear();
    char text[17];
    g_snprintf(text, sizeof text, "%016" G_GINT64_MODIFIER "x", static_cast<guint64>(hash_));
    return text;
}

void FileIdentity::Hasher::add_block(std::string_view block) {
    hash_ = (std::rotl(hash_, 7) ^ hash_of_block(block)) * MIX;
}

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

FileIdentity FileIdentity::of(const std::string& path, Hasher& hasher) {
    int64_t now = 0;
    FileIdentity identity = stat_of(path, &now);
    if (identity.regular && in_doubt(identity.mtime_nsec, now))
        identity.content_hash = hasher.finish();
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
