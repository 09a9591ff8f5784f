#include "app/check_command.h"

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <iostream>
#include <memory>
#include <set>

#include "app/command_line.h"
#include "app/warning_capture.h"
#include "core/event_check.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/project_file.h"
#include "core/project_layout.h"
#include "core/resource_uses.h"
#include "core/xml_node.h"
#include "render/sheet_pictures.h"
#include "render/tileset.h"

namespace check_command {
namespace {

// The file a warning of the core code is about, from the source it names.
std::string file_of_warning(const std::string& warning, const std::string& shown,
                            const std::string& project_file) {
    if (warning.rfind("editor:292:", 0) == 0) return project_layout::tilesets_dir(shown);
    return project_file;
}

// "maptree_file:52: a map element …" without the source name and line the log starts with.
std::string without_source(const std::string& warning) {
    const size_t first = warning.find(':');
    if (first == std::string::npos) return warning;
    const size_t second = warning.find(": ", first + 1);
    if (second == std::string::npos) return warning;
    for (size_t i = first + 1; i < second; ++i)
        if (warning[i] < '0' || warning[i] > '9') return warning;
    return warning.substr(second + 2);
}

// Which file an opening that failed could not read, and whether it was the project file.
std::string failed_file(const std::string& project_file, const std::string& shown,
                        bool& is_project) {
    is_project = false;
    try {
        project_file::read_document(project_file, "project file");
    } catch (const Glib::Error&) {
        is_project = true;
        return project_file;
    }
    const std::string path = Glib::path_get_dirname(project_file) + "/";
    try {
        project_file::read_document(project_layout::game_file(path), "game file");
    } catch (const Glib::Error&) {
        return project_layout::game_file(shown);
    }
    return project_layout::maptree_file(shown);
}

std::string map_label(const ProjectDocument& document, int map_id) {
    return "The map “" + document.map_name(map_id) + "”";
}

std::vector<Problem> map_problems(const ProjectDocument& document, const std::string& shown) {
    std::vector<Problem> problems;
    std::set<std::string> tilesets_read;
    document.get_tree().walk([&](int map_id, int) {
        const std::string file = project_layout::map_file(shown, map_id);
        if (!document.is_loaded(map_id)) {
            const std::string reason = document.load_error(map_id);
            // As the window words it; the file named first shows which one is missing.
            problems.push_back({file, map_label(document, map_id) + " could not be loaded" +
                                          (reason.empty() ? "." : ": " + reason)});
            return;
        }
        if (const std::string mended = document.events_mending(map_id); !mended.empty())
            problems.push_back({file, mended});
        for (std::string& problem : event_check::map_problems(document, map_id))
            problems.push_back({file, std::move(problem)});
        std::string error;
        const std::string tileset_file = document.tileset_file(map_id, &error);
        if (!error.empty()) problems.push_back({file, error});
        if (tileset_file.empty() || !tilesets_read.insert(tileset_file).second) return;
        const Tileset tileset(tileset_file);
        if (!tileset.load_error().empty()) {
            const std::string name = document.map(map_id)->get_tileset();
            problems.push_back({project_layout::tileset_file(shown, name), tileset.load_error()});
        }
    });
    return problems;
}

// A file the project names by its absolute path is not part of the project: another machine,
// and a game disk, lack it.
std::vector<Problem> reference_problems(const ProjectDocument& document, const std::string& shown) {
    std::vector<Problem> problems;
    for (const resource_uses::Reference& reference : resource_uses::all(document)) {
        if (!resource_uses::is_absolute(reference)) continue;
        // The database's references have no map.
        const std::string file = reference.map_id > 0
                                     ? project_layout::map_file(shown, reference.map_id)
                                     : project_layout::database_file(shown);
        problems.push_back({file, reference.place + " “" + reference.stored +
                                      "” is named by an absolute path, outside the project"});
    }
    return problems;
}

// What is wrong with the database file and with the pictures its characters name.
std::vector<Problem> database_problems(const ProjectDocument& document, const std::string& shown) {
    std::vector<Problem> problems;
    const std::string file = project_layout::database_file(shown);
    for (const std::string& problem : document.database_problems())
        problems.push_back({file, problem});
    const Database& database = document.get_database();
    for (int id = 1; id <= database.actor_count(); ++id) {
        const Actor& actor = database.actor(id);
        const auto check = [&](const std::string& stored, sheet_pictures::Kind kind) {
            // An absolute path is listed with the project's other references outside it.
            if (stored.empty() || g_path_is_absolute(stored.c_str())) return;
            const std::string problem = sheet_pictures::problem(shown, stored, kind);
            if (!problem.empty())
                problems.push_back({file, "Actor " + std::to_string(id) + ": " + problem + "."});
        };
        check(actor.face_file, sheet_pictures::Kind::FACE_SHEET);
        check(actor.charset_file, sheet_pictures::Kind::CHARSET);
    }
    return problems;
}

}  // namespace

Report inspect(const std::string& project_file, ProjectDocument& document) {
    const std::string shown = command_line::shown_project_path(project_file);
    WarningCapture capture;
    const DocumentResult opened = document.open(project_file, ProjectDocument::Access::READ_ONLY);
    Report report;
    // A failed opening names the file it could not read; a successful one may say what it
    // mended in the map tree.
    const std::string file = opened.ok
                                 ? project_layout::maptree_file(shown)
                                 : failed_file(project_file, shown, report.unreadable_project);
    // What opening left out of a map's events is listed with that map's file below.
    const std::string events_mended = document.events_mending_summary();
    for (const std::string& message : opened.messages)
        if (message != events_mended) report.problems.push_back({file, message});
    for (const std::string& warning : capture.take()) {
        // Maps that could not be loaded are listed with the other map problems, and what the
        // map tree lost is in the opening's message.
        if (warning.rfind("editor:587:", 0) == 0 || warning.rfind("maptree_file:", 0) == 0)
            continue;
        report.problems.push_back(
            {file_of_warning(warning, shown, project_file), without_source(warning)});
    }
    if (opened.ok) {
        for (Problem& problem : map_problems(document, shown)) report.problems.push_back(problem);
        for (Problem& problem : database_problems(document, shown))
            report.problems.push_back(problem);
        for (Problem& problem : reference_problems(document, shown))
            report.problems.push_back(problem);
        for (std::string& problem : event_check::start_problems(document))
            report.problems.push_back({project_layout::game_file(shown), std::move(problem)});
        capture.take();
    }
    report.maps = document.get_tree().size();
    return report;
}

void print(const std::string& project_file, const Report& report) {
    for (const Problem& problem : report.problems)
        std::cout << problem.file << ": " << problem.message << "\n";
    const size_t maps = report.maps;
    const size_t count = report.problems.size();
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
    if (!command_line::parse_arguments(context, argc, argv, 1, arguments))
        return command_line::EXIT_USAGE;
    const std::string& project_file = arguments[0];
    ProjectDocument document;
    const Report report = inspect(project_file, document);
    print(project_file, report);
    if (report.unreadable_project) return command_line::EXIT_USAGE;
    return report.problems.empty() ? command_line::EXIT_OK : command_line::EXIT_PROBLEMS;
}

}  // namespace check_command
