#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/enums.h"
#include "core/file_identity.h"
#include "core/game_file.h"
#include "core/history_step.h"
#include "core/loaded_maps.h"
#include "core/map_tree.h"
#include "core/party.h"
#include "core/problem.h"
#include "core/project_file.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "core/vehicle.h"

class Map;
struct MapEvent;
namespace map_events_file {
struct Mending;
}
class XmlNode;

// What opening, saving or reading the map tree again came to: success, or failure with the
// problems to show. A success may carry problems too (what the user should know about the files
// read or written).
struct DocumentResult {
    bool ok = true;
    std::vector<Problem> problems;

    static DocumentResult failure(std::string file, std::string message) {
        return {false, {Problem{std::move(file), Problem::Severity::ERROR, std::move(message)}}};
    }
};

// The open project: its settings, the game records, the map tree, the loaded maps with their
// undo histories, which of them changed and why a map could not be loaded. It is the one owner
// of all of that and the one way to change it: every change records what it must (an undo step,
// a changed flag) and announces itself through the signals below, which the views follow.
class ProjectDocument {
  public:
    // How much of a map a change replaced, beyond single cells.
    enum class MapChange {
        SETTINGS,    // fields without effect on what the canvas shows (name, music, …)
        TILES,       // every cell may differ (a shift)
        SIZE,        // the size and so every layer
        TILESET,     // the tileset name
        EVERYTHING,  // size and tileset
    };
    // A change of the map tree.
    struct TreeChange {
        enum Kind { RESET, ADDED, REMOVED, MOVED, RENAMED };
        Kind kind = RESET;
        int map_id = 0;
        // REMOVED: the ids that went, descendants before their parent, the map itself last.
        std::vector<int> removed;
    };

    ProjectDocument();
    ~ProjectDocument();
    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    // Reads the project whose project file is `project_file` (relative to the working
    // directory or absolute): the project file, the game file, the tileset list, the map tree
    // file and every map file it names. Whatever was open is closed first. On failure nothing
    // stays open and the problem names the file that could not be read and says why. A success
    // carries a warning when the map tree file had to be mended (maptree_file::Mending); what
    // was wrong with single maps and the database is asked for below (load_error,
    // events_mending, database_problems).
    // EDIT also removes the temporary files a Save cut short left beside the files it was
    // replacing; READ_ONLY (the command line's check, render and export) changes nothing on disk.
    enum class Access { EDIT, READ_ONLY };
    DocumentResult open(const std::string& project_file, Access access = Access::EDIT);

    // A file Save would replace, or one the document read, that another program changed (or
    // created, or removed) since the document read or wrote it. Save asks only about files
    // that are there: one that went is written anew.
    struct DiskChange {
        enum Kind { MAP, GAME, TREE, DATABASE };
        Kind kind = MAP;
        int map_id = 0;  // MAP only
        std::string path;
        // Whether the document holds unsaved changes of that map (or of the other file).
        bool has_edits = false;
    };
    enum class ConflictAnswer {
        OVERWRITE,   // replace the other version with the document's
        KEEP_OTHER,  // read the other version into the document, dropping that file's edits
        CANCEL,      // save nothing
    };
    using ConflictResolver = std::function<ConflictAnswer(const DiskChange&)>;

    // Writes every changed map, the map of `place` and the map tree, all of them or none: when
    // one cannot be written (read-only, or larger than its reader takes) nothing is, the problem
    // is about that map or the tree, and everything stays changed. Then the project file gets
    // `place` (the shown map, layer and zoom of the editing session; without one it keeps what
    // it held); failing that is a success with a warning, since nothing the user made is lost.
    // Before anything is written, each of those files that another program changed is put to
    // `resolve`; without one such a file stops the Save before anything is written, with a
    // problem about it. A Save the resolver cancelled fails without problems.
    DocumentResult save(const ConflictResolver& resolve = {},
                        const std::optional<project_file::Settings>& place = std::nullopt);
    // Forgets the project, giving the files renamed since the last Save their old names back
    // (see take_back_renames).
    void close();
    // A resource file that got the name `new_path` on disk while the references to it took that
    // name as unsaved changes (resource_uses::rename). Save keeps the new name; dropping the
    // unsaved changes (Revert, closing without saving) gives the file its old name back, so that
    // the saved files and the folders agree again.
    void file_renamed(const std::string& old_path, const std::string& new_path);
    // Gives the files of file_renamed() since the last Save their old names back, the last rename
    // first. A file that cannot take its old name again (another file took it since) keeps the
    // new one, and an error says so; the other problems note what was given back.
    std::vector<Problem> take_back_renames();

