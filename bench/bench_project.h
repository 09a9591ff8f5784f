#pragma once

// What the benchmarks that make a project on disk and time whole processes share: random
// layers, a project of such maps, and running a program to its end.

#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/map.h"
#include "core/maptree_file.h"
#include "core/tile_grid.h"
#include "core/xml_node.h"
#include "core/xml_writer.h"

// A `size` × `size` layer of tile ids drawn evenly from `lowest` to `highest`.
inline TileGrid random_layer(std::mt19937& random, int size, int32_t lowest, int32_t highest) {
    std::uniform_int_distribution<int32_t> tile(lowest, highest);
    TileGrid layer(size, size);
    for (auto& cell : layer.cells) cell = tile(random);
    return layer;
}

// A map named `name` of `size` × `size` cells on the sample's tileset, both layers full of
// random tile ids (none empty).
inline Map random_map(std::mt19937& random, const std::string& name, int size) {
    Map map(name);
    map.set_size(size, size);
    map.set_tileset("village.png");
    map.set_lower_layer(random_layer(random, size, 1, 162));
    map.set_upper_layer(random_layer(random, size, 1, 144));
    return map;
}

// Writes a project into the folder `dir`: the project file `project_file` (a name), the game
// file titled "Big", the sample's tileset and `maps` maps, map n made by `make_map(n)`, all at
// the top of the map tree.
inline void write_project(const std::string& dir, const std::string& project_file, int maps,
                          const std::function<Map(int)>& make_map) {
    const auto in = [&](const std::string& name) { return Glib::build_filename(dir, name); };
    for (const char* folder : {"data/maps", "graphics/tilesets"})
        g_mkdir_with_parents(in(folder).c_str(), 0755);
    Glib::file_set_contents(in(project_file),
                            "<project><current_map>0</current_map><current_layer>0</current_layer>"
                            "<current_scale>0</current_scale></project>");
    Glib::file_set_contents(in("data/game.xml"), "<game><title>Big</title></game>");
    Glib::file_set_contents(
        in("graphics/tilesets/village.png"),
        Glib::file_get_contents(SOURCE_DIR "/data/sample/graphics/tilesets/village.png"));
    std::vector<maptree_file::Entry> tree;
    for (int id = 1; id <= maps; ++id) {
        const Map map = make_map(id);
        map.save_to_file(in("data/maps/map" + std::to_string(id) + ".xml"));
        tree.push_back({id, map.get_name(), 1});
    }
    XmlWriter::write_file(*maptree_file::to_node(tree), in("data/maps/maptree.xml"));
}

// Runs a program (found on the PATH) to its end in the folder `dir`, its output dropped, with
// `environment` ("NAME=value" each) or, when that is empty, the benchmark's own; false when it
// could not be started or failed.
inline bool run_program(const std::string& dir, const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment = {}) {
    int status = 0;
    const auto flags =
        Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_STDOUT_TO_DEV_NULL | Glib::SPAWN_STDERR_TO_DEV_NULL;
    try {
        if (environment.empty())
            Glib::spawn_sync(dir, argv, flags, {}, nullptr, nullptr, &status);
        else
            Glib::spawn_sync(dir, argv, environment, flags, {}, nullptr, nullptr, &status);
    } catch (const Glib::Error& error) {
        std::fprintf(stderr, "%s: %s\n", argv.front().c_str(), error.what().c_str());
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
