#pragma once

#include <string>

#include "core/tmx_map.h"

// Writes a TmxMap as a TMX document in the form Tiled writes: one-space indentation, the map's
// properties, three embedded tilesets (the lower sheet at global id 1, the upper sheet after it,
// then the terrain sheet) whose images are given as paths relative to the TMX file, and the
// tile layers "lower" (terrain cells as the tiles of their looks) and "upper" in CSV, one map
// row per line.
namespace tmx_writer {

struct SheetImages {
    std::string lower;    // the lower sheet's PNG (96 x 432 pixels)
    std::string upper;    // the upper sheet's PNG (96 x 384 pixels)
    std::string terrain;  // the terrain sheet's PNG (752 x 240 pixels)
    // The tileset image the sheets come from, for the tilesets' names.
    std::string tileset_name;
};

// The sheet files of the tileset image `tileset_name`, named after it: "<stem>-lower.png",
// "<stem>-upper.png" and "<stem>-terrain.png", where the stem is the name without a final ".png" ("village.png" gives
// "village-lower.png"). Every map of that tileset shares them. A name that is empty or names no
// single entry of graphics/tilesets (project_layout::is_safe_tileset_name) has the stem
// "no-tileset".
SheetImages sheet_images(const std::string& tileset_name);

// Throws Glib::MarkupError (BAD_UTF8) when a property or a name is not valid UTF-8.
std::string to_text(const TmxMap& map, const SheetImages& images);

}  // namespace tmx_writer
