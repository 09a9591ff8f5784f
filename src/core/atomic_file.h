#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Replacing a file so that it is always either its old or its new version, keeping what the user
// set on it.
namespace atomic_file {

// What the name of a temporary file carries: ".NAME.orvendel-tmp-XXXXXX" beside the file NAME.
constexpr std::string_view TEMPORARY_MARK = ".orvendel-tmp-";

// Writes `contents` to the file at `path` (file-system encoding): into a temporary file beside
// it, synced, renamed over the old file, then the folder synced. A replaced file keeps its
// permission bits (and its owner and group where the system allows); a new one gets 0666 less
// the umask. Throws Glib::FileError, with a message naming `path`, when the file cannot be
// written; the old file is then untouched and no temporary file stays behind. A file without
// any write permission (or that this process may not write) is read-only and is not replaced;
// the error code is then Glib::FileError::ACCESS_DENIED. Contents larger than `limit` bytes (the
// most the file's reader takes, see file_limits.h) are refused the same way before anything is
// written, so that no writer leaves a file behind that its own reader would refuse.
void replace(const std::string& path, std::string_view contents,
             size_t limit = std::numeric_limits<size_t>::max());

// Where the pieces of a file made as it is written go: bytes, which are copied, or with take()
// a string that the writing takes over, saving the copy of a large piece; or, with place(), a
// string written at a place of its own.
class Append {
  public:
    using Bytes = std::function<void(std::string_view bytes)>;
    using Owned = std::function<void(std::string&& text)>;
    using Placed = std::function<void(size_t offset, std::string&& text)>;
    explicit Append(Bytes bytes, Owned owned = {}, Placed placed = {})
        : bytes_(std::move(bytes)), owned_(std::move(owned)), placed_(std::move(placed)) {}

    void operator()(std::string_view bytes) const { bytes_(bytes); }
    void take(std::string&& text) const {
        if (owned_)
            owned_(std::move(text));
        else
            bytes_(text);
    }
    // Whether place() may be used.
    bool can_place() const { return static_cast<bool>(placed_); }
    // Takes `text` whole, to be written at `offset` of the file: for the end of a file whose
    // start's length is known before the start is made, so that the end need not wait for it.
    // May be called from any thread, also while bytes are given on another. The bytes given in
    // order must end exactly where the first placed text begins, and the placed texts must
    // follow each other without a gap; otherwise the file is not written.
    void place(size_t offset, std::string&& text) const { placed_(offset, std::move(text)); }

  private:
    Bytes bytes_;
    Owned owned_;
    Placed placed_;
};
using Contents = std::function<void(const Append& append)>;
// Reads a file just written: its descriptor (for reading only, from any position) and size.
using ReadBack = std::function<void(int fd, size_t size)>;

// One file for replace_all(): its contents held whole or, when `write` is set, made piece by
// piece by it (as for replace_streamed(), `contents` then unused).
struct Replacement {
    std::string path;
    std::string contents;
    size_t limit = std::numeric_limits<size_t>::max();
    Contents write = {};
    // When set, called once the new version is all written, while it goes to the disk: on a
    // thread of its own for a large file. For reading back what was written, as for its hash.
    ReadBack written = {};
};

// Replaces every file of `files` or, as far as the system allows, none: each new version is
// written and synced beside its file first, and only when all of them are there are they renamed
// into place, in order. Throws like replace() when one of them cannot be written, every file then
// untouched; `failed`, when given, receives the index of that one. (A rename that fails after
// others succeeded, which takes a file system gone bad between two calls, leaves those in place.)
// The old versions of large files that renames replaced, kept open so that the renames did
// not have to free them: they are let go, on a thread of their own, when this is destroyed. A
// caller that replaces several files hands one to each call, so that the system frees the old
// versions once all of them are written.
class Replaced {
  public:
    Replaced() = default;
    ~Replaced();
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;

    // Takes `fd` (-1 for none) to close later.
    void hold(int fd);

  private:
    std::vector<int> fds_;
};

void replace_all(const std::vector<Replacement>& files, size_t* failed = nullptr,
                 Replaced* replaced = nullptr);

// The same for contents made piece by piece, so that they need not be held whole:
// `write_contents` is called once with a function that appends bytes to the new file (and
// throws Glib::FileError naming `path` when the write fails). Whatever `write_contents` throws
// leaves the old file untouched, removes the temporary file and reaches the caller. The system
// starts putting each large piece on the disk while the next one is made.
void replace_streamed(const std::string& path, const Contents& write_contents);

// A large file that replace_all() replaced with contents made as they were written keeps its
// old version beside it, under a temporary name, for the next version to be written over (see
// atomic_file.cc); the process removes those when it ends. This removes them at once for the
// files in `folder` and below (every one for ""), as when the editor closes the project there.
void remove_spares(const std::string& folder);

// Whether `name` (a file name without folder) is that of a temporary file of replace().
bool is_temporary_name(std::string_view name);

// Removes the temporary files that replace() left in `folder` when the process was killed
// before the rename (links and folders of such names are left alone). Returns how many went.
int remove_leftovers(const std::string& folder);

}  // namespace atomic_file
