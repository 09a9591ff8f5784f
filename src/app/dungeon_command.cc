/*
 * Runs one command-line request from option text to a saved map, without a window. The options are
 * first turned into dungeon settings, and wrong ones end the command before any project file is
 * touched. Then the project is locked, opened for editing and asked for the map, whose size
 * decides whether the settings can work at all. The generated layers are painted into the
 * document, and saving the document is the last step, so a refusal on the way leaves the map as it
 * was.
 */
#include "app/dungeon_command.h"

#include <glibmm/miscutils.h>

#include <charconv>
#include <iostream>

#include "app/command_line.h"
#include "core/dungeon_generator.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/project_lock.h"

namespace dungeon_command {
namespace {

// The sample tileset's stone floor and stone wall.
constexpr int DEFAULT_FLOOR = 32;
constexpr int DEFAULT_WALL = 44;

// The initial values are the defaults: an option that is not given leaves its member alone. The
// map id and the seed are read as text and checked in run(), where a missing --map shows up as an
// empty string. A decoration of 0 stands for none.
struct Options {
    Glib::ustring map, style = "rooms", seed = "1";
    int rooms = 6, min_room = 4, max_room = 9, corridor = 1, density = 45;
    int floor = DEFAULT_FLOOR, wall = DEFAULT_WALL, decoration = 0;
};

// Ties the option to `value` by reference; the parser fills it in later, so the variable has to
// outlive the parsing.
void add(Glib::OptionGroup& group, const char* name, const char* arg, const char* description,
         int& value) {
    Glib::OptionEntry entry;
    entry.set_long_name(name);
    entry.set_arg_description(arg);
    entry.set_description(description);
    group.add_entry(entry, value);
}

void add(Glib::OptionGroup& group, const char* name, const char* arg, const char* description,
         Glib::ustring& value) {
    Glib::OptionEntry entry;
    entry.set_long_name(name);
    entry.set_arg_description(arg);
    entry.set_description(description);
    group.add_entry(entry, value);
}

// The whole text must be digits that fit 64 bits. For "12x" from_chars reads 12 but stops at the
// x, so `end` is not the end of the text and the answer is false; "", "-1" and " 5" fail outright.
bool parse_seed(const std::string& text, uint64_t& seed) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return error == std::errc() && end == text.data() + text.size();
}

// Gives the message and the exit status in one expression, so that run() can return it directly.
int refuse(const std::string& file, const std::string& message) {
    std::cerr << file << ": " << message << "\n";
    return command_line::EXIT_PROBLEMS;
}

}  // namespace

