/*
 * Builds the paths of a project's files by appending fixed relative parts to the project folder,
 * and turns paths back into map ids or stored names. The path builders only join strings and never
 * touch the disk, so `project_path` must already end with a slash. Names that come from outside
 * have checks of their own, project_file() for files a map refers to and is_safe_tileset_name()
 * for tilesets. Only list_tilesets() reads a directory, and it reports trouble through warnings
 * and an optional list instead of throwing file errors.
 */
#include "core/project_layout.h"

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/stringutils.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace project_layout {

std::string game_file(const std::string& project_path) { return project_path + "data/game.xml"; }

std::string maps_dir(const std::string& project_path) { return project_path + "data/maps/"; }

std::string maptree_file(const std::string& project_path) {
    return maps_dir(project_path) + "maptree.xml";
}

std::string map_file(const std::string& project_path, int map_id) {
    return maps_dir(project_path) + "map" + std::to_string(map_id) + ".xml";
}

// The inverse of map_file(). With the project folder "/p/", the path "/p/data/maps/map12.xml"
// leaves the name "map12.xml"; taking off 3 characters in front and 4 behind leaves "12".
std::optional<int> map_id_of_file(const std::string& project_path, const std::string& path) {
    const std::string dir = maps_dir(project_path);
    constexpr std::string_view prefix = "map", suffix = ".xml";
    // The minimum keeps substr() from throwing when `path` is shorter than the folder; the
    // comparison below then rejects such a path.
    const std::string_view name = std::string_view(path).substr(std::min(dir.size(), path.size()));
    // The size test leaves at least one character between prefix and suffix, so digits.front()
    // below is defined. "maptree.xml" passes here and fails at its "t".
    if (path.compare(0, dir.size(), dir) != 0 || !name.starts_with(prefix) ||
        !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // No sign and no leading zero: map_file() writes neither.
    if (digits.front() < '1' || digits.front() > '9') return std::nullopt;
    int map_id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), map_id);
    // A number too large for int sets `error`, and "12a" stops before the "a", so `end` falls
    // short.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return map_id;
}

std::string tilesets_dir(const std::string& project_path) {
    return project_path + "graphics/tilesets";
}

std::string database_file(const std::string& project_path) {
    return project_path + "data/database.xml";
}

std::string faces_dir(const std::string& project_path) { return project_path + "graphics/faces"; }

std::string charsets_dir(const std::string& project_path) {
    return project_path + "graphics/charsets";
}

// The name is joined as given; is_safe_tileset_name() is the separate test that it is a single
// entry.
std::string tileset_file(const std::string& project_path, const std::string& tileset_name) {
    return tilesets_dir(project_path) + "/" + tileset_name;
}

std::vector<std::string> written_dirs(const std::string& project_path) {
    return {project_path, project_path + "data/", maps_dir(project_path)};
}

std::optional<std::string> project_file(const std::string& project_path, const std::string& name) {
    if (name.empty() || g_path_is_absolute(name.c_str())) return std::nullopt;
    // Walks the components between slashes. "a/../b" gives "a", then "..", and is refused, while
    // "a..b" is one component and passes. Stepping to `end` + 1 moves past the size after the last
    // component, which ends the loop.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return std::nullopt;
        start = end + 1;
    }
    return project_path + name;
}

std::string stored_name(const std::string& project_path, const std::string& path) {
    const auto canonical = [](const std::string& file) {
        // Makes the path absolute against the working directory and resolves "." and ".." in the
        // text alone, without following symbolic links. The result is newly allocated, hence the
        // copy and g_free().
        gchar* made = g_canonicalize_filename(file.empty() ? "." : file.c_str(), nullptr);
        std::string result = made;
        g_free(made);
        return result;
    };
    const std::string full = canonical(path);
    std::string folder = canonical(project_path);
    // The closing slash keeps "/p" from matching "/pq/a.png"; the root folder already ends with
    // one.
    if (folder != "/") folder += "/";
    // Strictly longer, so a stored relative name is never empty. With the folder "/p/",
    // "/p/graphics/a.png" becomes "graphics/a.png".
    if (full.size() > folder.size() && full.compare(0, folder.size(), folder) == 0)
        return full.substr(folder.size());
    return full;
}

bool is_safe_tileset_name(const std::string& tileset_name) {
    if (tileset_name.empty() || tileset_name == "." || tileset_name == "..") return false;
    return tileset_name.find_first_of("/\\") == std::string::npos;
}

std::vector<std::string> list_tilesets(const std::string& project_path,
                                       std::vector<std::string>* problems) {
    const auto tell = [problems](std::string problem) {
        if (problems) problems->push_back(std::move(problem));
    };
    std::vector<std::string> names;
    const std::string dir = tilesets_dir(project_path);
    if (!Glib::file_test(dir, Glib::FILE_TEST_EXISTS)) return names;
    try {
        Glib::Dir listing(dir);
        for (const std::string& name : listing) {
            // A map file stores its tileset's name as text; a name that is not UTF-8 would make
            // the map file unreadable once saved.
            if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
                g_warning(
                    "project_layout:%d: the tileset file name \"%s\" is not UTF-8 and is "
                    "not offered",
                    __LINE__, Glib::strescape(name).c_str());
                // Escaping turns the invalid bytes into plain ASCII, so the message itself is
                // valid UTF-8 and can be shown.
                tell("the tileset file name \"" + Glib::strescape(name) +
                     "\" is not UTF-8 and is not offered");
                continue;
            }
            names.push_back(name);
        }
    } catch (const Glib::FileError& error) {
        g_warning("editor:292: Could not open tileset directory: %s", error.what().c_str());
        tell("Could not open tileset directory: " + error.what().raw());
        // Listing can fail midway; dropping the names gathered so far means callers get a full
        // list or none.
        names.clear();
    }
    return names;
}

}  // namespace project_layout
