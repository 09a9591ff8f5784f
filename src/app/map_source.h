#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProjectDocument;
class Tileset;

// What the render and export commands share: which maps to take and their tilesets.
namespace map_source {

// The ids of the maps to take: `map_id` alone (0: every loaded map, in map tree order). A map
// that is not loaded is reported on standard error ("FILE: message") and left out; `missing`
// is then set.
std::vector<int> chosen_maps(const ProjectDocument& document, const std::string& shown, int map_id,
                             bool& missing);

// Reads each tileset image once. A map without a usable tileset gets a transparent one; why is
// said once on standard error.
class Tilesets {
  public:
    Tilesets(const ProjectDocument& document, std::string shown);
    std::shared_ptr<Tileset> of_map(int map_id);

  private:
    const ProjectDocument& document_;
    std::string shown_;
    std::map<std::string, std::shared_ptr<Tileset>> read_;
};

// Creates `folder` and its parents; prints the failure on standard error and answers false.
bool make_folder(const std::string& folder);

// Writes what `write` makes of each chosen map of the project at `project_file` (`map_id` alone,
// or every map for 0): `write(document, shown, id, file, tilesets)`, where `shown` is the
// project's folder as messages name it, answers whether it wrote `file`,
// which is `output` for one map, or map<ID><extension> in the folder `output` for every map.
// Returns the command's exit status.
using MapWriter = std::function<bool(const ProjectDocument& document, const std::string& shown,
                                     int map_id, const std::string& file, Tilesets& tilesets)>;
int write_maps(const std::string& project_file, int map_id, const std::string& output,
               const std::string& extension, const MapWriter& write);

}  // namespace map_source
