#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <functional>
#include <memory>
#include <string>

#include "core/enums.h"
#include "core/rect.h"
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

// Size of an image, pixels.
struct ImageSize {
    int width = 0;
    int height = 0;
};

// Writes the image render() makes as a PNG file, replacing the file at `path` atomically
// (atomic_file::replace_streamed), without holding the whole image: it is drawn in bands of
// whole rows of cells of about `band_pixels` pixels each (at least one row of cells), whose
// rows are compressed on several threads while the next bands are drawn, and written in their
// order as they are done. Memory beyond the map's records stays a few bands' worth whatever
// the map's size and zoom. The file holds the pixels write_png() would write for render()'s
// image (RGB, or RGBA for UPPER; the "sub" filter at zlib's fastest level). `overlay`, when
// given, draws over each band (one band at a time): `ctx` in whole-image pixels, clipped to
// the band, and the band's cells. Returns the image's size; (0, 0), with nothing written, for
// an empty map or a value outside Scale. Throws Glib::FileError when the file cannot be
// written, std::bad_alloc when memory runs out (the old file then stays as it was).
using Overlay = std::function<void(const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& cells)>;
ImageSize write_png_in_bands(const TileGrid& lower, const TileGrid& upper,
                             const std::shared_ptr<Tileset>& tileset, Scale scale, Layers layers,
                             const std::string& path, const Overlay& overlay = {},
                             long long band_pixels = 256 * 1024);

// Writes `surface` as a PNG file, replacing the file at `path` atomically (atomic_file::replace).
// Throws Glib::FileError when the file cannot be written.
void write_png(const Cairo::RefPtr<Cairo::ImageSurface>& surface, const std::string& path);

}  // namespace map_image
