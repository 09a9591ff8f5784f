#include "core/project_document.h"

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <algorithm>
#include <limits>

#include "core/atomic_file.h"
#include "core/bounded_file.h"
#include "core/file_limits.h"
#include "core/map.h"
#include "core/map_events_file.h"
#include "core/map_events_text.h"
#include "core/maptree_file.h"
#include "core/ordered_parallel.h"
#include "core/project_layout.h"
#include "core/resource_files.h"
#include "core/undo_stack.h"
#include "core/utils.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

ProjectDocument::ProjectDocument() = default;
ProjectDocument::~ProjectDocument() {
    take_back_renames_unseen();
    if (!project_path_.empty()) atomic_file::remove_spares(project_path_);
}

// ---------------------------------------------------------------------------------------------
// Reading

DocumentResult ProjectDocument::open(const std::string& project_file, Access access) {
    close();
    // An absolute path with "." and ".." resolved, as the folder is shown and written later.
    gchar* absolute = g_canonicalize_filename(project_file.c_str(), nullptr);
    project_filename_ = Glib::path_get_basename(absolute);
    const std::string folder = Glib::path_get_dirname(absolute);
    g_free(absolute);
    project_path_ = folder == "/" ? folder : folder + "/";
    DocumentResult result;
    // The file a failure is about: the one being read when it came.
    std::string reading = project_filename_;
    try {
        read_project_files(reading);
        reading = project_layout::maptree_file("");
        const std::string mended = read_map_tree();
        if (!mended.empty())
            result.problems.push_back({reading, Problem::Severity::WARNING, mended});
        read_database();
    } catch (const Glib::Error& error) {
        reset();
        signal_tree_changed_.emit(TreeChange{});
        return DocumentResult::failure(reading, error.what());
    }
    open_ = true;
    // What a Save cut short by a crash left beside the files it was replacing.
    if (access == Access::EDIT) {
        for (const std::string& dir : project_layout::written_dirs(project_path_))
            atomic_file::remove_leftovers(dir);
    }
    signal_tree_changed_.emit(TreeChange{});
    announce_unsaved();
    return result;
}

void ProjectDocument::read_project_files(std::string& reading) {
    project_node_ = project_file::read_document(project_path_ + project_filename_, "project file");
    settings_ = project_file::read_settings(*project_node_);
    // Until the user's view is set, Save writes back what the file said.
    reading = project_layout::game_file("");
    const std::string game_path = project_layout::game_file(project_path_);
    FileIdentity identity = FileIdentity::of(game_path);
    take_game_node(project_file::read_document(game_path, "game file"));
    identities_[game_path] = std::move(identity);
    read_tilesets();
}

void ProjectDocument::take_game_node(std::unique_ptr<XmlNode> node) {
    game_node_ = std::move(node);
    game_title_ = project_file::text_of(*game_node_, "title");
    const auto element = [this](const char* name) {
        return game_node_->get_node_by_name(name, game_node_.get());
    };
    party_.load_data(element("party"));
    boat_.load_data(element("boat"));
    ship_.load_data(element("ship"));
    airship_.load_data(element("airship"));
}

DocumentResult ProjectDocument::reload_game() {
    const std::string path = project_layout::game_file(project_path_);
    FileIdentity identity = FileIdentity::of(path);
    std::unique_ptr<XmlNode> node;
    try {
        node = project_file::read_document(path, "game file");
    } catch (const Glib::Error& error) {
        return DocumentResult::failure(relative(path), error.what());
    }
    identities_[path] = std::move(identity);
    game_file::Starts before;
    for (size_t i = 0; i < game_file::START_KINDS; ++i)
        before[i] = get_start(game_file::start_kind(i));
    take_game_node(std::move(node));
    game_changed_ = false;
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const game_file::StartKind kind = game_file::start_kind(i);
        const StartPosition now = get_start(kind);
        if (now.map_id != before[i].map_id || now.x != before[i].x || now.y != before[i].y)
            signal_start_changed_.emit(kind, before[i]);
    }
    announce_unsaved();
    return {};
}

void ProjectDocument::read_tilesets() {
    std::vector<std::string> problems;
    tilesets_ = project_layout::list_tilesets(project_path_, &problems);
    tileset_problems_.clear();
    for (std::string& problem : problems) {
        tileset_problems_.push_back(
            {project_layout::tilesets_dir(""), Problem::Severity::WARNING, std::move(problem)});
    }
}

struct ProjectDocument::MapFileRead {
    bool exists = true;
    FileIdentity identity;
    std::string reason;        // why the map could not be loaded; "" when it was
    std::shared_ptr<Map> map;  // the record, when it was loaded
    map_events_file::Mending events_mending;
};

std::string ProjectDocument::read_map_tree() {
    const std::string path = project_layout::maptree_file(project_path_);
    remember_identity(path);
    if (!Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) return {};
    maptree_file::Mending mending;
    tree_.assign(read_tree_entries(path, &mending));
    // The map files are read and parsed on worker threads; the records reach the document here,
    // in the tree's order, as reading one after the other would bring them.
    std::vector<int> ids;
    tree_.walk([&ids](int map_id, int) { ids.push_back(map_id); });
    std::vector<std::string> paths;
    paths.reserve(ids.size());
    for (int map_id : ids) paths.push_back(project_layout::map_file(project_path_, map_id));
    ordered_parallel<MapFileRead>(
        ids.size(), [&paths](size_t i) { return read_map_file(paths[i]); },
        [&](size_t i, MapFileRead&& read) { take_map(ids[i], paths[i], std::move(read)); });
    return mending.message();
}

