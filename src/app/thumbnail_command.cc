/*
 * Makes one small PNG that stands for a whole project. The map id comes from the project file and
 * the map tree; that map is loaded with its tileset, rendered at a zoom just large enough, and
 * then scaled down to the size asked for. The files are read one by one instead of through a
 * ProjectDocument, so no other map is loaded. Writing the PNG is the last step, after every check
 * that can end the command early.
 */
#include "app/thumbnail_command.h"

#include <cairomm/context.h>
#include <glibmm/miscutils.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <new>

#include "app/command_line.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_file.h"
#include "core/project_layout.h"
#include "core/xml_node.h"
#include "render/map_image.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"

namespace thumbnail_command {
namespace {

// Both bounds are allowed values. The help text and the error message in run() spell the numbers
// out, so they must change along with these.
constexpr int MIN_SIZE = 16;
constexpr int MAX_SIZE = 1024;

// The map a file manager shows: the project's current map when the tree holds it, else the
// tree's first map; 0 for a tree without maps.
int shown_map(const std::string& project_file, const std::string& project_path) {
    const auto project = project_file::read_document(project_file, "project file");
    const int current = project_file::read_settings(*project).current_map;
    const auto tree =
        project_file::read_document(project_layout::maptree_file(project_path), "map tree file");
    const auto entries = maptree_file::read_entries(tree.get());
    if (entries.empty()) return 0;
    // The project file may name a map that the tree lacks: with current map 7 and tree entries 1,
    // 2 and 3, the result is 1.
    for (const auto& entry : entries)
        if (entry.id == current) return current;
    return entries.front().id;
}

// The smallest zoom whose image covers `size` pixels along the map's longer side (the largest
// zoom when none does), so that the picture is only ever scaled down.
Scale covering_scale(const Map& map, int size) {
    // For size 128, a map of 20 × 15 cells gives 80 pixels at 4 per cell, too few, and 160 at 8,
    // so 8 is chosen; fitted() then turns 160 × 120 into 128 × 96.
    const int cells = std::max(map.get_width(), map.get_height());
    for (Scale scale : {SCALE_1_8, SCALE_1_4, SCALE_1_2})
        if (cells * cell_size(scale) >= size) return scale;
    return SCALE_1_1;
}

// Needs an image with at least one pixel, as it divides by the width and height.
Cairo::RefPtr<Cairo::ImageSurface> fitted(const Cairo::RefPtr<Cairo::ImageSurface>& image,
                                          int size) {
    // The cap at 1.0 keeps small maps at their own size: 3 × 2 cells at 32 pixels stay 96 × 64 for
    // size 128.
    const double factor =
        std::min(1.0, double(size) / std::max(image->get_width(), image->get_height()));
    // A long, thin map could round to nothing: 1996 × 8 pixels fitted into 16 gives a height of
    // 0.06, which is raised to 1.
    const int width = std::max(1, int(std::lround(image->get_width() * factor)));
    const int height = std::max(1, int(std::lround(image->get_height() * factor)));
    auto result = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    auto cr = Cairo::Context::create(result);
    // Scaled by the rounded sizes, not by `factor`, so that the image fills the result exactly.
    // This must come before set_source, because cairo fixes a pattern to the transformation in
    // force at that moment.
    cr->scale(double(width) / image->get_width(), double(height) / image->get_height());
    auto pattern = Cairo::SurfacePattern::create(image);
    // A good filter: the picture is made once and looked at many times.
    pattern->set_filter(Cairo::FILTER_GOOD);
    cr->set_source(pattern);
    cr->paint();
    return result;
}

}  // namespace

int run(int argc, char* argv[]) {
    int size = 128;
    Glib::OptionContext context("PROJECT OUTPUT.png");
    context.set_summary(
        "Writes the picture a file manager shows for a project: its current map (or its first\n"
        "map) with both layers, fitted into SIZE × SIZE pixels.");
    Glib::OptionGroup group("thumbnail", "Thumbnail options");
    Glib::OptionEntry size_entry;
    size_entry.set_long_name("size");
    size_entry.set_description(
        "the largest width and height in pixels, 16 … 1024 (128 unless given)");
    size_entry.set_arg_description("SIZE");
    group.add_entry(size_entry, size);
    context.set_main_group(group);
    std::vector<std::string> arguments;
    if (!command_line::parse_arguments(context, argc, argv, 2, arguments))
        return command_line::EXIT_USAGE;
    if (size < MIN_SIZE || size > MAX_SIZE) {
        std::cerr << Glib::get_prgname() << ": --size takes a number from 16 to 1024\n";
        return command_line::EXIT_USAGE;
    }
    const std::string& project = arguments[0];
    const std::string project_path = command_line::shown_project_path(project);
    try {
        const int map_id = shown_map(project, project_path);
        if (map_id == 0) {
            std::cerr << project << ": the project has no map to show\n";
            return command_line::EXIT_PROBLEMS;
        }
        const std::string map_file = project_layout::map_file(project_path, map_id);
        Map map;
        if (!map.load_from_file(map_file)) {
            std::cerr << map_file << ": the map could not be read\n";
            return command_line::EXIT_PROBLEMS;
        }
        // The name comes from the map file, so it becomes a path only if it passes the check;
        // otherwise a default Tileset is used and the picture is still made.
        auto tileset = project_layout::is_safe_tileset_name(map.get_tileset())
                           ? std::make_shared<Tileset>(
                                 project_layout::tileset_file(project_path, map.get_tileset()))
                           : std::make_shared<Tileset>();
        auto image = map_image::render(map.get_lower_layer(), map.get_upper_layer(), tileset,
                                       covering_scale(map, size), map_image::Layers::BOTH);
        // A null image means there was nothing to draw; fitted() would dereference it.
        if (!image) {
            std::cerr << map_file << ": the map has no cells to show\n";
            return command_line::EXIT_PROBLEMS;
        }
        map_image::write_png(fitted(image, size), arguments[1]);
    } catch (const Glib::Error& error) {
        std::cerr << Glib::get_prgname() << ": " << error.what().raw() << "\n";
        return command_line::EXIT_PROBLEMS;
    } catch (const std::bad_alloc&) {
        std::cerr << Glib::get_prgname() << ": the picture does not fit into memory\n";
        return command_line::EXIT_PROBLEMS;
    }
    return command_line::EXIT_OK;
}

}  // namespace thumbnail_command
