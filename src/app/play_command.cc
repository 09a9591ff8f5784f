/*
 * Runs the play command: takes the keys and a tick limit from the command line, opens the project,
 * starts an engine on it and prints the lines the script run gives. Options are checked before the
 * project is opened, so a mistyped key costs no loading.
 */
#include "app/play_command.h"

#include <glibmm/miscutils.h>

#include <iostream>

#include "app/command_line.h"
#include "core/play_engine.h"
#include "core/play_script.h"
#include "core/project_document.h"

namespace play_command {

int run(int argc, char* argv[]) {
    Glib::ustring keys;
    // A double holds the upper bound of 1e12 tested below, which a 32-bit int could not. The
    // default of 1000000 ticks, at 60 a second, is about 4.6 hours of play, or some 111111 steps
    // of 9 ticks.
    double ticks = 1000000;
    Glib::OptionContext context("PROJECT");
    context.set_summary(
        "Plays the project from the party's start position on a string of keys and prints one\n"
        "line per step, message, teleport, switch change, sound and error, then where the party\n"
        "ended. Keys: U, D, L, R (a step up, down, left, right), A (the action key), W (wait one\n"
        "step's time). Time runs in fixed ticks, 60 a second, a step 9 ticks.");
    Glib::OptionGroup group("play", "Play options");
    Glib::OptionEntry input_entry, ticks_entry;
    input_entry.set_long_name("input");
    input_entry.set_arg_description("KEYS");
    input_entry.set_description("the keys to press, in order");
    group.add_entry(input_entry, keys);
    ticks_entry.set_long_name("ticks");
    ticks_entry.set_arg_description("N");
    ticks_entry.set_description("the most ticks to play (1000000 unless given)");
    group.add_entry(ticks_entry, ticks);
    context.set_main_group(group);
    std::vector<std::string> arguments;
    if (!command_line::parse_arguments(context, argc, argv, 1, arguments))
        return command_line::EXIT_USAGE;
    if (!play_script::valid_keys(keys) || ticks < 0 || ticks > 1e12) {
        std::cerr
            << Glib::get_prgname()
            << ": --input takes the keys U, D, L, R, A and W, --ticks a whole number from 0\n";
        return command_line::EXIT_USAGE;
    }
    ProjectDocument document;
    // Whichever failure open_project() reports, the command answers with the usage status.
    if (command_line::open_project(document, arguments[0]) != command_line::EXIT_OK)
        return command_line::EXIT_USAGE;
    // Declared after the document it is built on, so it is destroyed first.
    PlayEngine engine(document);
    std::string problem;
    if (!engine.start(problem)) {
        std::cerr << arguments[0] << ": " << problem << "\n";
        return command_line::EXIT_PROBLEMS;
    }
    for (const std::string& line : play_script::run(engine, keys, uint64_t(ticks)))
        std::cout << line << "\n";
    // Asked only after the run: errors met while playing do not keep the lines from being printed,
    // they only change the exit status.
    return engine.had_errors() ? command_line::EXIT_PROBLEMS : command_line::EXIT_OK;
}

}  // namespace play_command