std::vector<maptree_file::Entry> ProjectDocument::read_tree_entries(
    const std::string& path, maptree_file::Mending* mending) {
    XmlReadResult document = XmlReader::read_file(path);
    // A file without any element is a tree without maps; any other failure ends the opening.
    if (document.error) {
        const bool empty = document.root == nullptr && document.error->domain() == G_MARKUP_ERROR &&
                           document.error->code() == G_MARKUP_ERROR_EMPTY;
        if (!empty) project_file::throw_read_error(document, path, "map tree file");
    }
    return maptree_file::read_entries(document.root.get(), mending);
}

namespace {

// Why a map file could not be read. The markup parser counts where it failed in the text without
// its line breaks; the user is told the line of the file instead.
std::string read_failure(const std::string& path, const XmlReadResult& read) {
    if (const auto fault = XmlReader::text_fault(read, path))
        return "its file " + project_layout::maps_dir("") + Glib::path_get_basename(path) + " is " +
               *fault;
    return read.error->what();
}

}  // namespace

ProjectDocument::MapFileRead ProjectDocument::read_map_file(const std::string& path) {
    // The file is read once. Its identity is taken after the read, its hash (where one is
    // needed) from the bytes read: a change by another program during the read leaves a time
    // stamp recent enough to be hashed, so it still counts as a change later.
    MapFileRead read;
    XmlReadResult document;
    std::optional<std::vector<MapEvent>> straight_events;
    try {
        std::string content = bounded_file::read_or_throw(path, file_limits::XML_FILE);
        // The events the writer wrote are read straight from the text; anything else about
        // them goes through the element tree.
        document = map_events_text::read_map_document(
            std::move(content), straight_events,
            [&](std::string_view text) { read.identity = FileIdentity::of(path, text); });
    } catch (const Glib::FileError& error) {
        read.identity = FileIdentity::of(path);
        read.exists = Glib::file_test(path, Glib::FILE_TEST_EXISTS);
        document.error = error;
    }
    if (!read.exists) return read;
    if (document.error) {
        read.reason = read_failure(path, document);
    } else if (document.root == nullptr) {
        read.reason = "its file holds no XML element";
    } else if (!Map::states_loadable_size(*document.root)) {
        // Loaded, its tiles would be laid out anew at the default size, and the next Save
        // would write them so.
        read.reason = "its file gives a width or height outside 2 to 499 cells";
    } else {
        // Loading a record from an element warns about nothing, so it may run on any thread.
        read.map = std::make_shared<Map>("");
        read.map->load_data(document.root.get(), &read.events_mending);
        if (straight_events) {
            // The last events element is the one that counts, as for every other child.
            read.events_mending = {};
            if (!read.map->adopt_events(std::move(*straight_events)))
                read.map->adopt_events(
                    map_events_file::mend(std::move(*straight_events), read.map->get_width(),
                                          read.map->get_height(), &read.events_mending));
        }
    }
    return read;
}

void ProjectDocument::read_map(int map_id) {
    const std::string path = project_layout::map_file(project_path_, map_id);
    take_map(map_id, path, read_map_file(path));
}

void ProjectDocument::take_map(int map_id, const std::string& path, MapFileRead read) {
    identities_[path] = std::move(read.identity);
    if (!read.exists) return;
    if (!read.reason.empty()) {
        g_warning("editor:587: map %d could not be loaded: %s", map_id, read.reason.c_str());
        load_errors_[map_id] = read.reason;
        return;
    }
    events_mended_.erase(map_id);
    if (!read.events_mending.empty()) {
        const std::string label = "The map “" + utils_shortened(read.map->get_name()) + "”";
        events_mended_[map_id] = read.events_mending.message(label);
    }
    maps_.insert(map_id, std::move(read.map), false);
}

std::string ProjectDocument::events_mending(int map_id) const {
    auto it = events_mended_.find(map_id);
    return it == events_mended_.end() ? std::string() : it->second;
}

std::string ProjectDocument::events_mending_summary() const {
    std::string summary;
    for (const auto& [map_id, message] : events_mended_) {
        if (!summary.empty()) summary += '\n';
        summary += message;
    }
    return summary;
}

void ProjectDocument::reset() {
    open_ = false;
    project_path_.clear();
    project_filename_.clear();
    settings_ = project_file::Settings{};
    project_node_.reset();
    game_node_.reset();
    game_title_.clear();
    tilesets_.clear();
    tileset_problems_.clear();
    party_ = Party();
    boat_ = Vehicle("boat");
    ship_ = Vehicle("ship");
    airship_ = Vehicle("airship");
    game_changed_ = false;
    events_mended_.clear();
    tree_.clear();
    maps_.clear();
    load_errors_.clear();
    tree_changed_ = false;
    database_ = Database();
    database_changed_ = false;
    database_error_.clear();
    database_problems_.clear();
    identities_.clear();
}

