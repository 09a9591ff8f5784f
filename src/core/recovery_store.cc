/*
 * Stores one session's unsaved work as files in a folder of its own and finds, reads and removes
 * what ended sessions left. The constructor derives the folder from the project's path and the
 * session's owner; the other methods work on that folder alone and keep no state between calls, so
 * the disk is the only record. write() puts the copies down first and the index after them, while
 * remove() takes the copies away first and the index last. read() goes by the index when it is
 * sound and by the file names otherwise, which is why the names must stay recognizable to
 * id_of_copy(). left_behind() uses the owner in each index to pass over sessions that may still be
 * running.
 */
#include "core/recovery_store.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/checksum.h>
#include <glibmm/datetime.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/stringutils.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/utils.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

namespace {

constexpr const char* kIndexName = "recovery.xml";
constexpr const char* kTreeName = "maptree.xml";
constexpr const char* kDatabaseName = "database.xml";
constexpr const char* kGameName = "game.xml";
constexpr const char* kSessionPrefix = "session-";

// The id of a copy's index entry; 0 for none.
int id_of(const XmlNode& node) {
    const std::string* id = node.attribute("id");
    return id ? int_parse(*id) : 0;
}

// The map id a copy's file name gives ("map12.xml": 12); 0 for any other name.
int id_of_copy(const std::string& name) {
    // The prefix and suffix cannot overlap, so a matching name has at least 7 characters and the
    // subtraction cannot wrap: "map12.xml" has 9, which leaves 2 digits. "map.xml" leaves none and
    // gives 0.
    if (!Glib::str_has_prefix(name, "map") || !Glib::str_has_suffix(name, ".xml")) return 0;
    const std::string digits = name.substr(3, name.size() - 7);
    if (digits.empty() || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Turning the number back into text refuses digits that do not fit an int. Together with the
    // ban on a leading zero, this lets just one file name stand for an id, the one copy_file()
    // makes.
    const int id = int_parse(digits);
    return std::to_string(id) == digits ? id : 0;
}

// The folder name of a session: its process and host, the host reduced to plain characters.
std::string session_name(const ProjectLock::Owner& owner) {
    // A slash in the host would split the name into two folders, so it becomes "_" like other
    // characters outside the plain set. Process 4242 on "my pc" gives "session-4242-my_pc".
    std::string host = owner.host;
    for (char& c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!plain) c = '_';
    }
    return kSessionPrefix + std::to_string(owner.pid) + "-" + host;
}

// g_lstat looks at the entry itself and not at what a link points to, so a linked folder is told
// apart from a real one.
bool is_link_or_missing(const std::string& path) {
    GStatBuf info;
    return g_lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode);
}

}  // namespace

RecoveryStore::RecoveryStore(std::string base_dir, const std::string& project_file,
                             const ProjectLock::Owner& owner)
    : project_file_(canonical_path(project_file)), owner_(owner) {
    // The key is taken from the canonical path, so a project reached through a symbolic link
    // shares its folder with the same project opened directly. Of the 64 hex digits of the
    // checksum the first 32 name the folder.
    const std::string key =
        Glib::Checksum::compute_checksum(Glib::Checksum::CHECKSUM_SHA256, project_file_);
    project_dir_ = Glib::build_filename(base_dir, key.substr(0, 32));
    dir_ = Glib::build_filename(project_dir_, session_name(owner));
}

// For a folder that is already known: nothing is derived, and owner_ keeps its defaults. Who wrote
// such a store is told by owner(), from the index.
RecoveryStore::RecoveryStore(std::string project_file, std::string project_dir, std::string dir)
    : project_file_(std::move(project_file)),
      project_dir_(std::move(project_dir)),
      dir_(std::move(dir)) {}

std::string RecoveryStore::default_base_dir() {
#if GLIB_CHECK_VERSION(2, 72, 0)
    const char* base = g_get_user_state_dir();
#else
    const char* base = g_get_user_cache_dir();
#endif
    return Glib::build_filename(base, "orvendel-editor", "recovery");
}

