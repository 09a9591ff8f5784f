#pragma once

// A small project folder made by a test, for the unit tests of the project document and for the
// editor's tests alike.

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <string>
#include <vector>

#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/xml_writer.h"
#include "temp_dir.h"

// A PNG of `width` × `height` pixels, every pixel opaque red; by default the size of a tileset.
inline void write_red_png(const std::string& path, int width = 480, int height = 256) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto ctx = Cairo::Context::create(surface);
    ctx->set_source_rgb(1, 0, 0);
    ctx->paint();
    surface->write_to_png(path);
}

// A project folder made by the test, removed afterwards.
class TestProject : public TempDir {
  public:
    TestProject() : TempDir("orv-editor-XXXXXX") {}

    std::string project_file() const { return file("game.rproject"); }

    // The basics titled "Quest" and two maps, "One" and "Two", side by side at the tree's top.
    void write_two_map_quest() const {
        write_basics("Quest");
        write_maptree({{1, "One", 1}, {2, "Two", 1}});
        write_map(1, numbered_map("One"));
        write_map(2, numbered_map("Two"));
    }

    // A project file, a game file titled `title`, data/maps/ and graphics/tilesets/.
    void write_basics(const std::string& title = "Test Quest", int layer = 0, int scale = 0) const {
        write("game.rproject",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_layer>" +
                  std::to_string(layer) +
                  "</current_layer>\n\t<current_map>0</current_map>\n"
                  "\t<current_scale>" +
                  std::to_string(scale) + "</current_scale>\n</project>");
        write("data/game.xml", project_creation::game_file_text(title));
        make_dir("data/maps");
        make_dir("graphics/tilesets");
    }
    void write_maptree(const std::vector<maptree_file::Entry>& entries) const {
        write("data/maps/maptree.xml", XmlWriter::to_text(*maptree_file::to_node(entries)));
    }
    void write_map(int id, const Map& map) const {
        write("data/maps/map" + std::to_string(id) + ".xml", XmlWriter::to_text(*map.save_data()));
    }
    // A map of `width` × `height` cells whose lower layer holds 1, 2, 3 ... row by row.
    static Map numbered_map(const std::string& name, int width = 4, int height = 3) {
        Map map(name);
        map.set_size(width, height);
        TileGrid lower = map.get_lower_layer();
        for (size_t i = 0; i < lower.cells.size(); ++i) lower.cells[i] = static_cast<int>(i) + 1;
        map.set_lower_layer(lower);
        return map;
    }
};
