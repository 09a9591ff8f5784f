/*
 * Changes resource files on disk and reports failures as Glib::FileError carrying the path and the
 * system's message. A copy is built under a temporary name in the destination folder and takes the
 * final name only once complete, so a failed copy leaves the old destination in place.
 */
#include "core/resource_files.h"

#include <giomm/file.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/atomic_file.h"

namespace resource_files {
namespace {

[[noreturn]] void throw_errno(const std::string& path, int number) {
    throw Glib::FileError(static_cast<Glib::FileError::Code>(g_file_error_from_errno(number)),
                          path + ": " + g_strerror(number));
}

}  // namespace

bool is_valid_name(const std::string& name) {
    // The leading-dot test also rules out "." and "..".
    if (name.empty() || name[0] == '.') return false;
    if (name.find_first_of("/\\") != std::string::npos) return false;
    return g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr);
}

void copy(const std::string& source, const std::string& destination) {
    const std::string folder = Glib::path_get_dirname(destination);
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) throw_errno(folder, errno);
    std::string temporary =
        Glib::build_filename(folder, "." + Glib::path_get_basename(destination) +
                                         std::string(atomic_file::TEMPORARY_MARK) + "XXXXXX");
    // g_mkstemp writes the chosen name over the XXXXXX, so `temporary` has to be a modifiable
    // string.
    const int fd = g_mkstemp(temporary.data());
    if (fd < 0) throw_errno(destination, errno);
    close(fd);
    try {
        // Overwriting is needed because g_mkstemp has already created the file.
        Gio::File::create_for_path(source)->copy(Gio::File::create_for_path(temporary),
                                                 Gio::FILE_COPY_OVERWRITE);
    } catch (const Glib::Error& error) {
        g_remove(temporary.c_str());
        // Gio reports its own error types; callers get a FileError instead, with the message kept.
        throw Glib::FileError(Glib::FileError::FAILED, error.what());
    }
    if (::rename(temporary.c_str(), destination.c_str()) != 0) {
        // Saved first, because g_remove may change errno.
        const int number = errno;
        g_remove(temporary.c_str());
        throw_errno(destination, number);
    }
}

void rename(const std::string& source, const std::string& destination) {
    // ::rename would silently replace an existing file, so its presence is tested beforehand.
    if (Glib::file_test(destination, Glib::FILE_TEST_EXISTS)) throw_errno(destination, EEXIST);
    if (::rename(source.c_str(), destination.c_str()) != 0) throw_errno(source, errno);
}

void remove(const std::string& path) {
    if (::remove(path.c_str()) != 0) throw_errno(path, errno);
}

}  // namespace resource_files
