#pragma once

#include <cairomm/surface.h>

#include <memory>
#include <string>

#include "core/enums.h"
#include "core/tile_grid.h"
#include "render/tileset.h"

// Images of a whole map, with the pixels the map canvas shows.
namespace map_image {

enum class Layers {
    LOWER,  // the canvas's lower layer: opaque, empty cells black
    UPPER,  // the canvas's upper layer: empty cells transparent
    BOTH,   // as the lower-layer view shows the map: the upper layer at half opacity over it
    GAME,   // as the game shows the map: the upper layer fully over the lower one
};

// The whole map (`lower` and `upper`: height rows x width columns of tile ids) at `scale`
// (cell_size(scale) pixels per cell), drawn from `tileset` (may be null: every cell empty).
// RGB24 for LOWER, BOTH and GAME, ARGB32 for UPPER. Rendered in bands of rows, so that beside the
// image only one band's layer surfaces are held. Null for an empty map or a value outside Scale;
// cairo's std::bad_alloc when the image does not fit into memory.
Cairo::RefPtr<Cairo::ImageSurface> render(const TileGrid& lower, const TileGrid& upper,
                                          const std::shared_ptr<Tileset>& tileset, Scale scale,
                                          Layers layers);

// Writes `surface` as a PNG file, replacing the file at `path` atomically (atomic_file::replace).
// Throws Glib::FileError when the file cannot be written.
void write_png(const Cairo::RefPtr<Cairo::ImageSurface>& surface, const std::string& path);

}  // namespace map_image
