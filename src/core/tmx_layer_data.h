#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cells of one TMX tile layer: the text of its <data> element turned into global tile ids,
// row by row. Part of the TMX reader.
namespace tmx_layer_data {

// A global id as CSV and <tile gid="…"> write it: decimal digits within 32 bits, no sign.
bool parse_gid(std::string_view text, uint32_t& gid);

// Appends the ids that `text` holds in `encoding` ("csv" or "base64") and `compression` (""
// for none, "zlib" or "gzip") to `gids`, which then holds at most `cells` ids; compressed data
// is never unpacked beyond what `cells` ids take. Returns "" or what is wrong, worded to follow
// the layer's name ("has more cells than the map's 2 × 2", "is not valid base64", …); `width`
// and `height` (cells = width × height) are for that wording.
std::string decode(const std::string& text, const std::string& encoding,
                   const std::string& compression, int width, int height,
                   std::vector<uint32_t>& gids);

// The wording of decode() for a layer with more than `width` × `height` cells.
std::string too_many_cells(int width, int height);

}  // namespace tmx_layer_data