    bool is_open() const { return open_; }
    // Whether any loaded map, the map tree or the database changed since the project was read or
    // saved.
    bool has_unsaved_changes() const;
    // The directory of the project file followed by "/", and its file name.
    const std::string& get_project_path() const { return project_path_; }
    const std::string& get_project_filename() const { return project_filename_; }
    const project_file::Settings& get_settings() const { return settings_; }
    const std::string& get_game_title() const { return game_title_; }
    const std::vector<std::string>& get_tilesets() const { return tilesets_; }
    // Lists graphics/tilesets/ again, after files were copied in, renamed or deleted there, so
    // that the names offered follow the folder while the project is open.
    void reread_tilesets();
    // Why graphics/tilesets/ could not be listed, or which of its files are not offered, as of
    // its last listing.
    const std::vector<Problem>& tileset_problems() const { return tileset_problems_; }
    const Party& get_party() const { return party_; }
    const Vehicle& get_boat() const { return boat_; }
    const Vehicle& get_ship() const { return ship_; }
    const Vehicle& get_airship() const { return airship_; }
    // Where the party or a vehicle starts, as the game file says (or as set since).
    StartPosition get_start(game_file::StartKind kind) const;
    // Whether a start position changed since the game file was read or saved.
    bool is_game_changed() const { return game_changed_; }
    // The game file's tree with the start positions as they are now (what Save would write).
    std::unique_ptr<XmlNode> game_with_starts() const;

    // Maps.
    const MapTree& get_tree() const { return tree_; }
    const LoadedMaps& get_maps() const { return maps_; }
    // The record of a loaded map; nullptr when the map is not loaded.
    const Map* map(int map_id) const { return maps_.map(map_id); }
    bool is_loaded(int map_id) const { return maps_.contains(map_id); }
    // The name shown for a map: its record's when loaded, else the one the tree file gave.
    std::string map_name(int map_id) const;
    // Why the file of a map of the tree could not be loaded; "" when it was or has no file.
    std::string load_error(int map_id) const;
    // Why a map of the tree is not loaded, as a sentence's end: load_error(), or that its file
    // is not there.
    std::string load_failure_reason(int map_id) const;
    // The sentence telling the user that a map of the tree is not loaded, and why.
    std::string load_failure_message(int map_id) const;
    // The tileset image a map is drawn with; "" with `error` set to what the user should be
    // told when its tileset name names no file of the tileset folder, "" and no error when it
    // has none.
    std::string tileset_file(int map_id, std::string* error = nullptr) const;
    // The id a new map gets: past every loaded map and tree row, and past every map file on
    // disk; nullopt when none is left.
    std::optional<int> new_map_id() const;
    // The ids `count` new maps added one after the other get, in order; empty when fewer are
    // left.
    std::vector<int> new_map_ids(size_t count) const;

