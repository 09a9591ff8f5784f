#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_kinds.h"

class Database;
class Map;
class ProjectDocument;

// Where the project names its resource files, and which of them name a given file. A map names
// its tileset by its name in graphics/tilesets/; every other reference is stored as a path,
// relative to the project folder when the file lies inside it, else absolute.
namespace resource_uses {

struct Reference {
    resource_kinds::Kind kind;
    std::string stored;  // as the record stores it
    int map_id = 0;      // the map that holds it; 0 for the database's
    std::string place;   // "The map “Town”: music", for messages
};

// Calls `visit(kind, what, stored)` for every resource the map names ("tileset", "panorama",
// "music", "battle background", "event “Door” (page 2): character sheet"), empty names left
// out. Holders of further references join here, so that every caller below sees them.
using MapVisitor =
    std::function<void(resource_kinds::Kind kind, const char* what, const std::string& stored)>;
void visit_map(const Map& map, const MapVisitor& visit);
// The same over a record being changed: `stored` may be replaced in place, and the record then
// names the new file.
using MapRewriter =
    std::function<void(resource_kinds::Kind kind, const char* what, std::string& stored)>;
void rewrite_map(Map& map, const MapRewriter& rewrite);
// The same over the faces and map graphics of a database's actors ("face", "map graphic").
void rewrite_database(Database& database, const MapRewriter& rewrite);

// Every reference of the document's loaded maps, in the map tree's order, then those of the
// database's actors in id order.
std::vector<Reference> all(const ProjectDocument& document);

// The file a reference stands for: below `project_path` (the project folder followed by "/")
// for a tileset name or a relative path, the path itself when absolute. nullopt for a tileset
// name that would leave its folder or a relative path holding "..".
std::optional<std::string> file_of(const std::string& project_path, const Reference& reference);
bool is_absolute(const Reference& reference);

// The references that name the file at `path` (as the project folder's paths are formed: the
// project path followed by the relative name), in either stored form.
std::vector<Reference> uses_of(const ProjectDocument& document, const std::string& path);

// Makes every reference to the file `old_path` name `new_path` instead, through the document's
// edit path: each changed map, and the database, becomes an unsaved change. Returns how many
// references changed.
int rename(ProjectDocument& document, const std::string& old_path, const std::string& new_path);

}  // namespace resource_uses
