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
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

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
// The content's hash takes in the hash of each block in turn.
uint64_t with_block(uint64_t hash, uint64_t block_hash) {
    constexpr uint64_t MIX = 0x9e3779b97f4a7c15;
    return (std::rotl(hash, 7) ^ block_hash) * MIX;
}

std::string hex_of(uint64_t hash) {
    char text[17];
    g_snprintf(text, sizeof text, "%016" G_GINT64_MODIFIER "x", static_cast<guint64>(hash));
    return text;
}

std::string hash_of(std::string_view content) {
    uint64_t hash = 0;
    for (; !content.empty(); content.remove_prefix(std::min(content.size(), HASH_BLOCK)))
        hash = with_block(hash, hash_of_block(content.substr(0, HASH_BLOCK)));
    return hex_of(hash);
}

// Fills `buffer` with up to `size` bytes from `offset` on; the count read, or -1.
ssize_t read_block_at(int fd, char* buffer, size_t size, off_t offset) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got =
            ::pread(fd, buffer + filled, size - filled, offset + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// From this size on a file is read and hashed on several threads, a run of blocks each.
constexpr int64_t LARGE_FILE = 1024 * 1024;
constexpr size_t HASHING_THREADS = 4;

// What reading one block gave: its hash and length, or a failure (length -1).
struct BlockRead {
    uint64_t hash = 0;
    ssize_t length = 0;
};

// hash_of_file() for a large file whose first `bytes` bytes are hashed: the blocks' hashes are
// worked out on several threads, then taken in turn up to the first short block, as reading
// block after block would; nullopt when no thread can be had.
std::optional<std::optional<std::string>> hash_of_large_file(int fd, int64_t bytes) {
    const size_t blocks = static_cast<size_t>((bytes + HASH_BLOCK - 1) / HASH_BLOCK);
    std::vector<BlockRead> reads(blocks);
    const auto read_run = [&](size_t first, size_t last) {
        const std::unique_ptr<char[]> buffer(new char[HASH_BLOCK]);
        for (size_t i = first; i < last; ++i) {
            const auto offset = static_cast<int64_t>(i * HASH_BLOCK);
            const size_t want = static_cast<size_t>(std::min<int64_t>(bytes - offset, HASH_BLOCK));
            const ssize_t got = read_block_at(fd, buffer.get(), want, static_cast<off_t>(offset));
            reads[i].length = got;
            if (got > 0)
                reads[i].hash =
                    hash_of_block(std::string_view(buffer.get(), static_cast<size_t>(got)));
            if (got < static_cast<ssize_t>(want)) return;  // the end, or a failure
        }
    };
    const size_t per_thread = (blocks + HASHING_THREADS - 1) / HASHING_THREADS;
    std::vector<std::future<void>> runs;
    try {
        for (size_t first = per_thread; first < blocks; first += per_thread)
            runs.push_back(std::async(std::launch::async, read_run, first,
                                      std::min(blocks, first + per_thread)));
    } catch (const std::system_error&) {
        return std::nullopt;  // the runs started end before `reads` goes
    }
    read_run(0, std::min(blocks, per_thread));
    for (auto& run : runs) run.get();
    uint64_t hash = 0;
    for (size_t i = 0; i < blocks; ++i) {
        if (reads[i].length < 0) return std::optional<std::string>();
        if (reads[i].length == 0) break;
        hash = with_block(hash, reads[i].hash);
        if (reads[i].length < static_cast<ssize_t>(HASH_BLOCK)) break;
    }
    return hex_of(hash);
}

// The hash of the first `limit` bytes plus one of the file open at `fd`, so that a file grown
// since still hashes differently but an endless one is not read for ever; nullopt when it
// cannot be read.
std::optional<std::string> hash_of_descriptor(int fd, int64_t limit) {
    if (limit >= LARGE_FILE)
        if (auto hash = hash_of_large_file(fd, limit + 1)) return *hash;
    uint64_t hash = 0;
    const std::unique_ptr<char[]> buffer(new char[HASH_BLOCK]);
    for (int64_t offset = 0; offset <= limit; offset += HASH_BLOCK) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(limit + 1 - offset, HASH_BLOCK));
        const ssize_t got = read_block_at(fd, buffer.get(), want, static_cast<off_t>(offset));
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        hash = with_block(hash,
                          hash_of_block(std::string_view(buffer.get(), static_cast<size_t>(got))));
        if (static_cast<size_t>(got) < want) break;
    }
    return hex_of(hash);
}

std::optional<std::string> hash_of_file(const std::string& path, int64_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    auto hash = hash_of_descriptor(fd, limit);
    ::close(fd);
    return hash;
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

std::optional<std::string> FileIdentity::content_hash_of(int fd, int64_t size) {
    return hash_of_descriptor(fd, size);
}

FileIdentity FileIdentity::of_hashed(const std::string& path, const std::string& content_hash) {
    int64_t now = 0;
    FileIdentity identity = stat_of(path, &now);
    if (identity.regular && in_doubt(identity.mtime_nsec, now))
        identity.content_hash = content_hash;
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
