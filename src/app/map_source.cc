/*
 * Writes one output file per chosen map for a command-line run. write_maps opens the project, has
 * chosen_maps pick the ids and calls the given writer for each, with one Tilesets shared between
 * them. Problems with single maps go to standard error and the rest are still written, so the exit
 * status alone tells that something failed.
 */
#include "app/map_source.h"

#include <glib/gstdio.h>
#include <glibmm/miscutils.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/command_line.h"
#include "app/warning_capture.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "render/tileset.h"

namespace map_source {

std::vector<int> chosen_maps(const ProjectDocument& document, const std::string& shown, int map_id,
                             bool& missing) {
    std::vector<int> ids;
    missing = false;
    // Keeps the ids of loaded maps only, so callers can use their Map without a check. A map the
    // project knows but could not load gets its load failure as the message, an unknown id a plain
    // statement.
    const auto take = [&](int id) {
        if (document.is_loaded(id)) {
            ids.push_back(id);
            return;
        }
        missing = true;
        std::cerr << project_layout::map_file(shown, id) << ": "
                  << (document.get_tree().contains(id) || !document.load_error(id).empty()
                          ? document.load_failure_message(id)
                          : "The project has no map " + std::to_string(id) + ".")
                  << "\n";
    };
    if (map_id != 0)
        take(map_id);
    else
        document.get_tree().walk([&](int id, int) { take(id); });
    return ids;
}

Tilesets::Tilesets(const ProjectDocument& document, std::string shown)
    : document_(document), shown_(std::move(shown)) {}

std::shared_ptr<Tileset> Tilesets::of_map(int map_id) {
    std::string error;
    const std::string file = document_.tileset_file(map_id, &error);
    if (!error.empty())
        std::cerr << project_layout::map_file(shown_, map_id) << ": " << error << "\n";
    // Keyed by the resolved file, so maps with the same image share one tileset and its load error
    // is printed once. A new key starts out null and is filled below through the reference; maps
    // without a file share one blank tileset.
    auto& tileset = read_[file];
    if (tileset) return tileset;
    if (file.empty()) {
        tileset = std::make_shared<Tileset>();
    } else {
        // Read where the project was given, so that a message names the file so.
        const std::string shown_file =
            project_layout::tileset_file(shown_, document_.map(map_id)->get_tileset());
        tileset = std::make_shared<Tileset>(shown_file);
        if (!tileset->load_error().empty()) {
            std::cerr << shown_file << ": " << tileset->load_error()
                      << " Its tiles are left transparent.\n";
        }
    }
    return tileset;
}

bool make_folder(const std::string& folder) {
    // Also succeeds when the folder exists already.
    if (g_mkdir_with_parents(folder.c_str(), 0755) == 0) return true;
    std::cerr << folder << ": the folder cannot be made: " << std::strerror(errno) << "\n";
    return false;
}

int write_maps(const std::string& project_file, int map_id, const std::string& output,
               const std::string& extension, const MapWriter& write) {
    const std::string shown = command_line::shown_project_path(project_file);
    WarningCapture capture;
    ProjectDocument document;
    // A file that cannot be read ends the command as it ends check.
    if (const int status = command_line::open_project(document, project_file);
        status != command_line::EXIT_OK)
        return status;
    bool failed = false;
    const std::vector<int> ids = chosen_maps(document, shown, map_id, failed);
    // Only a run over all maps treats `output` as a folder; for a single map it is the file
    // itself.
    if (map_id == 0 && !make_folder(output)) return command_line::EXIT_PROBLEMS;
    Tilesets tilesets(document, shown);
    for (int id : ids) {
        // With the extension ".png", map 7 of a full run goes to "map7.png" in the folder.
        const std::string file =
            map_id != 0 ? output
                        : Glib::build_filename(output, "map" + std::to_string(id) + extension);
        // `failed` may already be set by chosen_maps, and a later success does not clear it.
        if (!write(document, shown, id, file, tilesets)) failed = true;
    }
    return failed ? command_line::EXIT_PROBLEMS : command_line::EXIT_OK;
}

}  // namespace map_source
