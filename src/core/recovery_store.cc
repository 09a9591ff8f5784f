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

// The id of a copy's index entry; 0 for none.
int id_of(const XmlNode& node) {
    const std::string* id = node.attribute("id");
    return id ? int_parse(*id) : 0;
}

}  // namespace

RecoveryStore::RecoveryStore(std::string base_dir, const std::string& project_file)
    : project_file_(canonical_path(project_file)) {
    const std::string key =
        Glib::Checksum::compute_checksum(Glib::Checksum::CHECKSUM_SHA256, project_file_);
    dir_ = Glib::build_filename(base_dir, key.substr(0, 32));
}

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
    if (::realpath(project_file.c_str(), resolved) != nullptr) return resolved;
    gchar* canonical = g_canonicalize_filename(project_file.c_str(), nullptr);
    std::string path = canonical;
    g_free(canonical);
    return path;
}

std::string RecoveryStore::index_file() const { return Glib::build_filename(dir_, kIndexName); }

std::string RecoveryStore::copy_file(int map_id) const {
    return Glib::build_filename(dir_, "map" + std::to_string(map_id) + ".xml");
}

std::string RecoveryStore::tree_file() const { return Glib::build_filename(dir_, kTreeName); }

std::string RecoveryStore::database_file() const {
    return Glib::build_filename(dir_, kDatabaseName);
}

bool RecoveryStore::has_copies() const {
    return Glib::file_test(index_file(), Glib::FILE_TEST_IS_REGULAR);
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

void RecoveryStore::write(const ProjectDocument& document, const std::set<int>& dirty) {
    if (g_mkdir_with_parents(dir_.c_str(), 0700) != 0) {
        const int error = errno;
        throw Glib::FileError(Glib::FileError::Code(g_file_error_from_errno(error)),
                              "Could not make the folder “" + dir_ + "”: " + g_strerror(error));
    }
    const std::set<int> had = indexed_maps();
    auto index = std::make_unique<XmlNode>("recovery");
    index->add_child("project", project_file_);
    index->add_child("written", Glib::DateTime::create_now_utc().format_iso8601());
    std::set<int> kept;
    for (int map_id : document.get_maps().ids()) {
        if (!document.get_maps().is_changed(map_id)) continue;
        if (dirty.count(map_id) || !had.count(map_id) ||
            !Glib::file_test(copy_file(map_id), Glib::FILE_TEST_IS_REGULAR)) {
            auto node = document.map(map_id)->save_data();
            XmlWriter::write_file(*node, copy_file(map_id));
        }
        index->add_child("map").set_attribute("id", std::to_string(map_id));
        kept.insert(map_id);
    }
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
    XmlWriter::write_file(*index, index_file());
    for (int map_id : had) {
        if (!kept.count(map_id)) ::g_remove(copy_file(map_id).c_str());
    }
    if (!document.is_tree_changed()) ::g_remove(tree_file().c_str());
    if (!document.is_database_changed()) ::g_remove(database_file().c_str());
}

RecoveryStore::Contents RecoveryStore::read() const {
    Contents contents;
    XmlReadResult index = XmlReader::read_file(index_file());
    if (!index.root) return contents;
    const XmlNode* project = index.root->find_child("project");
    // Another project's folder under the same key: not this project's work.
    if (project == nullptr || project->content != project_file_) return contents;
    contents.project_file = project->content;
    if (const XmlNode* written = index.root->find_child("written")) {
        contents.written_at = written->content;
    }
    for (const XmlNode& child : index.root->children()) {
        if (child.name == "tree") {
            XmlReadResult tree = XmlReader::read_file(tree_file());
            if (tree.ok() && tree.root) {
                contents.tree = maptree_file::read_entries(tree.root.get());
            } else {
                contents.problems.push_back("the map tree");
            }
        } else if (child.name == "database") {
            XmlReadResult copy = XmlReader::read_file(database_file());
            if (copy.ok() && copy.root && copy.root->name == "database") {
                contents.database.emplace().load(copy.root.get(), nullptr);
            } else {
                contents.problems.push_back("the database");
            }
        } else if (child.name == "map" && id_of(child) > 0) {
            const int map_id = id_of(child);
            XmlReadResult copy = XmlReader::read_file(copy_file(map_id));
            if (!copy.ok() || !copy.root || !Map::states_loadable_size(*copy.root)) {
                contents.problems.push_back("map " + std::to_string(map_id));
                continue;
            }
            auto map = std::make_shared<Map>("");
            map->load_data(copy.root.get());
            contents.maps[map_id] = std::move(map);
        }
    }
    return contents;
}

void RecoveryStore::remove() {
    // The index goes first: copies without it are never offered.
    ::g_remove(index_file().c_str());
    try {
        Glib::Dir listing(dir_);
        for (const std::string& name : listing) {
            const bool copy =
                (Glib::str_has_prefix(name, "map") && Glib::str_has_suffix(name, ".xml")) ||
                name == kDatabaseName;
            if (copy) ::g_remove(Glib::build_filename(dir_, name).c_str());
        }
    } catch (const Glib::FileError&) {
        return;
    }
    // Leaves the folder when something else is in it.
    g_rmdir(dir_.c_str());
}
