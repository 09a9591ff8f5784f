/*
 * Finds the places where maps and actors name resource files, and rewrites those names when a file
 * is renamed. Two templates, one for a map and one for the database, do the walking; the reading
 * and rewriting functions are thin wrappers round them, so both see the same references. To match
 * a reference with a file, its stored name is turned into a path by file_of and compared in
 * canonical form. Changes are made on copies, which are then handed back to the document.
 */
#include "core/resource_uses.h"

#include <glib.h>
#include <glibmm/miscutils.h>

#include <type_traits>

#include "core/map.h"
#include "core/map_event.h"
#include "core/project_document.h"
#include "core/project_layout.h"

namespace resource_uses {
namespace {

using resource_kinds::Kind;

// One walk over the map's references for reading and for changing alike: `Record` is `Map` or
// `const Map`, and `visit` gets each name as a string it may change.
template <typename Record, typename Visit>
void each_reference(Record& map, Visit&& visit) {
    // Handles one name of the map: the visitor gets a copy, and the setter runs only if that copy
    // came back different. For a const Map the setter call is not compiled at all. An empty name
    // means no resource and is skipped.
    const auto slot = [&](Kind kind, const char* what, const std::string& current, auto set) {
        std::string stored = current;
        if (stored.empty()) return;
        visit(kind, what, stored);
        if constexpr (!std::is_const_v<Record>) {
            if (stored != current) (map.*set)(std::move(stored));
        }
    };
    slot(Kind::TILESET, "tileset", map.get_tileset(), &Map::set_tileset);
    slot(Kind::PANORAMA, "panorama", map.get_panorama_filename(), &Map::set_panorama_filename);
    slot(Kind::MUSIC, "music", map.get_bgm_filename(), &Map::set_bgm_filename);
    slot(Kind::BACKDROP, "battle background", map.get_backdrop_filename(),
         &Map::set_backdrop_filename);
    // Copied first: put_event may reorder the map's list.
    const std::vector<MapEvent> events = map.get_events();
    for (const MapEvent& event : events) {
        // The visitor edits this copy, and the event goes back to the map only if some page
        // changed.
        MapEvent changed = event;
        for (size_t page = 0; page < changed.pages.size(); ++page) {
            EventGraphic& graphic = changed.pages[page].graphic;
            // Only a character graphic refers to a sheet, so a name left in a graphic of another
            // kind is passed over.
            if (graphic.kind != EventGraphic::CHARACTER || graphic.sheet.empty()) continue;
            // The page number counts from 1 and appears only when the event has several pages. The
            // string lives for this one visit, so a visitor that wants to keep `what` has to copy
            // it.
            const std::string what =
                "event “" + event.name + "”" +
                (changed.pages.size() > 1 ? " (page " + std::to_string(page + 1) + ")"
                                          : std::string()) +
                ": character sheet";
            visit(Kind::CHARSET, what.c_str(), graphic.sheet);
        }
        if constexpr (!std::is_const_v<Record>) {
            if (!(changed == event)) map.put_event(std::move(changed));
        }
    }
}

// The database's references, each as a name it may change: the face and map graphic of every
// actor.
template <typename Records, typename Visit>
void each_actor_reference(Records& database, Visit&& visit) {
    // Actor ids run from 1 to actor_count(), both included. With a const database `actor` is const
    // as well, so the visitor must then take the name as const.
    for (int id = 1; id <= database.actor_count(); ++id) {
        auto& actor = database.actor(id);
        if (!actor.face_file.empty()) visit(Kind::FACE, "face", id, actor.face_file);
        if (!actor.charset_file.empty())
            visit(Kind::CHARSET, "map graphic", id, actor.charset_file);
    }
}

// Works on the text alone: "." and ".." parts and doubled slashes go, and a relative path is taken
// from the current folder. Symbolic links are not followed and the file need not exist, so two
// links to one file stay different.
std::string canonical(const std::string& path) {
    gchar* made = g_canonicalize_filename(path.c_str(), nullptr);
    std::string result = made;
    // The string comes from GLib's allocator and must go back to it, once it has been copied.
    g_free(made);
    return result;
}

}  // namespace

void visit_map(const Map& map, const MapVisitor& visit) {
    each_reference(
        map, [&](Kind kind, const char* what, std::string& stored) { visit(kind, what, stored); });
}

void rewrite_map(Map& map, const MapRewriter& rewrite) {
    each_reference(map, [&](Kind kind, const char* what, std::string& stored) {
        rewrite(kind, what, stored);
    });
}

void rewrite_database(Database& database, const MapRewriter& rewrite) {
    each_actor_reference(database, [&](Kind kind, const char* what, int, std::string& stored) {
        rewrite(kind, what, stored);
    });
}

std::vector<Reference> all(const ProjectDocument& document) {
    std::vector<Reference> references;
    document.get_tree().walk([&](int map_id, int) {
        const Map* map = document.map(map_id);
        // A map in the tree may have no record to read; it then adds no references.
        if (map == nullptr) return;
        const std::string label = "The map “" + map->get_name() + "”: ";
        visit_map(*map, [&](Kind kind, const char* what, const std::string& stored) {
            references.push_back({kind, stored, map_id, label + what});
        });
    });
    const Database& database = document.get_database();
    each_actor_reference(
        database, [&](Kind kind, const char* what, int id, const std::string& stored) {
            const std::string name = database.actor(id).name;
            references.push_back({kind, stored, 0,
                                  "Actor " + std::to_string(id) +
                                      (name.empty() ? "" : " “" + name + "”") + ": " + what});
        });
    return references;
}

std::optional<std::string> file_of(const std::string& project_path, const Reference& reference) {
    // Tilesets come first because they are stored as bare names, which the path rules below do not
    // fit.
    if (reference.kind == Kind::TILESET) {
        if (!project_layout::is_safe_tileset_name(reference.stored)) return std::nullopt;
        return project_layout::tileset_file(project_path, reference.stored);
    }
    if (is_absolute(reference)) return reference.stored;
    return project_layout::project_file(project_path, reference.stored);
}

bool is_absolute(const Reference& reference) {
    // A tileset name never counts as absolute, whatever it starts with.
    return reference.kind != Kind::TILESET && g_path_is_absolute(reference.stored.c_str());
}

// Resolving every reference makes both stored forms comparable: in the project "/p/",
// "music/a.ogg" and "/p/music/a.ogg" both come to "/p/music/a.ogg". References that file_of cannot
// resolve never match.
std::vector<Reference> uses_of(const ProjectDocument& document, const std::string& path) {
    const std::string wanted = canonical(path);
    std::vector<Reference> uses;
    // The vector from all() lives until the loop ends and belongs to nobody else, so matches can
    // be moved out of it.
    for (Reference& reference : all(document)) {
        const auto file = file_of(document.get_project_path(), reference);
        if (file && canonical(*file) == wanted) uses.push_back(std::move(reference));
    }
    return uses;
}

// Touches the references, not the file itself. Since paths are compared as text, it finds the same
// references whether or not the file has already been moved.
int rename(ProjectDocument& document, const std::string& old_path, const std::string& new_path) {
    const std::string& project_path = document.get_project_path();
    const std::string wanted = canonical(old_path);
    int renamed = 0;
    for (int map_id : document.get_maps().ids()) {
        const Map* record = document.map(map_id);
        if (record == nullptr) continue;
        // The document gives out a const record, so the changes gather in a copy and go back in
        // one call, however many names of the map changed.
        Map edited = *record;
        int here = 0;
        rewrite_map(edited, [&](Kind kind, const char*, std::string& stored) {
            const auto file = file_of(project_path, Reference{kind, stored, map_id, ""});
            if (!file || canonical(*file) != wanted) return;
            // A tileset keeps only the last part of the path, "/p/graphics/tilesets/b.png"
            // becoming "b.png", so the new file has to be in the tileset folder for the name to
            // find it.
            stored = kind == Kind::TILESET ? Glib::path_get_basename(new_path)
                                           : project_layout::stored_name(project_path, new_path);
            ++here;
        });
        // Names are counted only if the document accepts the map; an untouched map is never
        // submitted.
        if (here > 0 && document.set_map_properties(map_id, edited)) renamed += here;
    }
    Database database = document.get_database();
    int in_database = 0;
    rewrite_database(database, [&](Kind kind, const char*, std::string& stored) {
        const auto file = file_of(project_path, Reference{kind, stored, 0, ""});
        if (!file || canonical(*file) != wanted) return;
        // No tileset case is needed, as actors name only faces and character sheets.
        stored = project_layout::stored_name(project_path, new_path);
        ++in_database;
    });
    if (in_database > 0 && document.set_database(database)) renamed += in_database;
    return renamed;
}

}  // namespace resource_uses
