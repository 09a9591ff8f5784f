#pragma once

// What a project folder holds, to compare before and after an editor command.

#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/stringutils.h>

#include <map>
#include <string>

// Every entry below `dir` by relative path: a file's content (its size alone past 16 MiB, for the
// sparse giants of the bad-input tests), or "<dir>", "<symlink>" or "<other>" (pipes, devices)
// for the rest.
inline void snapshot_into(const std::string& dir, const std::string& prefix,
                          std::map<std::string, std::string>& entries) {
    Glib::Dir listing(dir);
    for (const std::string& name : listing) {
        if (prefix.empty() && name.front() == '.' && Glib::str_has_suffix(name, ".lock")) continue;
        const std::string path = dir + "/" + name;
        const std::string key = prefix + name;
        if (Glib::file_test(path, Glib::FILE_TEST_IS_SYMLINK)) {
            entries[key] = "<symlink>";
        } else if (Glib::file_test(path, Glib::FILE_TEST_IS_DIR)) {
            entries[key] = "<dir>";
            snapshot_into(path, key + "/", entries);
        } else if (Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) {
            GStatBuf info;
            if (g_stat(path.c_str(), &info) == 0 && info.st_size > (16 << 20)) {
                entries[key] = "<" + std::to_string(info.st_size) + " bytes>";
            } else {
                entries[key] = Glib::file_get_contents(path);
            }
        } else {
            entries[key] = "<other>";
        }
    }
}

inline std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    snapshot_into(dir, "", entries);
    return entries;
}