    // Changes. Each returns whether it changed anything.
    // Writes the block `ids` with its top-left cell at map cell (x, y) of `layer` (lower or
    // upper), cells outside the map dropped: one undo step when any cell changed.
    bool paint(int map_id, LayerType layer, int x, int y, const TileGrid& ids);
    // Writes a block into each of several layers (lower, upper) as one undo step, when any
    // cell changed.
    bool paint_layers(int map_id, const std::vector<LoadedMaps::LayerBlock>& blocks);
    bool undo(int map_id);
    bool redo(int map_id);
    bool can_undo(int map_id) const;
    bool can_redo(int map_id) const;
    // Replaces the settings of a loaded map by those of `edited` (as Map Properties leaves
    // them). A new size starts a new history; a start on the map that the smaller size leaves
    // outside goes to the nearest cell left.
    bool set_map_properties(int map_id, const Map& edited);
    // Moves the tiles and events of a loaded map and the starts on it, and starts a new
    // history. A start pushed off the map goes to the nearest cell of the map instead.
    bool shift_map(int map_id, Direction direction, int amount);
    // The starts standing on a cell of the loaded map `map_id` that a size of width × height,
    // or shift_map(map_id, direction, amount), would leave outside it.
    std::vector<game_file::StartKind> starts_outside(int map_id, int width, int height) const;
    std::vector<game_file::StartKind> starts_shifted_off(int map_id, Direction direction,
                                                         int amount) const;
    // Takes `map` as the whole record of `map_id` (an import): a map of the tree, loaded or not,
    // gets it with a new history; an id the tree lacks is added as the last top-level map. It
    // counts as changed until saved.
    bool replace_map(int map_id, const Map& map);
    // Adds `map` under `map_id` (see new_map_id) as the last sub-map of `parent_id` (0: the
    // project). It counts as changed until saved.
    bool add_map(int parent_id, int map_id, std::shared_ptr<Map> map);
    // Removes the map with its sub-maps, loaded or not.
    bool delete_map(int map_id);
    // Moves the map with its sub-maps to `index` among the sub-maps of `parent_id`.
    bool move_map(int map_id, int parent_id, int index);

    // The database (data/database.xml): the game's characters. A project without the file has
    // the defaults (one actor); Save writes the file only once the database changed.
    const Database& get_database() const { return database_; }
    // Takes `edited` as the database (as the Database dialog leaves it); false when nothing
    // differs or the file could not be read.
    bool set_database(const Database& edited);
    bool is_database_changed() const { return database_changed_; }
    // Why the database file could not be read; "" when it was or is not there. Such a file is
    // left as it is: the database cannot be changed, and Save does not write it.
    const std::string& database_error() const { return database_error_; }
    // What was wrong with the database file when it was read: why it could not be read, or one
    // sentence per value that had to be mended (naming the actor and the field). Opening still
    // succeeds; the window shows database_report(), Check lists each.
    const std::vector<std::string>& database_problems() const { return database_problems_; }
    // All of that in one message for the user; "" when nothing was wrong.
    std::string database_report() const;
    // Reads the database file again, dropping unsaved changes of the database.
    void reload_database();

    // Events. Each change of a loaded map's events is one undo step of that map, among its
    // paintings. The id a new event of the map gets (0 when the map is not loaded).
    int new_event_id(int map_id) const;
    // Adds `event`, whose id must be new to the map and whose cell must be free.
    bool add_event(int map_id, const MapEvent& event);
    // Replaces the event of the same id by `event` (its fields, pages and cell): the Event
    // dialog's OK, and moving it. The cell must be free.
    bool update_event(int map_id, const MapEvent& event);
    bool move_event(int map_id, int event_id, int x, int y);
    bool delete_event(int map_id, int event_id);
    // The start of the party or a vehicle: map `map_id`, cell (x, y). Not an undo step; Save
    // writes the game file when a start changed.
    bool set_start(game_file::StartKind kind, int map_id, int x, int y);

