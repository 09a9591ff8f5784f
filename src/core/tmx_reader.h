#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/tmx_map.h"

// Reads a TMX document into a TmxMap: what the editor's TMX export writes, also after another
// TMX editor saved it again with its layers in CSV, in base64 (uncompressed, zlib or gzip) or as
// one <tile> element per cell. Attributes and elements that do not change the meaning of the
// tiles (object groups, image layers, editor settings, tile properties, colours) are ignored.
//
// Refused, with a message saying why: text that is not a well-formed document; a map that is not
// orthogonal, infinite, of tiles other than 16 x 16 pixels, or of a size outside 2 ... 499
// tiles; more or fewer than two tile layers, or a layer of another size; a layer whose cell
// count is not the map's; flipped or rotated tiles; external tilesets, tilesets other than the
// three sheets (6 columns, 162 and 144 tiles of 16 pixels; the terrain sheet of 47 columns and
// 705 tiles, which a map without it need not have), image paths that are absolute or climb out
// of the TMX file's folder; a tile of the lower layer from the upper sheet or the other way
// round, a terrain tile on the upper layer, or a tile from no tileset; zstd compression. Any
// tile of a terrain row reads as its autotile id.
namespace tmx_reader {

struct Result {
    std::optional<TmxMap> map;
    std::string error;  // "" when `map` is set

    bool ok() const { return map.has_value(); }
};

Result read_text(std::string_view text);
// Reads the file at `path`; one that cannot be read, is not a regular file or is larger than
// file_limits::TMX_FILE is refused with a message naming it.
Result read_file(const std::string& path);

}  // namespace tmx_reader
