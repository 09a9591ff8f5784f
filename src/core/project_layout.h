#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the files of a project live. `project_path` is the directory of the project file
// followed by "/"; every other path is that directory plus a fixed relative path.
namespace project_layout {

std::string game_file(const std::string& project_path);
std::string maps_dir(const std::string& project_path);
std::string maptree_file(const std::string& project_path);
// data/maps/map<id>.xml, the id in plain decimal.
std::string map_file(const std::string& project_path, int map_id);
// The map whose file `path` is, as map_file() names it (no sign, no leading zero); nullopt for
// any other path.
std::optional<int> map_id_of_file(const std::string& project_path, const std::string& path);
std::string tilesets_dir(const std::string& project_path);
// data/database.xml, the game's characters.
std::string database_file(const std::string& project_path);
// The folders of the face sheets and the character sheets, without a closing slash.
std::string faces_dir(const std::string& project_path);
std::string charsets_dir(const std::string& project_path);
std::string tileset_file(const std::string& project_path, const std::string& tileset_name);

// The folders the editor writes files into: the project folder, data/ and data/maps/.
std::vector<std::string> written_dirs(const std::string& project_path);

// The file that a name a map stores (its panorama image, soundtrack or battle background) stands
// for: the name looked up in the project folder ("" as `project_path`: the working directory).
// nullopt for an empty name and for one that would leave the folder: absolute, or holding a
// ".." component.
std::optional<std::string> project_file(const std::string& project_path, const std::string& name);
// The name a map stores for the file at `path` (absolute, or relative to the working directory):
// relative to the project folder when it lies inside it, else the absolute path.
std::string stored_name(const std::string& project_path, const std::string& path);

// A tileset name is a single entry of graphics/tilesets/: empty, ".", ".." or a name holding a
// slash or a backslash would reach another file and is refused.
bool is_safe_tileset_name(const std::string& tileset_name);

// Every entry of graphics/tilesets/ in listing order, "." and ".." excluded, and names that are
// not UTF-8 left out with a warning (a map file could not store them). A missing directory
// gives an empty list silently; one that exists but cannot be listed logs a warning and also
// gives an empty list. `problems`, when given, receives each warning's sentence.
std::vector<std::string> list_tilesets(const std::string& project_path,
                                       std::vector<std::string>* problems = nullptr);

}  // namespace project_layout
