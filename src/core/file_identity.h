#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a file was like when the editor read or wrote it, to tell later whether another program
// changed it since. Existence, size, modification time and inode decide. Where they cannot (the
// file was last modified so shortly before it was recorded that a further write within the
// same time-stamp tick would keep all of them, as on file systems with whole-second times), a
// hash of the content recorded with them decides.
struct FileIdentity {
    // How close to the moment of recording a modification time leaves room for doubt, in
    // microseconds: the coarsest time stamps of common file systems (FAT) step by 2 s.
    static constexpr int64_t DOUBT_WINDOW_USEC = 2'000'000;

    bool exists = false;
    // Only a regular file's content is hashed; a pipe or a device is told apart by the rest.
    bool regular = false;
    int64_t size = 0;
    int64_t mtime_nsec = 0;  // nanoseconds since the epoch
    uint64_t inode = 0;
    uint64_t device = 0;
    // A 64-bit hash of the content, hex; "" when the time stamp left no doubt (or there is no
    // file). Only good within one run of the editor.
    std::string content_hash;

    // The identity of the file at `path` (links followed) now; no file gives `exists` false.
    // `content`, when given, is what the caller knows the file holds (it has just read or
    // written it) and is hashed instead of the file when a hash is needed.
    static FileIdentity of(const std::string& path);
    static FileIdentity of(const std::string& path, std::string_view content);

    // The content hash of the file open at `fd` for reading (from its start, whatever its
    // position), as of(path) would record it for a file of `size` bytes; nullopt when it
    // cannot be read. For a file just written, read back while it goes to the disk.
    static std::optional<std::string> content_hash_of(int fd, int64_t size);
    // The identity of the file at `path` just written, with `content_hash` (from
    // content_hash_of(), "" for none) recorded when a hash is needed.
    static FileIdentity of_hashed(const std::string& path, const std::string& content_hash);

    // Whether the file at `path` is no longer the one recorded: it appeared, went, or its size,
    // time, inode or (where recorded) content differ. A file that cannot be read for the hash
    // counts as changed.
    bool changed_on_disk(const std::string& path) const;

    bool operator==(const FileIdentity&) const = default;

  private:
    static FileIdentity stat_of(const std::string& path, int64_t* now_nsec);
    static bool in_doubt(int64_t mtime_nsec, int64_t now_nsec);
};