std::string RecoveryStore::canonical_path(const std::string& project_file) {
    char resolved[PATH_MAX];
    // realpath resolves links but fails when the file does not exist. The fallback then only makes
    // the path absolute and tidies "." and ".." in the text, without following links.
    if (::realpath(project_file.c_str(), resolved) != nullptr) return resolved;
    gchar* canonical = g_canonicalize_filename(project_file.c_str(), nullptr);
    std::string path = canonical;
    g_free(canonical);
    return path;
}

std::vector<RecoveryStore> RecoveryStore::left_behind(const std::string& base_dir,
                                                      const std::string& project_file) {
    // Built just for its paths and owner; constructing a store creates nothing on disk.
    const RecoveryStore own(base_dir, project_file);
    std::vector<RecoveryStore> found;
    // An earlier version kept its copies in the project's folder itself.
    RecoveryStore earlier(own.project_file_, own.project_dir_, own.project_dir_);
    if (earlier.has_copies()) found.push_back(earlier);
    try {
        for (const std::string& name : Glib::Dir(own.project_dir_)) {
            const std::string dir = Glib::build_filename(own.project_dir_, name);
            // Links are skipped, so a session is taken only from a real folder directly inside the
            // project's own.
            if (!Glib::str_has_prefix(name, kSessionPrefix) || dir == own.dir_ ||
                is_link_or_missing(dir) || !Glib::file_test(dir, Glib::FILE_TEST_IS_DIR))
                continue;
            RecoveryStore session(own.project_file_, own.project_dir_, dir);
            const std::optional<ProjectLock::Owner> owner = session.owner();
            // A session on another host counts as alive, since its process cannot be checked from
            // here, and is left out. One whose index names no owner passes this test and is
            // offered if it has copies.
            if (owner && (*owner == own.owner_ || ProjectLock::is_alive(*owner))) continue;
            if (session.has_copies()) found.push_back(std::move(session));
        }
    } catch (const Glib::FileError&) {
        // No folder: no copies.
    }
    return found;
}

std::string RecoveryStore::index_file() const { return Glib::build_filename(dir_, kIndexName); }

std::string RecoveryStore::copy_file(int map_id) const {
    return Glib::build_filename(dir_, "map" + std::to_string(map_id) + ".xml");
}

std::string RecoveryStore::tree_file() const { return Glib::build_filename(dir_, kTreeName); }

std::string RecoveryStore::database_file() const {
    return Glib::build_filename(dir_, kDatabaseName);
}

std::string RecoveryStore::game_file_copy() const { return Glib::build_filename(dir_, kGameName); }

bool RecoveryStore::has_copies() const {
    GStatBuf info;
    // The index counts by its mere presence, even when it cannot be read. Copies count without an
    // index as well, because read() can find them by name.
    if (g_lstat(index_file().c_str(), &info) == 0) return true;
    return !copies_in_folder().empty() || Glib::file_test(tree_file(), Glib::FILE_TEST_EXISTS) ||
           Glib::file_test(database_file(), Glib::FILE_TEST_EXISTS) ||
           Glib::file_test(game_file_copy(), Glib::FILE_TEST_EXISTS);
}

std::set<int> RecoveryStore::indexed_maps() const {
    std::set<int> ids;
    XmlReadResult index = XmlReader::read_file(index_file());
    if (!index.root) return ids;
    for (const XmlNode& child : index.root->children()) {
        if (child.name == "map" && id_of(child) > 0) ids.insert(id_of(child));
    }
    return ids;
}

std::set<int> RecoveryStore::copies_in_folder() const {
    std::set<int> ids;
    try {
        for (const std::string& name : Glib::Dir(dir_)) {
            if (const int id = id_of_copy(name); id > 0) ids.insert(id);
        }
    } catch (const Glib::FileError&) {
    }
    return ids;
}