    // Announcements.
    sigc::signal<void(int map_id, LayerType layer, const Rect& cells)>& signal_cells_changed() {
        return signal_cells_changed_;
    }
    // The events at these cells of the map changed (an event came, went or was edited).
    sigc::signal<void(int map_id, const std::vector<Point>& cells)>& signal_events_changed() {
        return signal_events_changed_;
    }
    // A start position changed; `before` is where it was.
    sigc::signal<void(game_file::StartKind kind, const StartPosition& before)>&
    signal_start_changed() {
        return signal_start_changed_;
    }
    sigc::signal<void(int map_id, MapChange change)>& signal_map_replaced() {
        return signal_map_replaced_;
    }
    sigc::signal<void(const TreeChange& change)>& signal_tree_changed() {
        return signal_tree_changed_;
    }
    // Whether some history can undo or redo may have changed.
    sigc::signal<void()>& signal_history_changed() { return maps_.signal_history_changed(); }
    // Undo or Redo took a step of the map's history; what the step was (after the cells and
    // events it changed were announced).
    sigc::signal<void(int map_id, const HistoryStep& step)>& signal_history_stepped() {
        return signal_history_stepped_;
    }
    sigc::signal<void(bool unsaved)>& signal_unsaved_changed() { return signal_unsaved_changed_; }
    sigc::signal<void()>& signal_database_changed() { return signal_database_changed_; }

    // Changes on disk. Every file the document read or wrote is remembered as it was then.
    // The read files that changed on disk since, in the order Save writes them.
    std::vector<DiskChange> changed_on_disk() const;
    // The change of the one file at `path` (as project_layout names it: the file of a map in
    // the tree or loaded, the game file, the map tree file or the database), as
    // changed_on_disk() lists it;
    // nullopt when that file did not change or is none of those. Looks at that file alone.
    std::optional<DiskChange> changed_on_disk(const std::string& path) const;
    // The files Save would replace, with the map `shown_map` written too, that changed on disk
    // since (see save()).
    std::vector<DiskChange> save_conflicts(int shown_map = 0) const;
    // "The map “Town”", "The map tree": what the change is about, for messages.
    std::string describe(const DiskChange& change) const;
    // Reads the map's file again, dropping its unsaved changes and history; a file gone or
    // unreadable leaves the map not loaded (see load_error). Other maps keep their changes.
    void reload_map(int map_id);
    // Reads the map tree file again. Maps the other version names that are not loaded are read
    // from their files; loaded maps it no longer names are dropped unless they hold unsaved
    // changes, which are kept as top-level maps (the tree then counts as changed). Fails,
    // changing nothing, when the file cannot be read; a success carries a warning of any
    // mending the file needed, as opening does.
    DocumentResult reload_tree();

    // Recovery. Whether the map tree changed since it was read or saved.
    bool is_tree_changed() const { return tree_changed_; }
    // What opening had to leave out of the events of a map; "" when nothing. And all of those
    // sentences, one a line, as the window tells them after opening.
    std::string events_mending(int map_id) const;
    std::string events_mending_summary() const;
    // Takes `tree` (when given) as the map tree and `maps` as the records of those maps, all as
    // unsaved changes, the way a crashed session left them. A map the tree does not name is
    // added at the top level; loaded maps the tree no longer names are dropped.
    void restore_unsaved(std::optional<std::vector<maptree_file::Entry>> tree,
                         std::map<int, std::shared_ptr<Map>> maps);
    // Takes `database` as an unsaved change, the way a crashed session left it.
    void restore_unsaved_database(const Database& database);
    // Takes `starts` as the start positions, an unsaved change of the game file, the way a
    // crashed session left them.
    void restore_unsaved_starts(const game_file::Starts& starts);

  private:
    // take_back_renames() where nobody is shown its problems: they are logged.
    void take_back_renames_unseen();
    void remember_identity(const std::string& path);
    std::vector<DiskChange> disk_changes(bool only_saved_files, int shown_map) const;
    // Whether the file at `path` is no longer as the document read or wrote it; with
    // `only_saved_files`, a file that went does not count (Save writes it anew).
    bool differs_on_disk(const std::string& path, bool only_saved_files) const;
    // Whether Save writes the map's file: changed, shown (`shown_map`), or its events mended
    // at opening.
    bool saves_map(int map_id, int shown_map) const;
    // Answers the conflicts of a Save; false when it is not to go on (`messages` says why,
    // empty when the resolver cancelled; on success it may hold notes for the user).
    // `keep_other` gets the files to leave alone.
    bool resolve_conflicts(const ConflictResolver& resolve, int shown_map,
                           std::vector<Problem>* messages, std::set<std::string>* keep_other);
    // The maps the map tree file names; throws like opening (a file without elements: none).
    static std::vector<maptree_file::Entry> read_tree_entries(const std::string& path,
                                                              maptree_file::Mending* mending);

