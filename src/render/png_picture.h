#pragma once

#include <cairomm/surface.h>

#include <cstddef>
#include <string>

// Reading the project's PNG pictures (tilesets, face sheets, character sheets) safely: the size
// the file's header declares is checked before anything is decoded, so that neither a broken
// file nor a gigantic one gets decoded.
namespace png_picture {

// What a picture must be to be read.
struct Rules {
    std::string what;      // "tileset image", "face sheet": the messages' name for it
    size_t max_bytes = 0;  // the largest file read
    int max_side = 0;      // the largest width or height; 0 when `width` and `height` are set
    int width = 0;         // when set (with `height`), the only size read
    int height = 0;
};

// The decoded picture, after checking its header against `rules`; null with `error` set to a
// sentence for the user when the file is missing, not a PNG or of a size the rules refuse.
Cairo::RefPtr<Cairo::ImageSurface> read(const std::string& path, const Rules& rules,
                                        std::string& error);

}  // namespace png_picture
