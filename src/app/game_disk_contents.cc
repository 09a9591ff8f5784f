/*
 * Builds the list of archive entries for a project by walking its folders, and holds the changed
 * text of maps and the database in memory where they must differ from the saved files. list()
 * gathers the project file and the folders first, since add_absolute_files needs to see which
 * names are taken and put_written looks for the saved entry it replaces. Sorting comes last, once
 * no more entries can be added. Files on disk are only measured with stat here, so an entry's size
 * and time are those at listing.
 */
#include "app/game_disk_contents.h"

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/atomic_file.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/resource_uses.h"
#include "core/xml_writer.h"

namespace game_disk_contents {
namespace {

using resource_kinds::Kind;

// Relative to the project path, and also the second part of the entry names, right below the top
// folder.
const char* const FOLDERS[] = {"data", "graphics", "music", "sound"};

// Makes the path absolute against the current directory and folds "." and ".." as text. The file
// need not exist and links are not resolved, so an output not yet written can still be compared
// with the listed paths.
std::string canonical(const std::string& path) {
    gchar* made = g_canonicalize_filename(path.empty() ? "." : path.c_str(), nullptr);
    std::string result = made;
    g_free(made);
    return result;
}

// Adds the regular files below `folder` (links to files followed, links to folders not, so
// that no loop is walked), named `prefix` + their path below it.
void add_folder(const std::string& folder, const std::string& prefix, const std::string& skip,
                std::vector<Entry>& entries) {
    std::vector<std::string> names;
    try {
        Glib::Dir listing(folder);
        names.assign(listing.begin(), listing.end());
    } catch (const Glib::FileError&) {
        return;  // a folder the project lacks, or cannot be listed: nothing of it to pack
    }
    for (const std::string& name : names) {
        // Tested before anything else, so a folder with such a name is passed over as well.
        if (atomic_file::is_temporary_name(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat link {};
        struct stat status {};
        // lstat tells a real folder from a link to one, while stat gives the kind, size and time
        // of what a link leads to. A dangling link fails the second call and is left out.
        if (lstat(path.c_str(), &link) != 0 || stat(path.c_str(), &status) != 0) continue;
        if (S_ISDIR(link.st_mode)) {
            // The prefix grows with each level: "village/data/" and "maps" give
            // "village/data/maps/", below which map1.xml gets its full name.
            add_folder(path, prefix + name + "/", skip, entries);
        } else if (S_ISREG(status.st_mode) && canonical(path) != skip) {
            entries.push_back({prefix + name, path, "", static_cast<uint64_t>(status.st_size),
                               static_cast<int64_t>(status.st_mtime)});
        }
    }
}

// "theme.ogg", then "theme-2.ogg", "theme-3.ogg", … until the name is free.
std::string free_name(const std::string& folder, const std::string& base,
                      const std::set<std::string>& taken) {
    // Only the last dot splits the name, so "a.tar.gz" becomes "a.tar-2.gz". A leading dot does
    // not count: ".ogg" is all stem and becomes ".ogg-2".
    const size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    const std::string suffix = stem.size() == base.size() ? "" : base.substr(stem.size());
    std::string name = folder + "/" + base;
    for (int n = 2; taken.count(name) != 0; ++n)
        name = folder + "/" + stem + "-" + std::to_string(n) + suffix;
    return name;
}

// Puts `contents` on the disk as the file `name`, in place of the project's file of that name
// when there is one (keeping its time).
void put_written(std::vector<Entry>& entries, const std::string& name, std::string contents) {
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.name == name; });
    Entry written{name, "", std::move(contents), 0, 0};
    // Measured on the moved string, because `contents` no longer holds the text. The writer relies
    // on the size matching exactly.
    written.size = written.contents.size();
    if (entry == entries.end()) {
        entries.push_back(std::move(written));
    } else {
        // Only a replaced entry has a time to keep; a new one stays at 0.
        written.mtime = entry->mtime;
        *entry = std::move(written);
    }
}

// Adds the files the maps and the database name by absolute paths and rewrites those maps' entries.
void add_absolute_files(const ProjectDocument& document, const std::string& top,
                        std::vector<Entry>& entries, std::vector<std::string>& notes) {
    std::set<std::string> taken;
    // Drops "village/" so that the names compare with those free_name makes, such as
    // "music/theme.ogg". The cut is in range because list() starts every name with the top folder
    // and a slash.
    for (const Entry& entry : entries) taken.insert(entry.name.substr(top.size() + 1));
    std::map<std::string, std::string> placed;  // absolute file → its name on the disk
    std::set<int> maps;
    for (const resource_uses::Reference& reference : resource_uses::all(document)) {
        // A file named several times is packed once, in the folder for the kind of its first
        // reference. A file that is not found never enters `placed`, so each reference to it adds
        // its own note.
        if (!resource_uses::is_absolute(reference) || placed.count(reference.stored)) continue;
        struct stat status {};
        if (stat(reference.stored.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            notes.push_back(reference.place + " “" + reference.stored +
                            "” is not a file and is not on the game disk");
            continue;
        }
        const std::string name = free_name(resource_kinds::info(reference.kind).folder,
                                           Glib::path_get_basename(reference.stored), taken);
        // Reserves the name at once, so that another outside file with the same base name gets the
        // next number.
        taken.insert(name);
        placed[reference.stored] = name;
        entries.push_back({top + "/" + name, reference.stored, "",
                           static_cast<uint64_t>(status.st_size),
                           static_cast<int64_t>(status.st_mtime)});
    }
    // A second pass, as the maps can only be picked when all files have their places. A map that
    // names no placed file stays as its saved bytes.
    for (const resource_uses::Reference& reference : resource_uses::all(document))
        if (placed.count(reference.stored)) maps.insert(reference.map_id);
    for (int map_id : maps) {
        // The database's references have no map.
        if (map_id == 0) continue;
        // The rewrite is made on a copy, leaving the open document as it was. The pointer is used
        // unchecked, so references must only carry ids of maps the document holds.
        Map map = *document.map(map_id);
        resource_uses::rewrite_map(map, [&](Kind, const char*, std::string& stored) {
            const auto found = placed.find(stored);
            if (found != placed.end()) stored = found->second;
        });
        // Must equal the name add_folder gave the saved map, or put_written would add a second
        // entry beside it.
        const std::string name = top + "/data/maps/map" + std::to_string(map_id) + ".xml";
        put_written(entries, name, map.save_to_text());
    }
    if (maps.count(0)) {
        Database database = document.get_database();
        resource_uses::rewrite_database(database, [&](Kind, const char*, std::string& stored) {
            const auto found = placed.find(stored);
            if (found != placed.end()) stored = found->second;
        });
        put_written(entries, top + "/data/database.xml", XmlWriter::to_text(*database.to_node()));
    }
}

}  // namespace

std::string top_folder(const std::string& project_path) {
    // Made absolute first, so that "." or an empty path gives the current folder's real name.
    return Glib::path_get_basename(canonical(project_path));
}

Contents list(const ProjectDocument& document, const std::string& output, bool include_absolute) {
    Contents contents;
    const std::string& project_path = document.get_project_path();
    const std::string top = top_folder(project_path);
    const std::string skip = canonical(output);
    // Joined without a separator, as are the folders below, so a project path that is not empty
    // must end in "/".
    const std::string project_file = project_path + document.get_project_filename();
    struct stat status {};
    if (stat(project_file.c_str(), &status) == 0) {
        contents.entries.push_back({top + "/" + document.get_project_filename(), project_file, "",
                                    static_cast<uint64_t>(status.st_size),
                                    static_cast<int64_t>(status.st_mtime)});
    }
    for (const char* folder : FOLDERS)
        add_folder(project_path + folder, top + "/" + folder + "/", skip, contents.entries);
    if (include_absolute) add_absolute_files(document, top, contents.entries, contents.notes);
    // Orders by bytes, not by number: "map10.xml" comes before "map2.xml".
    std::sort(contents.entries.begin(), contents.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return contents;
}

}  // namespace game_disk_contents
