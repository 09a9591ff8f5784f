/*
 * Turns the command line into a map id, a scale and a layer choice, then gives
 * map_source::write_maps a callback that writes the PNG of the map it is called for. The callback
 * renders through map_image and, with --events, adds an overlay that paints events and start
 * flags. Option values are checked before write_maps is called, so a usage error ends the command
 * before any image is begun.
 */
#include "app/render_command.h"

#include <glibmm/miscutils.h>

#include <iostream>
#include <new>

#include "app/command_line.h"
#include "app/map_source.h"
#include "core/map.h"
#include "core/project_document.h"
#include "render/event_painter.h"
#include "render/map_image.h"
#include "render/tile_drawing.h"

namespace render_command {
namespace {

// Accepts just the numbers that are the cell size of one of these scales; for others, such as 20,
// it returns false and leaves `scale` as it was.
bool parse_zoom(int pixels, Scale& scale) {
    for (Scale candidate : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
        if (cell_size(candidate) != pixels) continue;
        scale = candidate;
        return true;
    }
    return false;
}

// The match is exact and case-sensitive: “Game” is refused, and `layers` then keeps its value.
bool parse_layers(const std::string& text, map_image::Layers& layers) {
    if (text == "lower")
        layers = map_image::Layers::LOWER;
    else if (text == "upper")
        layers = map_image::Layers::UPPER;
    else if (text == "both")
        layers = map_image::Layers::BOTH;
    else if (text == "game")
        layers = map_image::Layers::GAME;
    else
        return false;
    return true;
}

// The map's events and the start flags on it within `cells`, drawn onto `ctx` (whole-image
// pixels, `size` per cell).
void draw_events(const ProjectDocument& document, int map_id, EventPainter& painter, int size,
                 const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& cells) {
    // Precondition: the document holds a map with this id.
    const Map& map = *document.map(map_id);
    painter.draw_events(ctx, map.get_events(), cells, size);
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const StartPosition start = document.get_start(game_file::start_kind(i));
        // A start position on another map or with a negative coordinate is skipped, and so is one
        // outside `cells`, since the image is drawn in parts and a part paints only its own cells.
        if (start.map_id == map_id && start.x >= 0 && start.y >= 0 &&
            cells.contains(Point{start.x, start.y}))
            EventPainter::draw_start_flag(ctx, game_file::start_kind(i), start.x, start.y, size);
    }
}

}  // namespace

int run(int argc, char* argv[]) {
    // Kept as text, not a number, so that an option left out (empty) can be told from one with a
    // bad value.
    Glib::ustring map_text, layers_text = "game";
    int zoom = 16;
    bool events = false;
    Glib::OptionContext context("PROJECT OUTPUT");
    context.set_summary(
        "Writes a PNG image of one map (OUTPUT is the image file) or of every map of the\n"
        "project (OUTPUT is a folder; one file map<ID>.png per map), with the pixels the map\n"
        "view shows.");
    Glib::OptionGroup group("render", "Render options");
    Glib::OptionEntry map_entry, zoom_entry, layers_entry, events_entry;
    map_entry.set_long_name("map");
    map_entry.set_description("the id of the one map to render");
    map_entry.set_arg_description("ID");
    // The group refers to the variable itself and parsing writes into it, so the initial values
    // above serve as defaults.
    group.add_entry(map_entry, map_text);
    zoom_entry.set_long_name("zoom");
    zoom_entry.set_description("pixels per tile: 32, 16 (the default), 8 or 4");
    zoom_entry.set_arg_description("PIXELS");
    group.add_entry(zoom_entry, zoom);
    layers_entry.set_long_name("layers");
    layers_entry.set_description(
        "game (the default: as the game shows the map), both (as the lower-layer view shows "
        "them), lower or upper");
    layers_entry.set_arg_description("WHICH");
    group.add_entry(layers_entry, layers_text);
    events_entry.set_long_name("events");
    events_entry.set_description(
        "also draw the map's events and the start positions on it, as the event layer does");
    group.add_entry(events_entry, events);
    context.set_main_group(group);
    std::vector<std::string> arguments;
    // The 2 stands for PROJECT and OUTPUT, which are read below as arguments[0] and arguments[1].
    if (!command_line::parse_arguments(context, argc, argv, 2, arguments))
        return command_line::EXIT_USAGE;
    Scale scale = SCALE_1_2;
    map_image::Layers layers = map_image::Layers::GAME;
    // 0 means “every map” when --map is absent, but it is also what a bad id gives. The next test
    // therefore looks at the text too: --map=abc is refused, while no --map goes on with 0.
    const int map_id = map_text.empty() ? 0 : command_line::parse_map_id(map_text);
    if ((!map_text.empty() && map_id == 0) || !parse_zoom(zoom, scale) ||
        !parse_layers(layers_text, layers)) {
        std::cerr << Glib::get_prgname()
                  << ": --map takes a map id, --zoom 32, 16, 8 or 4, --layers game, both, lower "
                     "or upper\n";
        return command_line::EXIT_USAGE;
    }
    // Reports a failed map by returning false, so that neither of the errors caught here unwinds
    // through write_maps. It borrows the locals of run() by reference and must not outlive this
    // call.
    const auto write = [&](const ProjectDocument& document, const std::string&, int id,
                           const std::string& file, map_source::Tilesets& tilesets) {
        const Map& map = *document.map(id);
        try {
            map_image::Overlay overlay;
            // Made once per map, outside the overlay, so that each call of the overlay uses the
            // same painter.
            EventPainter painter(document.get_project_path(), tilesets.of_map(id));
            if (events) {
                overlay = [&](const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& cells) {
                    draw_events(document, id, painter, cell_size(scale), ctx, cells);
                };
            }
            const map_image::ImageSize image =
                map_image::write_png_in_bands(map.get_lower_layer(), map.get_upper_layer(),
                                              tilesets.of_map(id), scale, layers, file, overlay);
            std::cout << file << ": map " << id << " “" << map.get_name() << "”, " << image.width
                      << " × " << image.height << " pixels\n";
        } catch (const Glib::Error& error) {
            std::cerr << file << ": " << error.what().raw() << "\n";
            return false;
        } catch (const std::bad_alloc&) {
            // The pixel count grows with the square of the zoom: a map of 100 × 100 cells is 3200
            // × 3200 pixels at 32, but 800 × 800 at 8, a sixteenth of that.
            std::cerr << file << ": the image of map " << id
                      << " does not fit into memory; try a smaller zoom\n";
            return false;
        }
        return true;
    };
    return map_source::write_maps(arguments[0], map_id, arguments[1], ".png", write);
}

}  // namespace render_command
