/*
 * Gathers the Event dialog's choices into one bundle. Lists of maps, character sheets and sounds
 * are filled at once, while map pictures and nested dialogs are functions the dialog calls later.
 * Those functions refer to the document and the runner, so both must outlive the bundle.
 */
#include "app/event_sources.h"

#include <map>

#include "app/dialog_runner.h"
#include "core/map.h"
#include "core/project_document.h"
#include "core/resource_kinds.h"
#include "render/map_image.h"
#include "render/tileset.h"

namespace {

// Puts the kind's folder before each name: "a.png" in folder "F" becomes "F/a.png".
std::vector<std::string> files_of(const std::string& project_path, resource_kinds::Kind kind) {
    std::vector<std::string> files;
    const std::string folder = resource_kinds::info(kind).folder;
    for (const std::string& name : resource_kinds::list_files(project_path, kind))
        files.push_back(folder + "/" + name);
    return files;
}

}  // namespace

EventDialogSources event_dialog_sources(const ProjectDocument& document,
                                        std::shared_ptr<Tileset> tileset, DialogRunner& runner) {
    EventDialogSources sources;
    // A null `tileset` is replaced by an empty one, so users of the bundle need no null check.
    sources.tileset = tileset ? std::move(tileset) : std::make_shared<Tileset>();
    sources.project_path = document.get_project_path();
    document.get_tree().walk([&](int map_id, int) {
        // A map in the tree without a record is still listed, with size 0 by 0.
        const Map* map = document.map(map_id);
        sources.maps.push_back({map_id, document.map_name(map_id), map ? map->get_width() : 0,
                                map ? map->get_height() : 0});
    });
    // Each tileset is read once however often a picture is asked for.
    auto tilesets = std::make_shared<std::map<std::string, std::shared_ptr<Tileset>>>();
    sources.map_picture = [&document, tilesets](int map_id) {
        const Map* map = document.map(map_id);
        if (map == nullptr) return Cairo::RefPtr<Cairo::ImageSurface>();
        const std::string file = document.tileset_file(map_id);
        // A new key starts as a null pointer, filled below through this reference. Maps naming the
        // same file share one entry.
        auto& tileset = (*tilesets)[file];
        if (!tileset)
            tileset = file.empty() ? std::make_shared<Tileset>() : std::make_shared<Tileset>(file);
        return map_image::render(map->get_lower_layer(), map->get_upper_layer(), tileset, SCALE_1_8,
                                 map_image::Layers::BOTH);
    };
    sources.charsets = files_of(sources.project_path, resource_kinds::Kind::CHARSET);
    sources.sounds = files_of(sources.project_path, resource_kinds::Kind::SOUND);
    sources.run_dialog = [&runner](Gtk::Dialog& dialog) { return runner.run(dialog); };
    return sources;
}