std::optional<ProjectLock::Owner> RecoveryStore::owner() const {
    XmlReadResult index = XmlReader::read_file(index_file());
    if (!index.ok() || !index.root) return std::nullopt;
    const XmlNode* owner = index.root->find_child("owner");
    if (owner == nullptr) return std::nullopt;
    const auto text = [owner](const char* name) {
        const XmlNode* child = owner->find_child(name);
        return child ? child->content : std::string();
    };
    // The fields are laid out as lines so that ProjectLock::parse decides whether they name a
    // process; a missing child becomes an empty line. No heartbeat is passed on, as the index
    // stores none.
    return ProjectLock::parse(text("pid") + "\n" + text("host") + "\n" + text("boot") + "\n");
}

void RecoveryStore::write(const ProjectDocument& document, const std::set<int>& dirty) {
    if (g_mkdir_with_parents(dir_.c_str(), 0700) != 0) {
        // errno is saved at once, since building the message below may change it.
        const int error = errno;
        throw Glib::FileError(Glib::FileError::Code(g_file_error_from_errno(error)),
                              "Could not make the folder “" + dir_ + "”: " + g_strerror(error));
    }
    // Read before the index is replaced: it tells which maps have a copy already and, at the end,
    // which copies are no longer wanted.
    const std::set<int> had = indexed_maps();
    auto index = std::make_unique<XmlNode>("recovery");
    index->add_child("project", project_file_);
    index->add_child("written", Glib::DateTime::create_now_utc().format_iso8601());
    XmlNode& owner = index->add_child("owner");
    owner.add_child("pid", std::to_string(owner_.pid));
    owner.add_child("host", owner_.host);
    owner.add_child("boot", owner_.boot_id);
    std::set<int> kept;
    for (int map_id : document.get_maps().ids()) {
        if (!document.get_maps().is_changed(map_id)) continue;
        // An unchanged copy is kept to save writing it again. With copies of maps 1 and 2, maps 2
        // and 3 now changed and 3 dirty, only map 3 is written, the index names 2 and 3, and
        // map1.xml is removed below. If map2.xml had vanished, it would be written again too.
        if (dirty.count(map_id) || !had.count(map_id) ||
            !Glib::file_test(copy_file(map_id), Glib::FILE_TEST_IS_REGULAR)) {
            // The map file's own text: its events are written straight, not as an element tree.
            atomic_file::replace(copy_file(map_id), document.map(map_id)->save_to_text(),
                                 file_limits::XML_FILE);
        }
        index->add_child("map").set_attribute("id", std::to_string(map_id));
        kept.insert(map_id);
    }
    // The tree, and the database and game file below, have no dirty marks: each is written whole
    // on every call while it has unsaved changes.
    if (document.is_tree_changed()) {
        const auto entries = document.get_tree().entries(
            [&document](int map_id) { return document.map_name(map_id); });
        XmlWriter::write_file(*maptree_file::to_node(entries), tree_file());
        index->add_child("tree");
    }
    if (document.is_database_changed()) {
        XmlWriter::write_file(*document.get_database().to_node(), database_file());
        index->add_child("database");
    }
    if (document.is_game_changed()) {
        XmlWriter::write_file(*document.game_with_starts(), game_file_copy());
        index->add_child("game");
    }
    // The index comes after the copies it names and before the removals. An exception from a copy
    // above leaves the previous index in place, and a stop after this line leaves only extra files
    // that the new index does not name.
    XmlWriter::write_file(*index, index_file());
    for (int map_id : had) {
        if (!kept.count(map_id)) ::g_remove(copy_file(map_id).c_str());
    }
    if (!document.is_tree_changed()) ::g_remove(tree_file().c_str());
    if (!document.is_database_changed()) ::g_remove(database_file().c_str());
    if (!document.is_game_changed()) ::g_remove(game_file_copy().c_str());
}

