#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/tile_grid.h"

// The text form of a map layer in its file: the cells in row-major order, in decimal, separated by
// single spaces, with no row marks and no leading or trailing space.

// Appends the tile list of `layer` to `out`, reserving room for it first.
void map_tile_list_format(const TileGrid& layer, std::string& out);
// The same list given to `append` in runs of a few kilobytes, for a file written as it is
// made; nothing for a layer without cells.
void map_tile_list_write(const TileGrid& layer,
                         const std::function<void(std::string_view)>& append);

// The length of the list map_tile_list_write() gives for `layer`, worked out without writing it.
size_t map_tile_list_length(const TileGrid& layer);

// Cuts `text` at every single space into a layer of `rows` × `columns` cells (both checked by the
// caller): piece i goes to cell i. A missing, empty or non-numeric piece gives 0, so does a
// negative number; pieces beyond the layer are ignored.
TileGrid map_tile_list_parse(std::string_view text, int rows, int columns);
