#include "core/project_layout.h"

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

namespace project_layout {

std::string game_file(const std::string& project_path) { return project_path + "data/game.xml"; }

std::string maps_dir(const std::string& project_path) { return project_path + "data/maps/"; }

std::string maptree_file(const std::string& project_path) {
    return maps_dir(project_path) + "maptree.xml";
}

std::string map_file(const std::string& project_path, int map_id) {
    return maps_dir(project_path) + "map" + std::to_string(map_id) + ".xml";
}

std::string tilesets_dir(const std::string& project_path) {
    return project_path + "graphics/tilesets";
}

std::string tileset_file(const std::string& project_path, const std::string& tileset_name) {
    return tilesets_dir(project_path) + "/" + tileset_name;
}

bool is_safe_tileset_name(const std::string& tileset_name) {
    if (tileset_name.empty() || tileset_name == "." || tileset_name == "..") return false;
    return tileset_name.find_first_of("/\\") == std::string::npos;
}

std::vector<std::string> list_tilesets(const std::string& project_path) {
    std::vector<std::string> names;
    const std::string dir = tilesets_dir(project_path);
    if (!Glib::file_test(dir, Glib::FILE_TEST_EXISTS)) return names;
    try {
        Glib::Dir listing(dir);
        for (const std::string& name : listing) names.push_back(name);
    } catch (const Glib::FileError& error) {
        g_warning("editor:292: Could not open tileset directory: %s", error.what().c_str());
        names.clear();
    }
    return names;
}

}  // namespace project_layout
