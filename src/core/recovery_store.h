#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/game_file.h"
#include "core/maptree_file.h"
#include "core/project_lock.h"

class Map;
class ProjectDocument;

// Copies of the unsaved maps, map tree, database and start positions of one editing session of a
// project, kept outside the project so that a crash loses no more than the last few seconds of
// work. Each project has a folder under a common base folder, named by a hash of the project file's
// canonical path, and in it each session (each editor process) a folder of its own, so that two
// editors on one project never share their copies. An index in a session's folder names the
// project, the session's process and the copies it holds. The copies are map, map tree,
// database and game files in the project's own text form, named after what they hold
// (map<ID>.xml, maptree.xml, database.xml, game.xml), so that they can be found without the
// index too.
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
        // The start positions, when one of them had changed (the game file had unsaved changes).
        std::optional<game_file::Starts> starts;
        // Copies that could not be read, for the user to hear of.
        std::vector<std::string> problems;

        bool empty() const { return !tree && maps.empty() && !database && !starts; }
    };

    // The store of the session of `owner` (this process by default) for the project whose
    // project file is `project_file`, under `base_dir`.
    RecoveryStore(std::string base_dir, const std::string& project_file,
                  const ProjectLock::Owner& owner = ProjectLock::current_process());

    // Where the program keeps the copies: a folder of the user's state directory
    // (XDG_STATE_HOME; the cache directory where GLib has no state directory).
    static std::string default_base_dir();
    // The canonical path of `project_file`: absolute, links resolved as far as it exists.
    static std::string canonical_path(const std::string& project_file);
    // The stores of the project that sessions no longer running left behind: the folder of
    // every session whose process is gone (or whose index cannot tell), and the copies an
    // earlier version of the editor kept in the project's folder itself. Stores without any
    // copy are not among them; this process's own never is.
    static std::vector<RecoveryStore> left_behind(const std::string& base_dir,
                                                  const std::string& project_file);

    // The folder of this session's copies, the folder of the project's sessions, and the index.
    const std::string& dir() const { return dir_; }
    const std::string& project_dir() const { return project_dir_; }
    std::string index_file() const;
    const std::string& project_file() const { return project_file_; }

    // Whether anything of a store is there: an index or a copy.
    bool has_copies() const;
    // Writes copies of the changed maps of `document` and of its map tree, database and game
    // file when changed, then the index naming them. A map is written again only when it is in
    // `dirty` or has no copy yet; copies of maps that are no longer changed are removed. Throws
    // Glib::Error when a copy cannot be written (the index then still names only complete copies).
    void write(const ProjectDocument& document, const std::set<int>& dirty);
    // What the store holds; empty Contents when there is nothing or the index names another
    // project. With an index that cannot be read (cut off, emptied, no file at all) every copy
    // in the folder is read instead.
    Contents read() const;
    // Removes every copy and the index, and the folders when nothing else is in them.
    void remove();

  private:
    RecoveryStore(std::string project_file, std::string project_dir, std::string dir);
    std::string copy_file(int map_id) const;
    std::string tree_file() const;
    std::string database_file() const;
    std::string game_file_copy() const;
    std::set<int> indexed_maps() const;
    // The copies in the folder, as found without the index.
    std::set<int> copies_in_folder() const;
    // The session's process as its index names it; nullopt when the index cannot tell.
    std::optional<ProjectLock::Owner> owner() const;

    std::string project_file_;
    std::string project_dir_;
    std::string dir_;
    ProjectLock::Owner owner_;
};
