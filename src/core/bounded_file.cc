#include "core/bounded_file.h"

#include <fcntl.h>
#include <glib.h>
#include <glibmm/convert.h>
#include <glibmm/fileutils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "core/file_limits.h"

namespace bounded_file {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

Result failed(Problem problem, int error_number = 0) {
    Result result;
    result.problem = problem;
    result.error_number = error_number;
    return result;
}

}  // namespace

Result read(const std::string& path, size_t limit) {
    // Some devices act on being opened, so whatever is plainly no file is not even opened.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return failed(Problem::NOT_REGULAR);
    // Non-blocking, so that opening a pipe does not wait for a writer; what was opened is then
    // checked, so nothing can swap the file between the check and the read.
    Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return failed(Problem::CANNOT_OPEN, errno);
    if (fstat(fd.get(), &info) != 0) return failed(Problem::READ_FAILED, errno);
    if (!S_ISREG(info.st_mode)) return failed(Problem::NOT_REGULAR);
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit)
        return failed(Problem::TOO_LARGE);
    Result result;
    try {
        // The claimed size is only a first guess: files under /proc claim 0 and give more. Reads
        // go through a buffer of a power-of-two size, since some of them (/proc/self/pagemap)
        // refuse reads of odd lengths.
        result.data.reserve(static_cast<size_t>(info.st_size));
        constexpr size_t BUFFER_SIZE = size_t{64} * 1024;
        const std::unique_ptr<char[]> buffer(new char[BUFFER_SIZE]);
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer.get(), BUFFER_SIZE);
            if (got < 0) {
                if (errno == EINTR) continue;
                return failed(Problem::READ_FAILED, errno);
            }
            if (got == 0) break;
            if (static_cast<size_t>(got) > limit - result.data.size())
                return failed(Problem::TOO_LARGE);
            result.data.append(buffer.get(), static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        return failed(Problem::READ_FAILED, ENOMEM);
    }
    return result;
}

std::string size_text(size_t bytes) {
    if (bytes >= file_limits::MiB && bytes % file_limits::MiB == 0)
        return std::to_string(bytes / file_limits::MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string read_or_throw(const std::string& path, size_t limit) {
    Result result = read(path, limit);
    const std::string shown = "“" + Glib::filename_display_name(path) + "”";
    switch (result.problem) {
        case Problem::NONE:
            return std::move(result.data);
        case Problem::CANNOT_OPEN:
            throw Glib::FileError(
                static_cast<Glib::FileError::Code>(g_file_error_from_errno(result.error_number)),
                "Failed to open file " + shown + ": " + g_strerror(result.error_number));
        case Problem::NOT_REGULAR:
            throw Glib::FileError(Glib::FileError::FAILED,
                                  shown + " is not a regular file and was not read.");
        case Problem::TOO_LARGE:
            throw Glib::FileError(Glib::FileError::FAILED,
                                  shown + " is larger than " + size_text(limit) +
                                      ", far more than any file of its kind, and was not read.");
        case Problem::READ_FAILED:
            break;
    }
    throw Glib::FileError(
        static_cast<Glib::FileError::Code>(g_file_error_from_errno(result.error_number)),
        "Failed to read from file " + shown + ": " + g_strerror(result.error_number));
}

}  // namespace bounded_file
