#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/maptree_file.h"

class Map;
class ProjectDocument;

// Copies of the unsaved maps, map tree and database of one project, kept outside the project so
// that a crash loses no more than the last few seconds of work. Each project has a folder of its
// own under a common base folder, named by a hash of the project file's canonical path; an index in
// it names that path and the copies it holds. The copies are map, map tree and database files
// in the project's own text form.
class RecoveryStore {
  public:
    // What a store held.
    struct Contents {
        std::string project_file;  // as the index names it
        std::string written_at;    // ISO 8601, UTC
        // The map tree, when it had unsaved changes.
        std::optional<std::vector<maptree_file::Entry>> tree;
        // The changed maps by id.
        std::map<int, std::shared_ptr<Map>> maps;
        // The database, when it had unsaved changes.
        std::optional<Database> database;
        // Copies named by the index that could not be read, for the user to hear of.
        std::vector<std::string> problems;

        bool empty() const { return !tree && maps.empty() && !database; }
    };

    // The store of the project whose project file is `project_file`, under `base_dir`.
    RecoveryStore(std::string base_dir, const std::string& project_file);

    // Where the program keeps the copies: a folder of the user's state directory
    // (XDG_STATE_HOME; the cache directory where GLib has no state directory).
    static std::string default_base_dir();
    // The canonical path of `project_file`: absolute, links resolved as far as it exists.
    static std::string canonical_path(const std::string& project_file);

    // The folder of this project's copies, and its index file.
    const std::string& dir() const { return dir_; }
    std::string index_file() const;
    const std::string& project_file() const { return project_file_; }

    // Whether an index for this project is there (copies a crash left, or this session's).
    bool has_copies() const;
    // Writes copies of the changed maps of `document` and of its map tree and database when
    // changed, then the
    // index naming them. A map is written again only when it is in `dirty` or has no copy yet;
    // copies of maps that are no longer changed are removed. Throws Glib::Error when a copy
    // cannot be written (the index then still names only complete copies).
    void write(const ProjectDocument& document, const std::set<int>& dirty);
    // What the index names; empty Contents when there is none or it names another project.
    Contents read() const;
    // Removes every copy and the index, and the folder when nothing else is in it.
    void remove();

  private:
    std::string copy_file(int map_id) const;
    std::string tree_file() const;
    std::string database_file() const;
    std::set<int> indexed_maps() const;

    std::string project_file_;
    std::string dir_;
};
