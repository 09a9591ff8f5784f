/*
 * Collects the problems of a project in one list, then turns the list into printed lines and an
 * exit status. inspect opens the document and, if that succeeds, lets one helper after another
 * append to the same vector, so the order of those calls is the order of the output. The helpers
 * read the opened document; those that also read pictures from disk take the folder as the user
 * gave it. run ties the steps together: parse the arguments, inspect, print, choose the status.
 */
#include "app/check_command.h"

#include <glib.h>

#include <iostream>
#include <set>

#include "app/command_line.h"
#include "app/warning_capture.h"
#include "core/event_check.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/resource_uses.h"
#include "core/tmx_map.h"
#include "render/sheet_pictures.h"
#include "render/tileset.h"

namespace check_command {
namespace {

constexpr Problem::Severity ERROR = Problem::Severity::ERROR;
constexpr Problem::Severity WARNING = Problem::Severity::WARNING;

std::string map_label(const ProjectDocument& document, int map_id) {
    return "The map “" + document.map_name(map_id) + "”";
}

// The cells that draw nothing and that export-tmx refuses, worded as export-tmx words them.
std::string stray_tiles(const Map& map) {
    const TmxMap::StrayTiles stray =
        TmxMap::stray_tiles(map.get_lower_layer(), map.get_upper_layer());
    // An empty text tells the caller there is nothing to report. The count picks the wording: 1
    // gives "1 cell of the map holds an id", 3 gives "3 cells of the map hold ids", each after the
    // text in stray.first.
    if (stray.count == 0) return {};
    if (stray.count == 1) return stray.first + " 1 cell of the map holds an id beyond its sheet.";
    return stray.first + " " + std::to_string(stray.count) +
           " cells of the map hold ids beyond their sheets.";
}

// Goes through the maps in the order the tree walks them, so all problems of one map stand
// together. A map that did not load gets one error and no further checks, since these need its
// data.
void map_problems(const ProjectDocument& document, const std::string& shown,
                  std::vector<Problem>& problems) {
    // Shared by all maps of the walk, so that an image used by several maps is read, and its load
    // error listed, only once.
    std::set<std::string> tilesets_read;
    document.get_tree().walk([&](int map_id, int) {
        // With an empty folder the path is relative to the project; command_line::problem_line
        // puts the folder in front when printing.
        const std::string file = project_layout::map_file("", map_id);
        if (!document.is_loaded(map_id)) {
            // As the window words it.
            problems.push_back({file, ERROR,
                                map_label(document, map_id) + " could not be loaded: " +
                                    document.load_failure_reason(map_id)});
            return;
        }
        if (const std::string mended = document.events_mending(map_id); !mended.empty())
            problems.push_back({file, WARNING, mended});
        for (std::string& problem : event_check::map_problems(document, map_id))
            problems.push_back({file, WARNING, std::move(problem)});
        // The dereference relies on the is_loaded test above.
        if (std::string stray = stray_tiles(*document.map(map_id)); !stray.empty())
            problems.push_back({file, WARNING, std::move(stray)});
        std::string error;
        const std::string tileset_file = document.tileset_file(map_id, &error);
        // Stands before the test for tilesets already read, so each map with such an error gets
        // its own line.
        if (!error.empty()) problems.push_back({file, WARNING, error});
        // insert gives false in second for a path already in the set: if maps 1 and 2 share a
        // tileset, map 2 leaves here and the image is not opened again.
        if (tileset_file.empty() || !tilesets_read.insert(tileset_file).second) return;
        // Read where the project was given, so that its message names the file so.
        const std::string name = document.map(map_id)->get_tileset();
        const Tileset tileset(project_layout::tileset_file(shown, name));
        if (!tileset.load_error().empty()) {
            problems.push_back(
                {project_layout::tileset_file("", name), ERROR, tileset.load_error()});
        }
    });
}

// A file the project names by its absolute path is not part of the project: another machine,
// and a game disk, lack it.
void reference_problems(const ProjectDocument& document, std::vector<Problem>& problems) {
    // Relative references are passed over here; only the absolute ones become warnings, filed
    // under the map or the database that holds them.
    for (const resource_uses::Reference& reference : resource_uses::all(document)) {
        if (!resource_uses::is_absolute(reference)) continue;
        // The database's references have no map.
        const std::string file = reference.map_id > 0
                                     ? project_layout::map_file("", reference.map_id)
                                     : project_layout::database_file("");
        problems.push_back({file, WARNING,
                            reference.place + " “" + reference.stored +
                                "” is named by an absolute path, outside the project"});
    }
}

// What is wrong with the database file and with the pictures its characters name.
void database_problems(const ProjectDocument& document, const std::string& shown,
                       std::vector<Problem>& problems) {
    const std::string file = project_layout::database_file("");
    // The file could not be read, or values in it were mended.
    const Problem::Severity severity = document.database_error().empty() ? WARNING : ERROR;
    // One severity serves the whole list: once database_error has a text, every problem listed
    // here counts as an error.
    for (const std::string& problem : document.database_problems())
        problems.push_back({file, severity, problem});
    const Database& database = document.get_database();
    // Actor ids start at 1 and the last one equals the count, hence the <= in the test.
    for (int id = 1; id <= database.actor_count(); ++id) {
        const Actor& actor = database.actor(id);
        // Used for both pictures of an actor. An empty name means no picture is set, which is not
        // a problem. The message gets the actor's id in front and its full stop here, as in "Actor
        // 3: ….".
        const auto check = [&](const std::string& stored, sheet_pictures::Kind kind) {
            // An absolute path is listed with the project's other references outside it.
            if (stored.empty() || g_path_is_absolute(stored.c_str())) return;
            const std::string problem = sheet_pictures::problem(shown, stored, kind);
            if (!problem.empty()) {
                problems.push_back(
                    {file, WARNING, "Actor " + std::to_string(id) + ": " + problem + "."});
            }
        };
        check(actor.face_file, sheet_pictures::Kind::FACE_SHEET);
        check(actor.charset_file, sheet_pictures::Kind::CHARSET);
    }
}

}  // namespace

Report inspect(const std::string& project_file, ProjectDocument& document) {
    const std::string shown = command_line::shown_project_path(project_file);
    // What the core code logs while reading is in the problems below; the log stays quiet.
    WarningCapture quiet;
    // quiet is already in place at this point and stays in scope until inspect returns, so it also
    // spans the pictures read by the later checks.
    const DocumentResult opened = document.open(project_file, ProjectDocument::Access::READ_ONLY);
    Report report;
    report.problems = opened.problems;
    if (!opened.ok) {
        // The flag is set only if a problem names the project file itself. If opening fails with
        // problems in other files alone, it stays false and run returns EXIT_PROBLEMS. Either way
        // maps stays 0 and none of the checks below run.
        for (const Problem& problem : opened.problems)
            if (command_line::is_project_file(project_file, problem.file))
                report.unreadable_project = true;
        return report;
    }
    // A reference into the report, so whatever the helpers append follows the problems found while
    // opening.
    std::vector<Problem>& problems = report.problems;
    for (const Problem& problem : document.tileset_problems()) problems.push_back(problem);
    map_problems(document, shown, problems);
    database_problems(document, shown, problems);
    reference_problems(document, problems);
    for (std::string& problem : event_check::start_problems(document))
        problems.push_back({project_layout::game_file(""), WARNING, std::move(problem)});
    // Counts the maps in the tree, including those whose files did not load.
    report.maps = document.get_tree().size();
    return report;
}

void print(const std::string& project_file, const Report& report) {
    for (const Problem& problem : report.problems)
        std::cout << command_line::problem_line(project_file, problem) << "\n";
    const size_t maps = report.maps;
    const size_t count = report.problems.size();
    // One map and three problems end the line with "1 map, 3 problems"; singular and plural are
    // chosen separately for each number.
    std::cout << project_file << ": " << maps << (maps == 1 ? " map, " : " maps, ");
    if (count == 0)
        std::cout << "no problems\n";
    else
        std::cout << count << (count == 1 ? " problem\n" : " problems\n");
}

int run(int argc, char* argv[]) {
    Glib::OptionContext context("PROJECT");
    context.set_summary(
        "Reads every file of the project as opening it does and prints one line per problem,\n"
        "then a summary. Exit status 0: no problems; 1: problems; 2: usage error or a project\n"
        "file that cannot be read. Nothing is written.");
    std::vector<std::string> arguments;
    // Exactly one argument is required, which makes arguments[0] below valid. parse_arguments has
    // already printed the reason when it returns false.
    if (!command_line::parse_arguments(context, argc, argv, 1, arguments))
        return command_line::EXIT_USAGE;
    const std::string& project_file = arguments[0];
    ProjectDocument document;
    const Report report = inspect(project_file, document);
    print(project_file, report);
    // Must come before the test for an empty list: a report with this flag also holds problems and
    // would otherwise end with EXIT_PROBLEMS.
    if (report.unreadable_project) return command_line::EXIT_USAGE;
    return report.problems.empty() ? command_line::EXIT_OK : command_line::EXIT_PROBLEMS;
}

}  // namespace check_command