void ProjectDocument::file_renamed(const std::string& old_path, const std::string& new_path) {
    if (open_) unsaved_renames_.emplace_back(old_path, new_path);
}

std::vector<Problem> ProjectDocument::take_back_renames() {
    std::vector<Problem> problems;
    for (auto it = unsaved_renames_.rbegin(); it != unsaved_renames_.rend(); ++it) {
        const auto& [old_path, new_path] = *it;
        // Deleted since: there is nothing to name again.
        if (!Glib::file_test(new_path, Glib::FILE_TEST_EXISTS)) continue;
        const std::string old_name = Glib::path_get_basename(old_path);
        const std::string new_name = Glib::path_get_basename(new_path);
        try {
            resource_files::rename(new_path, old_path);
            problems.push_back({relative(old_path), Problem::Severity::WARNING,
                                "“" + new_name + "” is named “" + old_name +
                                    "” again, as the saved files name it."});
        } catch (const Glib::Error& error) {
            problems.push_back({relative(new_path), Problem::Severity::ERROR,
                                "“" + new_name + "” could not get its old name “" + old_name +
                                    "” back, which the saved files name: " + error.what()});
        }
    }
    unsaved_renames_.clear();
    return problems;
}

void ProjectDocument::take_back_renames_unseen() {
    for (const Problem& problem : take_back_renames()) {
        if (problem.severity == Problem::Severity::ERROR)
            g_warning("editor:%d: %s", __LINE__, problem.message.c_str());
    }
}

void ProjectDocument::close() {
    take_back_renames_unseen();
    const bool was_open = open_ || !project_path_.empty();
    // The old versions that Save kept beside large map files for the next Save.
    if (!project_path_.empty()) atomic_file::remove_spares(project_path_);
    reset();
    if (!was_open) return;
    signal_tree_changed_.emit(TreeChange{});
    signal_history_changed().emit();
    announce_unsaved();
}

// ---------------------------------------------------------------------------------------------
// Writing

DocumentResult ProjectDocument::save(const ConflictResolver& resolve,
                                     const std::optional<project_file::Settings>& place) {
    if (!open_) return {};
    const int shown_map = place ? place->current_map : 0;
    std::vector<Problem> notes;
    std::set<std::string> keep_other;
    if (!resolve_conflicts(resolve, shown_map, &notes, &keep_other)) {
        announce_unsaved();
        return {false, std::move(notes)};
    }
    // Every file is generated before any is written, and they are all replaced or none, so
    // that a refused one (too large for its reader, read-only) leaves the others as they were.
    // The file error names a file; the user needs to know which map it was. `whats` holds,
    // for each file, what it is and its path in the project.
    std::vector<atomic_file::Replacement> files;
    // The old versions of large files are let go when everything is saved.
    atomic_file::Replaced replaced;
    std::vector<std::pair<std::string, std::string>> whats;
    std::vector<int> written_maps;
    std::unique_ptr<XmlNode> game, database;
    bool tree_written = false;
    // For each file made as it is written, the hash of what was written, read back from it;
    // nullopt for the others, which are hashed from their contents.
    std::vector<std::optional<std::string>> hashes;
    const auto add = [&](std::string what, const std::string& path, const XmlNode& node) {
        whats.emplace_back(std::move(what), relative(path));
        files.push_back({path, XmlWriter::to_text(node), file_limits::XML_FILE});
        hashes.emplace_back();
    };
    size_t failed = std::string::npos;
    try {
        for (int map_id : maps_.ids()) {
            if (!saves_map(map_id, shown_map)) continue;
            const std::string path = project_layout::map_file(project_path_, map_id);
            if (keep_other.count(path)) continue;
            const Map& map = *maps_.map(map_id);
            // A map's file is made as it is written, and read back for its identity's hash
            // while it goes to the disk (a large one on threads of their own): hashing it on
            // the way took the window's thread nearly a millisecond for a large map.
            whats.emplace_back("The map “" + utils_shortened(map.get_name()) + "”", relative(path));
            const size_t index = hashes.size();
            hashes.emplace_back("");
            files.push_back(
                {path,
                 {},
                 file_limits::XML_FILE,
                 [&map](const atomic_file::Append& append) { map.write_text(append); },
                 [&hashes, index](int fd, size_t size) {
                     hashes[index] =
                         FileIdentity::content_hash_of(fd, static_cast<int64_t>(size)).value_or("");
                 }});
            written_maps.push_back(map_id);
        }
        if (game_changed_ && !keep_other.count(project_layout::game_file(project_path_))) {
            game = game_with_starts();
            add("The game file", project_layout::game_file(project_path_), *game);
        }
        const std::string tree_path = project_layout::maptree_file(project_path_);
        if (!keep_other.count(tree_path)) {
            const auto entries = tree_.entries([this](int id) { return map_name(id); });
            add("The map tree", tree_path, *maptree_file::to_node(entries));
            tree_written = true;
        }
        const std::string database_path = project_layout::database_file(project_path_);
        if (database_changed_ && !keep_other.count(database_path)) {
            database = database_.to_node();
            add("The database", database_path, *database);
        }
        atomic_file::replace_all(files, &failed, &replaced);
    } catch (const Glib::Error& error) {
        announce_unsaved();
        // Generating failed for the last one added, writing for the one replace_all names.
        const auto& [what, file] = failed < whats.size() ? whats[failed] : whats.back();
        return DocumentResult::failure(file, what + " could not be saved: " + error.what());
    }
    for (size_t i = 0; i < files.size(); ++i)
        identities_[files[i].path] = hashes[i] ? FileIdentity::of_hashed(files[i].path, *hashes[i])
                                               : FileIdentity::of(files[i].path, files[i].contents);
    for (int map_id : written_maps) {
        maps_.mark_saved(map_id);
        events_mended_.erase(map_id);
    }
    if (game) {
        game_node_ = std::move(game);
        game_changed_ = false;
    }
    if (tree_written) tree_changed_ = false;
    if (database) database_changed_ = false;
    unsaved_renames_.clear();
    announce_unsaved();
    // The project file holds only where the user was; the maps are saved without it.
    if (place) settings_ = *place;
    project_file::write_settings(*project_node_, settings_);
    try {
        XmlWriter::write_file(*project_node_, project_path_ + project_filename_);
    } catch (const Glib::Error& error) {
        notes.push_back({project_filename_, Problem::Severity::WARNING,
                         "The maps were saved, but the project file, which keeps the map, zoom "
                         "and layer you are on, could not be written: " +
                             error.what()});
    }
    return {true, std::move(notes)};
}

