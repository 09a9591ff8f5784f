#include "app/tmx_commands.h"

#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <iostream>
#include <map>

#include "app/command_line.h"
#include "app/map_source.h"
#include "app/warning_capture.h"
#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/project_lock.h"
#include "core/tmx_map.h"
#include "core/tmx_reader.h"
#include "core/tmx_writer.h"
#include "render/map_image.h"
#include "render/tileset.h"

namespace tmx_commands {
namespace {

// The sheet files written in one run, each with the name of the tileset image it comes from (""
// for maps without a usable name), so that maps sharing a tileset share its sheets.
using WrittenSheets = std::map<std::string, std::string>;

// Writes the sheets of the map's tileset beside `file`, once per run, then the TMX file that
// names them; false (with the message printed) when the map cannot be exported.
bool export_map(const ProjectDocument& document, const std::string& shown, int map_id,
                const std::string& file, map_source::Tilesets& tilesets, WrittenSheets& written) {
    const Map& map = *document.map(map_id);
    const TmxMap tmx = TmxMap::from_map(map);
    if (const std::string problem = tmx.tile_problem(); !problem.empty()) {
        std::cerr << project_layout::map_file(shown, map_id) << ": " << problem
                  << " The map is not exported.\n";
        return false;
    }
    const tmx_writer::SheetImages images = tmx_writer::sheet_images(map.get_tileset());
    const std::string folder = Glib::path_get_dirname(file);
    const std::string lower = Glib::build_filename(folder, images.lower);
    const std::string upper = Glib::build_filename(folder, images.upper);
    const std::string terrain = Glib::build_filename(folder, images.terrain);
    const std::string source =
        project_layout::is_safe_tileset_name(map.get_tileset()) ? map.get_tileset() : "";
    try {
        const auto known = written.find(lower);
        if (known == written.end()) {
            auto tileset = tilesets.of_map(map_id);
            // An unreadable or missing tileset gives sheets of its size that are transparent.
            const Tileset transparent;
            const Tileset& sheets = tileset->get_lower_layer_tiles() ? *tileset : transparent;
            map_image::write_png(sheets.get_lower_layer_tiles(), lower);
            map_image::write_png(sheets.get_upper_layer_tiles(), upper);
            map_image::write_png(sheets.get_terrain_tiles(), terrain);
            written.emplace(lower, source);
        } else if (known->second != source) {
            // Two names with one stem ("village" and "village.png"): the first one's sheets stay.
            std::cerr << file << ": the sheets " << images.lower << ", " << images.upper << " and "
                      << images.terrain
                      << " of another tileset have that name; the map is not exported.\n";
            return false;
        }
        atomic_file::replace(file, tmx_writer::to_text(tmx, images), file_limits::TMX_FILE);
    } catch (const Glib::Error& error) {
        std::cerr << file << ": " << error.what().raw() << "\n";
        return false;
    }
    std::cout << file << ": map " << map_id << " “" << map.get_name() << "”\n";
    return true;
}

}  // namespace

int run_export(int argc, char* argv[]) {
    Glib::ustring map_text;
    Glib::OptionContext context("PROJECT OUTPUT");
    context.set_summary(
        "Writes one map (OUTPUT is the .tmx file) or every map of the project (OUTPUT is a\n"
        "folder; one file map<ID>.tmx per map) as TMX, with the lower, upper and terrain\n"
        "sheets of the map's tileset beside it as <tileset>-lower.png, <tileset>-upper.png\n"
        "and <tileset>-terrain.png, written once for all the maps of that tileset.");
    Glib::OptionGroup group("export-tmx", "Export options");
    Glib::OptionEntry map_entry;
    map_entry.set_long_name("map");
    map_entry.set_description("the id of the one map to export");
    map_entry.set_arg_description("ID");
    group.add_entry(map_entry, map_text);
    context.set_main_group(group);
    std::vector<std::string> arguments;
    if (!command_line::parse_arguments(context, argc, argv, 2, arguments))
        return command_line::EXIT_USAGE;
    const int map_id = map_text.empty() ? 0 : command_line::parse_map_id(map_text);
    if (!map_text.empty() && map_id == 0) {
        std::cerr << Glib::get_prgname() << ": --map takes a map id (a whole number from 1)\n";
        return command_line::EXIT_USAGE;
    }
    WrittenSheets written;
    return map_source::write_maps(
        arguments[0], map_id, arguments[1], ".tmx",
        [&](const ProjectDocument& document, const std::string& shown, int id,
            const std::string& file, map_source::Tilesets& tilesets) {
            return export_map(document, shown, id, file, tilesets, written);
        });
}

namespace {

int refuse(const std::string& file, const std::string& message) {
    std::cerr << file << ": " << message << " Nothing was written.\n";
    return command_line::EXIT_PROBLEMS;
}

// Reads the TMX file into the map `map_id` of the open project and saves the project; returns
// the command's exit status. `mended` is what the opening mended in the map tree, which Save
// writes.
int import_map(ProjectDocument& document, const std::string& project_file, int map_id,
               const std::string& tmx_file, const std::vector<Problem>& mended) {
    const tmx_reader::Result read = tmx_reader::read_file(tmx_file);
    if (!read.ok()) return refuse(tmx_file, read.error);

    // A map the TMX file does not describe fully keeps what it had.
    Map map;
    if (const Map* loaded = document.map(map_id))
        map = *loaded;
    else
        map.set_name(document.map_name(map_id));
    if (const std::string problem = read.map->apply_to(map); !problem.empty())
        return refuse(tmx_file, problem);
    if (!map.get_tileset().empty() && !project_layout::is_safe_tileset_name(map.get_tileset())) {
        return refuse(tmx_file, "The map property “tileset” is “" + map.get_tileset() +
                                    "”, which names no file of graphics/tilesets.");
    }
    const bool in_tree = document.get_tree().contains(map_id);
    document.replace_map(map_id, map);
    // Save writes the map file and the map tree together or neither, the tree as the opening
    // mended it; the user hears what that left out.
    for (const Problem& problem : mended)
        std::cerr << command_line::problem_line(project_file, problem) << "\n";
    const DocumentResult saved = document.save();
    for (const Problem& problem : saved.problems) {
        std::cerr << command_line::problem_line(project_file, problem)
                  << (saved.ok ? "\n" : " Nothing was written.\n");
    }
    if (!saved.ok) return command_line::EXIT_PROBLEMS;
    std::cout << project_layout::map_file(command_line::shown_project_path(project_file), map_id)
              << ": map " << map_id << " “" << map.get_name() << "” imported from " << tmx_file
              << (in_tree ? "" : ", and added to the map tree") << "\n";
    return command_line::EXIT_OK;
}

}  // namespace

int run_import(int argc, char* argv[]) {
    Glib::OptionContext context("PROJECT ID FILE.tmx");
    context.set_summary(
        "Reads the TMX file into the map with that id: its map file is written, and the map\n"
        "is added to the map tree when the tree lacks it. A TMX map must be orthogonal, of\n"
        "16 x 16 pixel tiles, 2 to 499 tiles a side, with the tile layers \"lower\" and\n"
        "\"upper\" holding tiles of the exported sheets only, not flipped; one that does not\n"
        "fit is refused and nothing is written. So is every import while an editor has the\n"
        "project open.");
    std::vector<std::string> arguments;
    if (!command_line::parse_arguments(context, argc, argv, 3, arguments))
        return command_line::EXIT_USAGE;
    const std::string& project_file = arguments[0];
    const int map_id = command_line::parse_map_id(arguments[1]);
    const std::string& tmx_file = arguments[2];
    if (map_id == 0) {
        std::cerr << Glib::get_prgname() << ": the map id “" << arguments[1]
                  << "” is not a whole number from 1\n";
        return command_line::EXIT_USAGE;
    }
    // Opened to edit as the window opens it, and never while a window has it open: the two
    // would write over each other's files.
    ProjectLock lock;
    if (const std::string held = command_line::lock_project(lock, project_file); !held.empty())
        return refuse(project_file, held);
    WarningCapture capture;
    ProjectDocument document;
    std::vector<Problem> mended;
    if (command_line::open_project(document, project_file, ProjectDocument::Access::EDIT,
                                   &mended) != command_line::EXIT_OK)
        return command_line::EXIT_USAGE;
    return import_map(document, project_file, map_id, tmx_file, mended);
}

}  // namespace tmx_commands
