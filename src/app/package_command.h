#pragma once

// `orvendel-editor package [--force] PROJECT OUTPUT.zip`: checks the project as `check` does
// and prints its problems; without problems (or with --force) writes the game disk, a zip
// archive of the project's files below one folder named after the project folder. Exit status
// 0 when the archive was written, 1 when problems stopped it or it could not be written, 2 for
// a usage error or a project file that cannot be read.
namespace package_command {

int run(int argc, char* argv[]);

}  // namespace package_command