RecoveryStore::Contents RecoveryStore::read() const {
    Contents contents;
    std::set<int> ids;
    bool tree = false, database = false, game = false;
    XmlReadResult index = XmlReader::read_file(index_file());
    if (index.ok() && index.root) {
        const XmlNode* project = index.root->find_child("project");
        // Another project's folder under the same key: not this project's work.
        if (project == nullptr || project->content != project_file_) return contents;
        contents.project_file = project->content;
        if (const XmlNode* written = index.root->find_child("written"))
            contents.written_at = written->content;
        for (const XmlNode& child : index.root->children()) {
            if (child.name == "tree") tree = true;
            if (child.name == "database") database = true;
            if (child.name == "game") game = true;
            if (child.name == "map" && id_of(child) > 0) ids.insert(id_of(child));
        }
    } else {
        // A damaged index loses nothing the copies hold: each names its map itself, and the
        // folder belongs to this project by its name.
        ids = copies_in_folder();
        // Without a sound index the files present decide what is read, so a copy left over from
        // before the last write may be read as well.
        tree = Glib::file_test(tree_file(), Glib::FILE_TEST_EXISTS);
        database = Glib::file_test(database_file(), Glib::FILE_TEST_EXISTS);
        game = Glib::file_test(game_file_copy(), Glib::FILE_TEST_EXISTS);
        contents.project_file = project_file_;
        GStatBuf info;
        // The time of writing is lost with the index, so the newest modification time among the
        // copies stands in for it. With no copy found it stays 0 and written_at stays empty.
        gint64 newest = 0;
        for (int map_id : ids)
            if (g_stat(copy_file(map_id).c_str(), &info) == 0)
                newest = std::max<gint64>(newest, info.st_mtime);
        for (const std::string& file : {tree_file(), database_file(), game_file_copy()})
            if (g_stat(file.c_str(), &info) == 0) newest = std::max<gint64>(newest, info.st_mtime);
        if (newest > 0)
            contents.written_at = Glib::DateTime::create_now_utc(newest).format_iso8601();
    }
    // Each copy is read on its own: one that fails is named in problems and the others are still
    // loaded.
    if (tree) {
        XmlReadResult copy = XmlReader::read_file(tree_file());
        if (copy.ok() && copy.root) {
            contents.tree = maptree_file::read_entries(copy.root.get());
        } else {
            contents.problems.push_back("the map tree");
        }
    }
    if (database) {
        XmlReadResult copy = XmlReader::read_file(database_file());
        if (copy.ok() && copy.root && copy.root->name == "database") {
            contents.database.emplace().load(copy.root.get(), nullptr);
        } else {
            contents.problems.push_back("the database");
        }
    }
    if (game) {
        XmlReadResult copy = XmlReader::read_file(game_file_copy());
        if (copy.ok() && copy.root) {
            contents.starts = game_file::starts_of(*copy.root);
        } else {
            contents.problems.push_back("the start positions");
        }
    }
    for (int map_id : ids) {
        XmlReadResult copy = XmlReader::read_file(copy_file(map_id));
        // The size is checked on the parsed element before a Map is made, so a refused copy never
        // reaches load_data().
        if (!copy.ok() || !copy.root || !Map::states_loadable_size(*copy.root)) {
            contents.problems.push_back("map " + std::to_string(map_id));
            continue;
        }
        auto map = std::make_shared<Map>("");
        map->load_data(copy.root.get());
        contents.maps[map_id] = std::move(map);
    }
    return contents;
}

void RecoveryStore::remove() {
    // The index goes last: copies found without it are offered, and a removal cut short must
    // not leave old copies to be offered as if they were the last work.
    try {
        Glib::Dir listing(dir_);
        for (const std::string& name : listing) {
            // Only names that a store gives its copies are matched. In a project folder holding
            // copies of an earlier version, the session folders beside them therefore stay.
            if (id_of_copy(name) > 0 || name == kTreeName || name == kDatabaseName ||
                name == kGameName)
                ::g_remove(Glib::build_filename(dir_, name).c_str());
        }
    } catch (const Glib::FileError&) {
        return;
    }
    ::g_remove(index_file().c_str());
    // Has to come before g_rmdir, which removes a folder only when it is empty.
    atomic_file::remove_leftovers(dir_);
    // Leaves a folder when something else is in it.
    g_rmdir(dir_.c_str());
    // The project's folder goes with its last session; while another session's folder is in it,
    // g_rmdir fails and changes nothing. For copies of an earlier version both paths are the same,
    // and the call above has already tried it.
    if (dir_ != project_dir_) g_rmdir(project_dir_.c_str());
}
