#pragma once

#include <string>

// Copying, renaming and deleting the project's resource files (see resource_kinds.h), each so
// that a failure leaves the files as they were.
namespace resource_files {

// A name a resource file may be given: not empty, not hidden (the editor's own files are),
// one entry of its folder (no slash or backslash), UTF-8 (map files store it as text).
bool is_valid_name(const std::string& name);

// Copies the file `source` to `destination` (replacing it): into a temporary file beside it,
// then renamed into place, the folder made first when missing. Throws Glib::Error with a
// message naming the file that could not be read or written.
void copy(const std::string& source, const std::string& destination);
// Renames without replacing: throws Glib::FileError (EXIST) when `destination` is there.
void rename(const std::string& source, const std::string& destination);
void remove(const std::string& path);

}  // namespace resource_files