bool ProjectDocument::has_unsaved_changes() const {
    return open_ && (tree_changed_ || game_changed_ || database_changed_ || maps_.any_changed());
}

std::unique_ptr<XmlNode> ProjectDocument::game_with_starts() const {
    game_file::Starts starts;
    for (size_t i = 0; i < game_file::START_KINDS; ++i)
        starts[i] = get_start(game_file::start_kind(i));
    return game_file::with_starts(*game_node_, starts);
}

void ProjectDocument::announce_unsaved() {
    const bool unsaved = has_unsaved_changes();
    if (unsaved == announced_unsaved_) return;
    announced_unsaved_ = unsaved;
    signal_unsaved_changed_.emit(unsaved);
}

// ---------------------------------------------------------------------------------------------
// Looking up

std::string ProjectDocument::map_name(int map_id) const {
    if (const Map* record = map(map_id)) return record->get_name();
    return tree_.stored_name(map_id);
}

std::string ProjectDocument::relative(const std::string& path) const {
    return path.compare(0, project_path_.size(), project_path_) == 0
               ? path.substr(project_path_.size())
               : path;
}

std::string ProjectDocument::load_error(int map_id) const {
    auto it = load_errors_.find(map_id);
    return it == load_errors_.end() ? std::string() : it->second;
}

std::string ProjectDocument::load_failure_reason(int map_id) const {
    std::string reason = load_error(map_id);
    // Only a file that is not there leaves no reason behind.
    if (reason.empty()) reason = "its file " + project_layout::map_file("", map_id) + " is missing";
    return reason.back() == '.' ? reason : reason + ".";
}

std::string ProjectDocument::load_failure_message(int map_id) const {
    const std::string start =
        "The map “" + utils_shortened(map_name(map_id)) + "” could not be loaded: ";
    return start + load_failure_reason(map_id);
}

void ProjectDocument::reread_tilesets() {
    if (open_) read_tilesets();
}

std::string ProjectDocument::tileset_file(int map_id, std::string* error) const {
    const Map* record = map(map_id);
    if (record == nullptr) return {};
    const std::string& tileset = record->get_tileset();
    if (project_layout::is_safe_tileset_name(tileset)) {
        return project_layout::tileset_file(project_path_, tileset);
    }
    if (!tileset.empty()) {
        g_warning(
            "editor:%d: the tileset name \"%s\" of map %d names no file of the tileset "
            "directory; the map is shown without tiles",
            __LINE__, tileset.c_str(), map_id);
        if (error) {
            *error = "The tileset name “" + tileset +
                     "” names no image in graphics/tilesets; the map is shown without tiles.";
        }
    }
    return {};
}

