#pragma once

#include <cairomm/surface.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Dialog;
}
class Tileset;

// What the Event dialog offers to choose from, gathered by its caller from the project.
struct EventDialogSources {
    struct MapChoice {
        int id = 0;
        std::string name;
        int width = 0;  // cells
        int height = 0;
    };

    // The map's tileset, for tile graphics; never null (an empty one without an image).
    std::shared_ptr<Tileset> tileset;
    // The project folder followed by "/", against which character sheets are read.
    std::string project_path;
    // The project's maps, for a Teleport's target, in the tree's order.
    std::vector<MapChoice> maps;
    // A small picture of a map (any size; it is fitted), null when there is none.
    std::function<Cairo::RefPtr<Cairo::ImageSurface>(int map_id)> map_picture;
    // The character sheets (graphics/charsets/…) and sounds (sound/…), relative to the folder.
    std::vector<std::string> charsets;
    std::vector<std::string> sounds;
    // Runs a dialog the Event dialog opens (a command's) modally and answers its response.
    std::function<int(Gtk::Dialog&)> run_dialog;
};
