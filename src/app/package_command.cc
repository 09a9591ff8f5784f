/*
 * Runs the package command: checks the project, then writes its files to a zip archive if the
 * check or --force allows it. The document that the inspection opened is the one the contents are
 * listed from, so the check has to come first. Each step that fails ends the command with its own
 * message and exit status.
 */
#include "app/package_command.h"

#include <glibmm/optioncontext.h>

#include <iostream>

#include "app/check_command.h"
#include "app/command_line.h"
#include "app/game_disk_contents.h"
#include "app/game_disk_writer.h"
#include "core/project_document.h"

namespace package_command {

int run(int argc, char* argv[]) {
    Glib::OptionContext context("PROJECT OUTPUT.zip");
    context.set_summary(
        "Checks the project as \"check\" does and prints its problems; without problems (or with\n"
        "--force) writes the game disk: the project file and every file under data/, graphics/,\n"
        "music/ and sound/, in a zip archive below one folder named after the project folder.\n"
        "With --force, files the maps name by absolute paths go onto the disk too. Exit status\n"
        "0: written; 1: problems stopped it, or it could not be written; 2: usage error or a\n"
        "project file that cannot be read.");
    bool force = false;
    Glib::OptionGroup group("package", "");
    Glib::OptionEntry force_entry;
    force_entry.set_long_name("force");
    force_entry.set_description("write the archive in spite of the problems found");
    group.add_entry(force_entry, force);
    context.set_main_group(group);
    std::vector<std::string> arguments;
    // Both positional arguments must be there, since the two lines below index them without a
    // further test.
    if (!command_line::parse_arguments(context, argc, argv, 2, arguments))
        return command_line::EXIT_USAGE;
    const std::string& project_file = arguments[0];
    const std::string& output = arguments[1];

    ProjectDocument document;
    const check_command::Report report = check_command::inspect(project_file, document);
    // Comes before the test of `force`, because without an open document there is nothing to list,
    // whatever the user asked for. An unreadable project counts as a usage error, any other
    // failure to open as a problem.
    if (report.unreadable_project || !document.is_open()) {
        check_command::print(project_file, report);
        return report.unreadable_project ? command_line::EXIT_USAGE : command_line::EXIT_PROBLEMS;
    }
    // With --force the problems are still printed, and the command goes on.
    if (!report.problems.empty()) {
        check_command::print(project_file, report);
        if (!force) {
            std::cerr << output << ": not written; --force writes it in spite of the problems\n";
            return command_line::EXIT_PROBLEMS;
        }
    }
    game_disk_contents::Contents contents = game_disk_contents::list(document, output, force);
    for (const std::string& note : contents.notes) std::cerr << note << "\n";
    // The entries are moved into the writer, so `contents` no longer holds them afterwards.
    GameDiskWriter writer(std::move(contents.entries), output);
    // Any end state but DONE is a failure, and gives the same status as problems that stopped the
    // command.
    if (writer.run() != GameDiskWriter::State::DONE) {
        std::cerr << writer.error() << "\n";
        return command_line::EXIT_PROBLEMS;
    }
    // The totals are asked for after run(), and go to standard output, while notes and errors go
    // to standard error.
    std::cout << output << ": " << writer.files_total()
              << (writer.files_total() == 1 ? " file, " : " files, ") << writer.bytes_done()
              << " bytes\n";
    return command_line::EXIT_OK;
}

}  // namespace package_command