std::optional<int> ProjectDocument::new_map_id() const {
    const std::vector<int> ids = new_map_ids(1);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::vector<int> ProjectDocument::new_map_ids(size_t count) const {
    std::vector<int> ids;
    // Rows whose file could not be read keep their ids too, so both count.
    int map_id = std::max(maps_.largest_id(), tree_.largest_id());
    while (ids.size() < count) {
        // A map tree file may hold any id, the largest int included.
        if (map_id == std::numeric_limits<int>::max()) return {};
        ++map_id;
        // A map file without a row (the map tree file lost, or the map deleted earlier) would
        // be replaced by the new map's at the next Save, so its id is passed over too.
        if (!Glib::file_test(project_layout::map_file(project_path_, map_id),
                             Glib::FILE_TEST_EXISTS))
            ids.push_back(map_id);
    }
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Changing

bool ProjectDocument::paint(int map_id, LayerType layer, int x, int y, const TileGrid& ids) {
    const CellsChange change = maps_.paint(map_id, layer, x, y, ids);
    if (change.empty()) return false;
    signal_cells_changed_.emit(map_id, change.layer, change.area);
    announce_unsaved();
    return true;
}

bool ProjectDocument::paint_layers(int map_id, const std::vector<LoadedMaps::LayerBlock>& blocks) {
    const std::vector<CellsChange> changes = maps_.paint_layers(map_id, blocks);
    if (changes.empty()) return false;
    for (const CellsChange& change : changes)
        signal_cells_changed_.emit(map_id, change.layer, change.area);
    announce_unsaved();
    return true;
}

bool ProjectDocument::undo(int map_id) {
    if (!can_undo(map_id)) return false;
    const LoadedMaps::Stepped stepped = maps_.undo(map_id);
    for (const CellsChange& change : stepped.changes) announce_change(map_id, change);
    announce_unsaved();
    signal_history_stepped_.emit(map_id, stepped.step);
    return true;
}

bool ProjectDocument::redo(int map_id) {
    if (!can_redo(map_id)) return false;
    const LoadedMaps::Stepped stepped = maps_.redo(map_id);
    for (const CellsChange& change : stepped.changes) announce_change(map_id, change);
    announce_unsaved();
    signal_history_stepped_.emit(map_id, stepped.step);
    return true;
}

void ProjectDocument::announce_change(int map_id, const CellsChange& change) {
    if (change.tiles_changed()) signal_cells_changed_.emit(map_id, change.layer, change.area);
    if (!change.event_cells.empty()) signal_events_changed_.emit(map_id, change.event_cells);
}

bool ProjectDocument::can_undo(int map_id) const {
    const UndoManager::Stack* stack = maps_.stack(map_id);
    return stack != nullptr && stack->can_undo();
}

bool ProjectDocument::can_redo(int map_id) const {
    const UndoManager::Stack* stack = maps_.stack(map_id);
    return stack != nullptr && stack->can_redo();
}

bool ProjectDocument::set_map_properties(int map_id, const Map& edited) {
    Map* record = maps_.map(map_id);
    if (record == nullptr || *record == edited) return false;
    const bool resized =
        record->get_width() != edited.get_width() || record->get_height() != edited.get_height();
    const bool new_tileset = record->get_tileset() != edited.get_tileset();
    const bool renamed = record->get_name() != edited.get_name();
    const bool retiled = record->get_lower_layer() != edited.get_lower_layer() ||
                         record->get_upper_layer() != edited.get_upper_layer();
    const std::vector<game_file::StartKind> starts = starts_on(map_id);
    *record = edited;
    maps_.mark_changed(map_id);
    if (resized || retiled) maps_.renew_stack(map_id);
    if (renamed) tree_edited(TreeChange{TreeChange::RENAMED, map_id, {}});
    MapChange change = MapChange::SETTINGS;
    if (resized && new_tileset) {
        change = MapChange::EVERYTHING;
    } else if (resized) {
        change = MapChange::SIZE;
    } else if (new_tileset) {
        change = MapChange::TILESET;
    } else if (retiled) {
        change = MapChange::TILES;
    }
    signal_map_replaced_.emit(map_id, change);
    for (game_file::StartKind kind : starts) {
        const StartPosition start = get_start(kind);
        set_start(kind, map_id, std::min(start.x, record->get_width() - 1),
                  std::min(start.y, record->get_height() - 1));
    }
    announce_unsaved();
    return true;
}

bool ProjectDocument::replace_map(int map_id, const Map& map) {
    if (!open_ || map_id <= MapTree::ROOT) return false;
    if (!tree_.contains(map_id)) return add_map(MapTree::ROOT, map_id, std::make_shared<Map>(map));
    if (const Map* record = maps_.map(map_id); record && *record == map) return false;
    const bool renamed = map_name(map_id) != map.get_name();
    maps_.insert(map_id, std::make_shared<Map>(map), true);
    load_errors_.erase(map_id);
    events_mended_.erase(map_id);
    signal_map_replaced_.emit(map_id, MapChange::EVERYTHING);
    if (renamed) tree_edited(TreeChange{TreeChange::RENAMED, map_id, {}});
    signal_history_changed().emit();
    announce_unsaved();
    return true;
}

bool ProjectDocument::shift_map(int map_id, Direction direction, int amount) {
    Map* record = maps_.map(map_id);
    if (record == nullptr || amount < 0) return false;
    const std::vector<game_file::StartKind> starts = starts_on(map_id);
    record->shift(direction, amount);
    maps_.renew_stack(map_id);
    maps_.mark_changed(map_id);
    signal_map_replaced_.emit(map_id, MapChange::TILES);
    for (game_file::StartKind kind : starts) {
        const StartPosition start = get_start(kind);
        const Point to = Map::shifted_cell({start.x, start.y}, direction, amount);
        set_start(kind, map_id, std::clamp(to.x, 0, record->get_width() - 1),
                  std::clamp(to.y, 0, record->get_height() - 1));
    }
    announce_unsaved();
    return true;
}

std::vector<game_file::StartKind> ProjectDocument::starts_on(int map_id) const {
    std::vector<game_file::StartKind> starts;
    const Map* record = map(map_id);
    for (size_t i = 0; record && i < game_file::START_KINDS; ++i) {
        const StartPosition start = get_start(game_file::start_kind(i));
        if (start.map_id == map_id && record->contains({start.x, start.y}))
            starts.push_back(game_file::start_kind(i));
    }
    return starts;
}

std::vector<game_file::StartKind> ProjectDocument::starts_outside(int map_id, int width,
                                                                  int height) const {
    std::vector<game_file::StartKind> starts = starts_on(map_id);
    std::erase_if(starts, [&](game_file::StartKind kind) {
        const StartPosition start = get_start(kind);
        return start.x < width && start.y < height;
    });
    return starts;
}

std::vector<game_file::StartKind> ProjectDocument::starts_shifted_off(int map_id,
                                                                      Direction direction,
                                                                      int amount) const {
    std::vector<game_file::StartKind> starts = starts_on(map_id);
    const Map* record = map(map_id);
    std::erase_if(starts, [&](game_file::StartKind kind) {
        const StartPosition start = get_start(kind);
        return record->contains(Map::shifted_cell({start.x, start.y}, direction, amount));
    });
    return starts;
}

bool ProjectDocument::add_map(int parent_id, int map_id, std::shared_ptr<Map> map) {
    if (!open_ || !map || !tree_.add(parent_id, map_id, map->get_name())) return false;
    maps_.insert(map_id, std::move(map), true);
    load_errors_.erase(map_id);
    tree_edited(TreeChange{TreeChange::ADDED, map_id, {}});
    announce_unsaved();
    return true;
}

bool ProjectDocument::delete_map(int map_id) {
    if (map_id == MapTree::ROOT || !tree_.contains(map_id)) return false;
    TreeChange change{TreeChange::REMOVED, map_id, tree_.remove_subtree(map_id)};
    for (int removed : change.removed) {
        maps_.remove(removed);
        load_errors_.erase(removed);
    }
    tree_edited(std::move(change));
    signal_history_changed().emit();
    announce_unsaved();
    return true;
}

bool ProjectDocument::move_map(int map_id, int parent_id, int index) {
    if (!tree_.move(map_id, parent_id, index)) return false;
    tree_edited(TreeChange{TreeChange::MOVED, map_id, {}});
    announce_unsaved();
    return true;
}

int ProjectDocument::new_event_id(int map_id) const {
    const Map* record = map(map_id);
    return record ? record->next_event_id() : 0;
}

bool ProjectDocument::change_event(int map_id, int event_id, const std::optional<MapEvent>& after) {
    const CellsChange change = maps_.change_event(map_id, event_id, after);
    if (change.empty()) return false;
    announce_change(map_id, change);
    announce_unsaved();
    return true;
}

bool ProjectDocument::add_event(int map_id, const MapEvent& event) {
    const Map* record = map(map_id);
    if (record == nullptr || record->find_event(event.id)) return false;
    return change_event(map_id, 0, event);
}

bool ProjectDocument::update_event(int map_id, const MapEvent& event) {
    const Map* record = map(map_id);
    if (record == nullptr || !record->find_event(event.id)) return false;
    return change_event(map_id, event.id, event);
}

bool ProjectDocument::move_event(int map_id, int event_id, int x, int y) {
    const Map* record = map(map_id);
    const MapEvent* event = record ? record->find_event(event_id) : nullptr;
    if (event == nullptr) return false;
    MapEvent moved = *event;
    moved.x = x;
    moved.y = y;
    return change_event(map_id, event_id, moved);
}

bool ProjectDocument::delete_event(int map_id, int event_id) {
    const Map* record = map(map_id);
    if (record == nullptr || !record->find_event(event_id)) return false;
    return change_event(map_id, event_id, std::nullopt);
}

StartPosition ProjectDocument::get_start(game_file::StartKind kind) const {
    switch (kind) {
        case game_file::StartKind::PARTY:
            return {party_.get_map_id(), party_.get_x(), party_.get_y()};
        case game_file::StartKind::BOAT:
            return {boat_.get_map_id(), boat_.get_x(), boat_.get_y()};
        case game_file::StartKind::SHIP:
            return {ship_.get_map_id(), ship_.get_x(), ship_.get_y()};
        case game_file::StartKind::AIRSHIP:
            return {airship_.get_map_id(), airship_.get_x(), airship_.get_y()};
    }
    return {};
}

bool ProjectDocument::set_start(game_file::StartKind kind, int map_id, int x, int y) {
    const Map* record = map(map_id);
    if (!open_ || record == nullptr || x < 0 || y < 0 || x >= record->get_width() ||
        y >= record->get_height())
        return false;
    const StartPosition before = get_start(kind);
    if (before.map_id == map_id && before.x == x && before.y == y) return false;
    put_start(kind, {map_id, x, y});
    game_changed_ = true;
    signal_start_changed_.emit(kind, before);
    announce_unsaved();
    return true;
}

void ProjectDocument::put_start(game_file::StartKind kind, const StartPosition& start) {
    const auto set = [&start](auto& record) {
        record.set_map_id(start.map_id);
        record.set_x(start.x);
        record.set_y(start.y);
    };
    switch (kind) {
        case game_file::StartKind::PARTY:
            set(party_);
            break;
        case game_file::StartKind::BOAT:
            set(boat_);
            break;
        case game_file::StartKind::SHIP:
            set(ship_);
            break;
        case game_file::StartKind::AIRSHIP:
            set(airship_);
            break;
    }
}

void ProjectDocument::tree_edited(TreeChange change) {
    tree_changed_ = true;
    signal_tree_changed_.emit(change);
}

// ---------------------------------------------------------------------------------------------
// Changes on disk

void ProjectDocument::remember_identity(const std::string& path) {
    identities_[path] = FileIdentity::of(path);
}

bool ProjectDocument::differs_on_disk(const std::string& path, bool only_saved_files) const {
    // A folder or a device where the file was holds no other version to keep: Save fails on it
    // and says so. A file that went holds none either: Save writes it anew, which loses nothing
    // of anyone's.
    const bool present = Glib::file_test(path, Glib::FILE_TEST_EXISTS);
    if (present && !Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) return false;
    if (!present && only_saved_files) return false;
    auto known = identities_.find(path);
    // A file the document never saw (a new map's) was not there: its coming counts.
    return known == identities_.end() ? FileIdentity{}.changed_on_disk(path)
                                      : known->second.changed_on_disk(path);
}

bool ProjectDocument::saves_map(int map_id, int shown_map) const {
    // A map whose events were mended at opening is written without what was left out, as
    // opening said.
    return maps_.is_changed(map_id) || map_id == shown_map || events_mended_.count(map_id) != 0;
}

std::vector<ProjectDocument::DiskChange> ProjectDocument::disk_changes(bool only_saved_files,
                                                                       int shown_map) const {
    std::vector<DiskChange> changes;
    std::set<int> ids;
    for (int map_id : maps_.ids()) {
        if (!only_saved_files || saves_map(map_id, shown_map)) ids.insert(map_id);
    }
    if (!only_saved_files) tree_.walk([&ids](int map_id, int) { ids.insert(map_id); });
    for (int map_id : ids) {
        const std::string path = project_layout::map_file(project_path_, map_id);
        if (differs_on_disk(path, only_saved_files))
            changes.push_back({DiskChange::MAP, map_id, path, maps_.is_changed(map_id)});
    }
    const std::string game_path = project_layout::game_file(project_path_);
    if ((!only_saved_files || game_changed_) && differs_on_disk(game_path, only_saved_files))
        changes.push_back({DiskChange::GAME, 0, game_path, game_changed_});
    const std::string tree_path = project_layout::maptree_file(project_path_);
    if (differs_on_disk(tree_path, only_saved_files))
        changes.push_back({DiskChange::TREE, 0, tree_path, tree_changed_});
    const std::string database_path = project_layout::database_file(project_path_);
    if ((!only_saved_files || database_changed_) &&
        differs_on_disk(database_path, only_saved_files))
        changes.push_back({DiskChange::DATABASE, 0, database_path, database_changed_});
    return changes;
}

std::vector<ProjectDocument::DiskChange> ProjectDocument::changed_on_disk() const {
    return open_ ? disk_changes(false, 0) : std::vector<DiskChange>{};
}

std::optional<ProjectDocument::DiskChange> ProjectDocument::changed_on_disk(
    const std::string& path) const {
    if (!open_) return std::nullopt;
    DiskChange change;
    if (const std::optional<int> map_id = project_layout::map_id_of_file(project_path_, path)) {
        if (!tree_.contains(*map_id) && !maps_.contains(*map_id)) return std::nullopt;
        change = {DiskChange::MAP, *map_id, path, maps_.is_changed(*map_id)};
    } else if (path == project_layout::game_file(project_path_)) {
        change = {DiskChange::GAME, 0, path, game_changed_};
    } else if (path == project_layout::maptree_file(project_path_)) {
        change = {DiskChange::TREE, 0, path, tree_changed_};
    } else if (path == project_layout::database_file(project_path_)) {
        change = {DiskChange::DATABASE, 0, path, database_changed_};
    } else {
        return std::nullopt;
    }
    if (!differs_on_disk(path, false)) return std::nullopt;
    return change;
}

std::vector<ProjectDocument::DiskChange> ProjectDocument::save_conflicts(int shown_map) const {
    return open_ ? disk_changes(true, shown_map) : std::vector<DiskChange>{};
}

std::string ProjectDocument::describe(const DiskChange& change) const {
    if (change.kind == DiskChange::GAME) return "The game file";
    if (change.kind == DiskChange::TREE) return "The map tree";
    if (change.kind == DiskChange::DATABASE) return "The database";
    return "The map “" + utils_shortened(map_name(change.map_id)) + "”";
}

bool ProjectDocument::resolve_conflicts(const ConflictResolver& resolve, int shown_map,
                                        std::vector<Problem>* messages,
                                        std::set<std::string>* keep_other) {
    const std::vector<DiskChange> conflicts = save_conflicts(shown_map);
    if (conflicts.empty()) return true;
    if (!resolve) {
        for (const DiskChange& change : conflicts) {
            messages->push_back({relative(change.path), Problem::Severity::ERROR,
                                 describe(change) + " (" + change.path +
                                     ") was changed by another program; nothing was saved."});
        }
        return false;
    }
    // Every question is answered before anything is read or written, so that Cancel changes
    // nothing.
    std::vector<ConflictAnswer> answers;
    for (const DiskChange& change : conflicts) {
        answers.push_back(resolve(change));
        if (answers.back() == ConflictAnswer::CANCEL) return false;
    }
    for (size_t i = 0; i < conflicts.size(); ++i) {
        if (answers[i] != ConflictAnswer::KEEP_OTHER) continue;
        keep_other->insert(conflicts[i].path);
        if (conflicts[i].kind == DiskChange::MAP) {
            reload_map(conflicts[i].map_id);
            continue;
        }
        if (conflicts[i].kind == DiskChange::DATABASE) {
            reload_database();
            continue;
        }
        DocumentResult reloaded =
            conflicts[i].kind == DiskChange::GAME ? reload_game() : reload_tree();
        if (!reloaded.ok) {
            *messages = std::move(reloaded.problems);
            return false;
        }
        // What mending the other version took, for the user to hear of.
        for (Problem& problem : reloaded.problems) messages->push_back(std::move(problem));
    }
    return true;
}

void ProjectDocument::reload_map(int map_id) {
    if (!open_ || (!tree_.contains(map_id) && !maps_.contains(map_id))) return;
    maps_.remove(map_id);
    load_errors_.erase(map_id);
    read_map(map_id);
    signal_map_replaced_.emit(map_id, MapChange::EVERYTHING);
    signal_tree_changed_.emit(TreeChange{TreeChange::RENAMED, map_id, {}});
    signal_history_changed().emit();
    announce_unsaved();
}

DocumentResult ProjectDocument::reload_tree() {
    if (!open_) return {};
    const std::string path = project_layout::maptree_file(project_path_);
    FileIdentity identity = FileIdentity::of(path);
    std::vector<maptree_file::Entry> entries;
    maptree_file::Mending mending;
    try {
        if (Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) {
            entries = read_tree_entries(path, &mending);
        }
    } catch (const Glib::Error& error) {
        return DocumentResult::failure(relative(path), error.what());
    }
    identities_[path] = std::move(identity);
    MapTree other;
    other.assign(entries);
    std::vector<int> kept;
    for (int map_id : maps_.ids()) {
        if (other.contains(map_id)) continue;
        if (maps_.is_changed(map_id)) {
            kept.push_back(map_id);
        } else {
            maps_.remove(map_id);
        }
    }
    tree_.assign(entries);
    for (int map_id : kept) tree_.add(MapTree::ROOT, map_id, maps_.map(map_id)->get_name());
    tree_changed_ = !kept.empty();
    for (auto it = load_errors_.begin(); it != load_errors_.end();) {
        it = tree_.contains(it->first) ? std::next(it) : load_errors_.erase(it);
    }
    tree_.walk([this](int map_id, int) {
        if (!maps_.contains(map_id) && !load_errors_.count(map_id)) read_map(map_id);
    });
    signal_tree_changed_.emit(TreeChange{});
    signal_history_changed().emit();
    announce_unsaved();
    DocumentResult result;
    if (const std::string mended = mending.message(); !mended.empty()) {
        result.problems.push_back({relative(path), Problem::Severity::WARNING, mended});
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Recovery

void ProjectDocument::restore_unsaved(std::optional<std::vector<maptree_file::Entry>> tree,
                                      std::map<int, std::shared_ptr<Map>> maps) {
    if (!open_ || (!tree && maps.empty())) return;
    if (tree) {
        tree_.assign(*tree);
        tree_changed_ = true;
        for (int map_id : maps_.ids()) {
            if (!tree_.contains(map_id) && !maps.count(map_id)) maps_.remove(map_id);
        }
        tree_.walk([this, &maps](int map_id, int) {
            if (!maps_.contains(map_id) && !maps.count(map_id)) read_map(map_id);
        });
    }
    for (auto& [map_id, map] : maps) {
        if (!map || map_id <= 0) continue;
        if (!tree_.contains(map_id)) {
            tree_.add(MapTree::ROOT, map_id, map->get_name());
            tree_changed_ = true;
        }
        maps_.insert(map_id, map, true);
        load_errors_.erase(map_id);
    }
    signal_tree_changed_.emit(TreeChange{});
    for (const auto& entry : maps) signal_map_replaced_.emit(entry.first, MapChange::EVERYTHING);
    signal_history_changed().emit();
    announce_unsaved();
}

void ProjectDocument::restore_unsaved_starts(const game_file::Starts& starts) {
    if (!open_) return;
    game_changed_ = true;
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const game_file::StartKind kind = game_file::start_kind(i);
        const StartPosition before = get_start(kind);
        const StartPosition& now = starts[i];
        if (now.map_id == before.map_id && now.x == before.x && now.y == before.y) continue;
        put_start(kind, now);
        signal_start_changed_.emit(kind, before);
    }
    announce_unsaved();
}
