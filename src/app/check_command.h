#pragma once

// `orvendel-editor check PROJECT`: reads the project as opening it in the window does — the
// project file, the game file, the map tree, every map file and every tileset image a map
// names, the database and the face and character sheets its characters name — and prints one
// line "FILE: message" per problem, then a summary line. Writes nothing.
// Exit status 0 without problems, 1 with some, 2 for a usage error or a project file that
// cannot be read.
#include <cstddef>
#include <string>
#include <vector>

#include "core/problem.h"

class ProjectDocument;

namespace check_command {

struct Report {
    // In the order they are printed; each file relative to the project's folder.
    std::vector<Problem> problems;
    size_t maps = 0;
    bool unreadable_project = false;
};

// Opens the project read-only into `document` and lists its problems, as the command prints
// them. Also lists every resource a map names by an absolute path.
Report inspect(const std::string& project_file, ProjectDocument& document);
// The problems, one line each, then the summary line, on standard output.
void print(const std::string& project_file, const Report& report);

int run(int argc, char* argv[]);

}  // namespace check_command
