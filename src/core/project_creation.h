#pragma once

#include <optional>
#include <string>

// Making a new project in an empty directory D with base name B: D/B.rproject,
// D/data/game.xml holding the game's title, and the empty directories D/data/maps and
// D/graphics/tilesets, without which Save and the tileset list would have nowhere to go.
namespace project_creation {

// The project file a new project starts with: lower layer, no map, zoom 1/1.
std::string project_file_text();
// The game file a new project starts with; the title is escaped as XML text.
std::string game_file_text(const std::string& game_name);

// Creates the project. Returns the path of the new project file, or the message of the first
// failure. Files made before a failure stay on disk.
struct Result {
    std::string project_file;
    std::optional<std::string> error;
};
Result create(const std::string& directory, const std::string& game_name);

}  // namespace project_creation
