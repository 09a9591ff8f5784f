#pragma once

// `orvendel-editor check PROJECT`: reads the project as opening it in the window does — the
// project file, the game file, the map tree, every map file and every tileset image a map
// names — and prints one line "FILE: message" per problem, then a summary line. Writes nothing.
// Exit status 0 without problems, 1 with some, 2 for a usage error or a project file that
// cannot be read.
namespace check_command {

int run(int argc, char* argv[]);

}  // namespace check_command