int run(int argc, char* argv[]) {
    Options o;
    Glib::OptionContext context("PROJECT");
    context.set_summary(
        "Writes a dungeon into the map's lower layer (and, with --decoration, its upper layer)\n"
        "and saves the map file. The same settings and seed always give the same dungeon.\n"
        "Rooms are made by binary space partitioning and joined by corridors; caves by a\n"
        "cellular automaton. Refused while an editor has the project open.");
    Glib::OptionGroup group("generate-dungeon", "Dungeon options");
    add(group, "map", "ID", "the id of the map to write into (required)", o.map);
    add(group, "style", "STYLE", "rooms (rooms and corridors, the default) or caves", o.style);
    add(group, "seed", "N", "the seed, a whole number from 0 (1 unless given)", o.seed);
    add(group, "rooms", "N", "rooms: how many, 1 … 64 (6)", o.rooms);
    add(group, "min-room", "N", "rooms: the smallest side in cells, 3 … 40 (4)", o.min_room);
    add(group, "max-room", "N", "rooms: the largest side in cells, 3 … 40 (9)", o.max_room);
    add(group, "corridor-width", "N", "rooms: corridor width in cells, 1 … 3 (1)", o.corridor);
    add(group, "density", "PERCENT", "caves: wall at the start, 30 … 70 percent (45)", o.density);
    add(group, "floor", "ID", "the lower-layer tile of the floor (32)", o.floor);
    add(group, "wall", "ID", "the lower-layer tile of the walls (44)", o.wall);
    add(group, "decoration", "ID", "an upper-layer tile put along the walls (none)", o.decoration);
    context.set_main_group(group);
    std::vector<std::string> arguments;
    // Exactly one argument, the project file, must remain beside the options; arguments[0] below
    // relies on it.
    if (!command_line::parse_arguments(context, argc, argv, 1, arguments))
        return command_line::EXIT_USAGE;
    dungeon::Settings settings;
    const int map_id = command_line::parse_map_id(o.map);
    const bool style_ok = o.style == "rooms" || o.style == "caves";
    // parse_seed() also stores the seed in the settings, so this test is a step of filling them as
    // well. Room counts, sizes and density are not looked at here: they are judged together with
    // the map's size once the map is known.
    if (map_id == 0 || !style_ok || !parse_seed(o.seed, settings.seed) || o.floor < 0 ||
        o.wall < 0 || o.decoration < 0) {
        std::cerr << Glib::get_prgname()
                  << ": --map takes a map id, --style rooms or caves, --seed a whole number from "
                     "0, and the tile options tile ids\n";
        return command_line::EXIT_USAGE;
    }
    // Only two words got past the check above, so whatever is not "caves" is "rooms".
    settings.style = o.style == "caves" ? dungeon::Style::CAVES : dungeon::Style::ROOMS;
    settings.rooms = o.rooms;
    settings.min_room = o.min_room;
    settings.max_room = o.max_room;
    settings.corridor_width = o.corridor;
    settings.cave_density = o.density;
    settings.floor_tile = o.floor;
    settings.wall_tile = o.wall;
    settings.decoration_tile = o.decoration;

    const std::string& project_file = arguments[0];
    // Declared before the document, so it is destroyed after it. The lock is also taken before the
    // project is read, which keeps a window from writing the project between the reading and the
    // saving here.
    ProjectLock lock;
    if (const std::string held = command_line::lock_project(lock, project_file); !held.empty())
        return refuse(project_file, held);
    ProjectDocument document;
    if (command_line::open_project(document, project_file, ProjectDocument::Access::EDIT) !=
        command_line::EXIT_OK)
        return command_line::EXIT_USAGE;
    // Built from the path as the user typed it, because it only serves as the start of the
    // messages.
    const std::string map_file =
        project_layout::map_file(command_line::shown_project_path(project_file), map_id);
    const Map* map = document.map(map_id);
    // Two different cases give no map: the tree lists the id but its file could not be loaded, or
    // the project does not have the id.
    if (map == nullptr) {
        return refuse(map_file, document.get_tree().contains(map_id)
                                    ? document.load_failure_message(map_id)
                                    : "The project has no map " + std::to_string(map_id) + ".");
    }
    const int width = map->get_width(), height = map->get_height();
    // An empty string means the settings fit a map of this size. The check comes before the
    // generator runs and before anything is painted.
    if (const std::string problem = dungeon::problem(settings, width, height); !problem.empty())
        return refuse(map_file, problem);
    const dungeon::Layers layers = dungeon::generate(settings, width, height);
    document.paint(map_id, LAYER_TYPE_LOWER, 0, 0, layers.lower);
    // With no upper layer generated, the map's existing upper layer is left alone.
    if (!layers.upper.empty()) document.paint(map_id, LAYER_TYPE_UPPER, 0, 0, layers.upper);
    const DocumentResult saved = document.save();
    if (!saved.ok) {
        for (const Problem& problem : saved.problems)
            std::cerr << map_file << ": " << problem.message << "\n";
        return command_line::EXIT_PROBLEMS;
    }
    // Success goes to standard output, while refusals go to standard error. The seed is part of
    // the line, so a run with the default seed can be repeated too.
    std::cout << map_file << ": a dungeon of "
              << (settings.style == dungeon::Style::CAVES ? "caves" : "rooms") << " with seed "
              << settings.seed << " written into map " << map_id << " “" << map->get_name()
              << "”\n";
    return command_line::EXIT_OK;
}

}  // namespace dungeon_command
