#pragma once

#include <glibmm/optioncontext.h>

#include <string>
#include <vector>

#include "core/problem.h"
#include "core/project_document.h"

class ProjectLock;

// The display-free commands of the editor's binary: `orvendel-editor COMMAND ARGUMENTS`. They
// use the project's core and render code only and never initialise the toolkit, so they run
// without an X server (in CI, over ssh).
namespace command_line {

// Exit statuses shared by the commands.
constexpr int EXIT_OK = 0;
constexpr int EXIT_PROBLEMS = 1;  // the command ran and something was wrong or refused
constexpr int EXIT_USAGE = 2;     // bad arguments, or a project file that cannot be read

// Whether argv[1] names a command.
bool is_command(int argc, char* argv[]);
// Runs the command argv[1] with the arguments after it; returns the exit status.
int run(int argc, char* argv[]);
// The commands with a line each, for the window's --help.
std::string help_text();

// --- Helpers for the commands --------------------------------------------------------------

// Parses a command's options (argv[0] is the command's name) and gives what else was given,
// in order, in `positional`; --help prints the context's help and ends the process. A wrong
// option, or a number of positional arguments other than `expected`, prints the parser's
// message on standard error and answers false.
bool parse_arguments(Glib::OptionContext& context, int argc, char* argv[], size_t expected,
                     std::vector<std::string>& positional);

// The folder of `project_file` as the user named it, followed by "/" ("" for the working
// directory): what the paths of the command's messages start with.
std::string shown_project_path(const std::string& project_file);

// Whether `file`, a file of a Problem, is the project file `project_file` (as given).
bool is_project_file(const std::string& project_file, const std::string& file);
// The problem as the commands print it: "FILE: message" on one line, FILE starting as the
// project path `project_file` was given (the project file itself exactly as given).
std::string problem_line(const std::string& project_file, const Problem& problem);

// Opens the project for a command, as check does (READ_ONLY) or as the window does (EDIT). When
// it cannot be opened, prints the problem on standard error as check lists it and answers the
// status check gives for it: EXIT_USAGE when the project file itself cannot be read,
// EXIT_PROBLEMS for another file; EXIT_OK when opened. `notes`, if given, receives what a
// successful opening said (how the map tree file was mended).
int open_project(ProjectDocument& document, const std::string& project_file,
                 ProjectDocument::Access access = ProjectDocument::Access::READ_ONLY,
                 std::vector<Problem>* notes = nullptr);

// Takes the project's lock for a command that writes into the project, as the window does, so
// that the window and the command never write it at once. "" when the lock is taken (or cannot
// be written: a project that cannot be written is then refused by the writing itself);
// otherwise the message that an editor holds the project.
std::string lock_project(ProjectLock& lock, const std::string& project_file);

// A positive map id in plain decimal; 0 for anything else.
int parse_map_id(const std::string& text);

}  // namespace command_line
