#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ProjectDocument;

// What a game disk of a project holds: the project file and every file under data/, graphics/,
// music/ and sound/, below one folder named after the project folder, and nothing of the
// editor's own (its lock file, its temporary files; recovery copies and window settings live
// outside the project).
namespace game_disk_contents {

struct Entry {
    std::string name;      // in the archive, "/"-separated: "village/data/maps/map1.xml"
    std::string source;    // the file whose bytes it holds; "" when `contents` holds them
    std::string contents;  // a map file written for the disk (see below)
    uint64_t size = 0;     // bytes, as listed
    int64_t mtime = 0;     // seconds since 1970
};

struct Contents {
    std::vector<Entry> entries;  // sorted by name
    // Files named by an absolute path that could not be added, for the user.
    std::vector<std::string> notes;
};

// Lists the disk of the project `document` read (as saved: the files are read when the disk
// is written). `output` (the archive being made) is never listed, should it lie inside.
// With `include_absolute`, each file a map names by an absolute path is added to its kind's
// folder (under a name of its own when that one is taken), and the maps naming it go onto the
// disk written anew, naming it there; without, such references stay as they are.
Contents list(const ProjectDocument& document, const std::string& output, bool include_absolute);

// The top-level folder: the base name of the project folder.
std::string top_folder(const std::string& project_path);

}  // namespace game_disk_contents
