// Writes the sample project: project file, game file, database, map tree and one file per map.
// Usage: gen_sample PROJECT_DIR   (the tileset image is drawn by gen_tileset, the face and
// character sheets by gen_sheets)
#include <glibmm.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/database.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_file.h"
#include "core/xml_node.h"
#include "core/xml_writer.h"
#include "sample_maps.h"

namespace {

// Builds a small project on disk from data held in code. main creates the folders first, then
// turns each piece (settings, start positions, actors, maps) into an XmlNode tree and hands it to
// XmlWriter::write_file. While it walks the sample maps it writes one file per map and collects a
// tree entry for each, so maptree.xml comes last and lists the same ids in the same order.
const char* const kTileset = "village.png";

std::unique_ptr<XmlNode> start_node(const std::string& name, int map_id, int x, int y) {
    auto node = std::make_unique<XmlNode>(name);
    node->add_child("map", std::to_string(map_id));
    node->add_child("x_coordinate", std::to_string(x));
    node->add_child("y_coordinate", std::to_string(y));
    return node;
}

std::unique_ptr<XmlNode> game_node() {
    auto game = std::make_unique<XmlNode>("game");
    game->add_child("title", "Greenvale Chronicles");
    // The ids 1 and 4 are literals that point at maps from build_sample_maps, so renumbering those
    // maps means changing these lines too.
    game->add_child(start_node("party", 1, 19, 17));
    game->add_child(start_node("boat", 1, 32, 5));
    game->add_child(start_node("ship", 0, 0, 0));
    game->add_child(start_node("airship", 4, 36, 17));
    return game;
}

// Two characters drawn from the sample's own face and character sheets.
Database database() {
    Database made;
    // Actors are numbered from 1. The count is set before the two references are taken, so the
    // list does not change size while they are in use.
    made.set_actor_count(2);
    Actor& rowan = made.actor(1);
    rowan.name = "Rowan";
    rowan.title = "Wanderer";
    rowan.maximum_level = 60;
    rowan.face_file = "graphics/faces/heroes.png";
    // Face 8 is the smiling version of character 0 on the face sheet, so it belongs with
    // charset_index 0 below.
    rowan.face_index = 8;
    rowan.charset_file = "graphics/charsets/heroes.png";
    rowan.charset_index = 0;
    rowan.curves[Actor::MAX_HP].set_value(1, 60);
    rowan.curves[Actor::MAX_HP].apply_preset(ParameterCurve::Preset::GOOD);
    Actor& elsbeth = made.actor(2);
    elsbeth.name = "Elsbeth";
    elsbeth.title = "Herbalist";
    elsbeth.initial_level = 3;
    elsbeth.critical_hits = false;
    elsbeth.face_file = "graphics/faces/heroes.png";
    elsbeth.face_index = 1;
    elsbeth.charset_file = "graphics/charsets/heroes.png";
    elsbeth.charset_index = 1;
    elsbeth.curves[Actor::MAX_MP].set_value(1, 40);
    elsbeth.curves[Actor::MAX_MP].apply_preset(ParameterCurve::Preset::GREAT);
    return made;
}

void write_map(const SampleMap& sample, const std::string& path) {
    Map map(sample.name);
    map.set_tileset(kTileset);
    // The map's size is read from the lower layer alone, so the two layers of a sample are
    // expected to have the same columns and rows.
    map.set_size(sample.lower.columns, sample.lower.rows);
    map.set_lower_layer(sample.lower);
    map.set_upper_layer(sample.upper);
    if (sample.id == 1) {
        // The tune tools/gen_sounds writes.
        map.set_bgm_type(2);
        map.set_bgm_filename("music/greenvale.mid");
    }
    for (const MapEvent& event : sample.events) map.put_event(event);
    XmlWriter::write_file(*map.save_data(), path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROJECT_DIR\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    const std::string maps_dir = Glib::build_filename(dir, "data", "maps");
    // Creating data/maps also creates data, which game.xml and database.xml need below.
    g_mkdir_with_parents(maps_dir.c_str(), 0755);
    g_mkdir_with_parents(Glib::build_filename(dir, "graphics", "tilesets").c_str(), 0755);
    try {
        project_file::Settings settings;
        // The project file is named after its folder: data/sample gives
        // data/sample/sample.rproject.
        XmlWriter::write_file(
            *project_file::settings_node(settings),
            Glib::build_filename(dir, Glib::path_get_basename(dir) + ".rproject"));
        XmlWriter::write_file(*game_node(), Glib::build_filename(dir, "data", "game.xml"));
        XmlWriter::write_file(*database().to_node(),
                              Glib::build_filename(dir, "data", "database.xml"));

        std::vector<maptree_file::Entry> entries;
        for (const SampleMap& sample : build_sample_maps()) {
            // A map without a parent (parent_id 0) gets 1 as the third value and a map with one
            // gets 2.
            entries.push_back({sample.id, sample.name, sample.parent_id == 0 ? 1 : 2});
            write_map(sample,
                      Glib::build_filename(maps_dir, "map" + std::to_string(sample.id) + ".xml"));
        }
        XmlWriter::write_file(*maptree_file::to_node(entries),
                              Glib::build_filename(maps_dir, "maptree.xml"));
    } catch (const Glib::Error& error) {
        // Files written before the error stay on disk.
        std::fprintf(stderr, "%s\n", error.what().c_str());
        return 1;
    }
    return 0;
}
