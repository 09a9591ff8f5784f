#pragma once

#include <cstddef>
#include <string>

// Reading a whole file into memory without trusting it: only a regular file (links followed) is
// read, never more than a limit (see file_limits.h), whatever size it claims. A pipe or device
// is not waited on and a file that keeps giving bytes (/proc/self/pagemap) stops at the limit.
namespace bounded_file {

enum class Problem {
    NONE,
    CANNOT_OPEN,  // missing, no permission, …
    NOT_REGULAR,  // a directory, a pipe, a device, a socket
    TOO_LARGE,    // more than the limit, claimed or read
    READ_FAILED,
};

struct Result {
    Problem problem = Problem::NONE;
    int error_number = 0;  // errno for CANNOT_OPEN and READ_FAILED
    std::string data;      // the whole file when problem is NONE
};

// Reads the file at `path` (file-system encoding), at most `limit` bytes.
Result read(const std::string& path, size_t limit);

// The same, throwing Glib::FileError with a message that names the file when it cannot be read.
std::string read_or_throw(const std::string& path, size_t limit);

// "64 MiB": a limit as the messages give it.
std::string size_text(size_t bytes);

}  // namespace bounded_file