    // Takes the game file's element tree: the title and the start positions.
    void take_game_node(std::unique_ptr<XmlNode> node);
    // Reads the game file again, dropping unsaved start positions; a file that cannot be read
    // changes nothing and fails.
    DocumentResult reload_game();
    // Reads the project file and the game file; `reading` names the one being read, relative to
    // the project folder.
    void read_project_files(std::string& reading);
    // Lists graphics/tilesets/, noting what could not be offered.
    void read_tilesets();
    // The path of a file of the project relative to its folder.
    std::string relative(const std::string& path) const;
    // Returns what had to be mended in the tree file, for the user; "" when nothing.
    std::string read_map_tree();
    // What reading one map file gave, before any of it reaches the document.
    struct MapFileRead;
    // Reads the map file at `path` into a record, or says why it cannot be loaded; touches
    // nothing of the document, so it may run on any thread.
    static MapFileRead read_map_file(const std::string& path);
    // Takes what reading the file of `map_id` gave into the document.
    void take_map(int map_id, const std::string& path, MapFileRead read);
    void read_map(int map_id);
    // Reads the database file, noting what was wrong with it.
    void read_database();
    // Writes the database file when it changed.
    void reset();
    void tree_edited(TreeChange change);
    void announce_unsaved();
    bool change_event(int map_id, int event_id, const std::optional<MapEvent>& after);
    // Tells the views what an undo, redo or edit step changed.
    void announce_change(int map_id, const CellsChange& change);
    // The starts standing on a cell of the loaded map `map_id`.
    std::vector<game_file::StartKind> starts_on(int map_id) const;
    // Sets the record of the party or a vehicle to `start`, announcing nothing.
    void put_start(game_file::StartKind kind, const StartPosition& start);

    bool open_ = false;
    std::string project_path_;
    std::string project_filename_;
    project_file::Settings settings_;
    std::unique_ptr<XmlNode> project_node_;
    std::unique_ptr<XmlNode> game_node_;
    std::string game_title_;
    std::vector<std::string> tilesets_;
    std::vector<Problem> tileset_problems_;
    Party party_;
    Vehicle boat_{"boat"};
    Vehicle ship_{"ship"};
    Vehicle airship_{"airship"};
    bool game_changed_ = false;
    std::map<int, std::string> events_mended_;
    MapTree tree_;
    LoadedMaps maps_;
    std::map<int, std::string> load_errors_;
    bool tree_changed_ = false;
    Database database_;
    bool database_changed_ = false;
    std::string database_error_;
    std::vector<std::string> database_problems_;
    bool announced_unsaved_ = false;
    // Each map file and the map tree file as last read or written, by path.
    std::map<std::string, FileIdentity> identities_;
    // The files renamed with their references since the last Save: (old path, new path).
    std::vector<std::pair<std::string, std::string>> unsaved_renames_;

    sigc::signal<void(int, LayerType, const Rect&)> signal_cells_changed_;
    sigc::signal<void(int, MapChange)> signal_map_replaced_;
    sigc::signal<void(int, const std::vector<Point>&)> signal_events_changed_;
    sigc::signal<void(game_file::StartKind, const StartPosition&)> signal_start_changed_;
    sigc::signal<void(const TreeChange&)> signal_tree_changed_;
    sigc::signal<void(bool)> signal_unsaved_changed_;
    sigc::signal<void()> signal_database_changed_;
    sigc::signal<void(int, const HistoryStep&)> signal_history_stepped_;
};
