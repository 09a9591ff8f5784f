/*
 * Picks the command named by the first argument and runs it, and holds the helpers that commands
 * share for parsing arguments, opening or locking a project and wording its problems. One table
 * serves both the lookup and the help text, so a new command needs only an entry there. is_command
 * has to be true before run is called. Messages show paths the way the user typed them, while
 * problems carry paths relative to the project's folder.
 */
#include "app/command_line.h"

#include <giomm/init.h>
#include <glib.h>
#include <glibmm/miscutils.h>
#include <glibmm/optioncontext.h>

#include <charconv>
#include <cstring>
#include <iostream>

#include "app/check_command.h"
#include "app/dungeon_command.h"
#include "app/package_command.h"
#include "app/play_command.h"
#include "app/render_command.h"
#include "app/thumbnail_command.h"
#include "app/tmx_commands.h"
#include "core/project_document.h"
#include "core/project_lock.h"

namespace command_line {
namespace {

struct Command {
    const char* name;
    const char* usage;  // what follows the command's name in its usage line
    const char* summary;
    int (*run)(int argc, char* argv[]);
};

// The help lists the commands in this order. Names must differ, as the lookup takes the first
// match.
const Command COMMANDS[] = {
    {"check", "PROJECT", "read every file of a project and list its problems", check_command::run},
    {"render", "[--map=ID] [--zoom=PIXELS] [--layers=WHICH] PROJECT OUTPUT",
     "write maps as PNG images", render_command::run},
    {"export-tmx", "[--map=ID] PROJECT OUTPUT", "write maps as TMX files for other tile editors",
     tmx_commands::run_export},
    {"import-tmx", "PROJECT ID FILE.tmx", "read a TMX file into the map with that id",
     tmx_commands::run_import},
    {"generate-dungeon", "--map=ID [--style=rooms|caves] [--seed=N] [OPTION...] PROJECT",
     "write a dungeon of rooms or caves into a map", dungeon_command::run},
    {"play", "--input=KEYS [--ticks=N] PROJECT",
     "play the project from the party's start on a string of keys", play_command::run},
    {"thumbnail", "[--size=SIZE] PROJECT OUTPUT.png",
     "write the picture a file manager shows for a project", thumbnail_command::run},
    {"package", "[--force] PROJECT OUTPUT.zip",
     "check a project and pack its files into a zip archive for players", package_command::run},
};

const Command* find_command(const char* name) {
    for (const Command& command : COMMANDS)
        if (std::strcmp(command.name, name) == 0) return &command;
    return nullptr;
}

}  // namespace

// argc is tested first because argv[1] is the null that ends the array when no argument was given,
// and strcmp must not get it.
bool is_command(int argc, char* argv[]) { return argc > 1 && find_command(argv[1]) != nullptr; }

// Uses the command found without testing for null, so call it only after is_command returned true.
// For "orvendel-editor check demo", argc is 3 and the command gets 2 arguments, "check" and
// "demo".
int run(int argc, char* argv[]) {
    Gio::init();
    const Command* command = find_command(argv[1]);
    // The command's own --help and messages name it: "orvendel-editor render".
    Glib::set_prgname(std::string(Glib::path_get_basename(argv[0])) + " " + command->name);
    // The command sees its own name as argv[0] and its arguments after it.
    return command->run(argc - 1, argv + 1);
}

std::string help_text() {
    std::string text = "Commands (they need no display):\n";
    for (const Command& command : COMMANDS) {
        text += std::string("  ") + command.name + " " + command.usage + "\n      " +
                command.summary + "\n";
    }
    text += "Run \"orvendel-editor COMMAND --help\" for a command's options.";
    return text;
}

// The result can be put straight in front of a relative path: "games/demo" gives "games/", while a
// bare "demo" has the folder "." and gives an empty text, so no "./" appears in messages.
std::string shown_project_path(const std::string& project_file) {
    const std::string folder = Glib::path_get_dirname(project_file);
    return folder == "." ? std::string() : folder + "/";
}

// Returns true only with exactly the expected number of positional arguments; otherwise it has
// printed the reason on standard error. With help enabled, GLib answers --help itself and ends the
// process.
bool parse_arguments(Glib::OptionContext& context, int argc, char* argv[], size_t expected,
                     std::vector<std::string>& positional) {
    context.set_help_enabled(true);
    try {
        context.parse(argc, argv);
    } catch (const Glib::Error& error) {
        // Messages go out as their UTF-8 bytes: streaming a ustring converts it to the locale's
        // character set, which the commands never set, and throws at GLib's “quotes”.
        std::cerr << Glib::get_prgname() << ": " << error.what().raw() << "\n";
        return false;
    }
    // Parsing took the options it knows out of argv and lowered argc, so only the positional
    // arguments are left after argv[0].
    positional.assign(argv + 1, argv + argc);
    if (positional.size() == expected) return true;
    std::cerr << Glib::get_prgname() << ": "
              << (positional.size() < expected ? "missing arguments" : "too many arguments")
              << "; see \"" << Glib::get_prgname() << " --help\"\n";
    return false;
}

// Problems name files relative to the project's folder, where the project file is just its base
// name: for "games/demo" only "demo" matches.
bool is_project_file(const std::string& project_file, const std::string& file) {
    return file == Glib::path_get_basename(project_file);
}

std::string problem_line(const std::string& project_file, const Problem& problem) {
    const std::string file = is_project_file(project_file, problem.file)
                                 ? project_file
                                 : shown_project_path(project_file) + problem.file;
    return file + ": " + problem.one_line();
}

// On success nothing is printed and the problems go to notes, if given. On failure they go to
// standard error and notes is left as it was.
int open_project(ProjectDocument& document, const std::string& project_file,
                 ProjectDocument::Access access, std::vector<Problem>* notes) {
    DocumentResult result = document.open(project_file, access);
    if (result.ok) {
        if (notes) *notes = std::move(result.problems);
        return EXIT_OK;
    }
    // One problem in the project file is enough for EXIT_USAGE; the loop still goes on to print
    // the rest.
    int status = EXIT_PROBLEMS;
    for (const Problem& problem : result.problems) {
        std::cerr << problem_line(project_file, problem) << "\n";
        if (is_project_file(project_file, problem.file)) status = EXIT_USAGE;
    }
    return status;
}

std::string lock_project(ProjectLock& lock, const std::string& project_file) {
    const std::string lock_file = ProjectLock::path_for(project_file);
    // Only HELD produces a message; for any other result the empty text lets the caller go on.
    if (lock.acquire(lock_file) != ProjectLock::Result::HELD) return {};
    // May come back empty, in which case the message leaves out the process and host.
    const auto holder = ProjectLock::holder(lock_file);
    return "The project is open in an editor" +
           (holder ? " (process " + std::to_string(holder->pid) + " on " + holder->host + ")"
                   : std::string()) +
           "; close it there first.";
}

// Returns 0 for anything but a whole positive number, so 0 can't be mistaken for an id.
int parse_map_id(const std::string& text) {
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars reports an empty text and a number too large for int as errors. It stops at the
    // first character that doesn't fit, so "12a" fails the end test, and "-3" parses but fails the
    // last one.
    if (error != std::errc() || end != text.data() + text.size() || id <= 0) return 0;
    return id;
}

}  // namespace command_line
