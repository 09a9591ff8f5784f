#pragma once

#include <cairomm/surface.h>

#include <cstdint>
#include <cstring>

#include "autotile_rule.h"
#include "core/autotile.h"
#include "core/tile_grid.h"

// A tileset image of 480 x 256 pixels in which every 8 x 8 quarter of every tile has a flat
// colour of its own: red = quarter column, green = quarter row (in 8-pixel steps over the whole
// image), blue 0xc0, opaque. A drawn quarter thus tells, at any zoom, which quarter of which
// block tile it came from.
namespace terrain_fixture {

constexpr uint32_t quarter_colour(int quarter_column, int quarter_row) {
    return 0xff000000u | (uint32_t(quarter_column) << 16) | (uint32_t(quarter_row) << 8) | 0xc0u;
}

inline Cairo::RefPtr<Cairo::ImageSurface> make_quarter_image() {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 256);
    image->flush();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 480; ++x) {
            const uint32_t value = quarter_colour(x / 8, y / 8);
            std::memcpy(image->get_data() + y * image->get_stride() + x * 4, &value, 4);
        }
    image->mark_dirty();
    return image;
}

// The colour quarter q (0 ... 3) of lower cell (x, y) of `map` must show: for an autotile id the
// quarter the rule picks from its block, for any other id of the sheet's image tiles the
// quarter of the tile itself (ids 19 ... 114 come from image x 192 ... 287).
inline uint32_t expected_colour(const TileGrid& map, int x, int y, int q) {
    const int32_t id = map.at(x, y);
    if (autotile::is_autotile(id)) {
        const autotile::QuarterSource source = autotile_rule::expected_quarters(map, x, y)[q];
        int bx, by;
        autotile_rule::block_origin(autotile::block_key(id), bx, by);
        return quarter_colour(bx / 8 + source.column * 2 + q % 2, by / 8 + source.row * 2 + q / 2);
    }
    const int column = (id - 19) % 6, row = (id - 19) / 6;  // ids 19 ... 114 only
    return quarter_colour(24 + column * 2 + q % 2, row * 2 + q / 2);
}

// A small map mixing three terrains, a plain tile and their meetings at the map's edges: every
// quarter kind shows somewhere.
inline TileGrid mixed_map() {
    constexpr int W = 7, H = 6;
    const int32_t cells[W * H] = {
        7,  7, 7,  1,  1,  20, 20,  //
        7,  7, 20, 1,  1,  1,  20,  //
        7,  9, 9,  9,  1,  20, 1,   //
        7,  9, 7,  9,  18, 18, 1,   //
        7,  9, 9,  9,  18, 18, 18,  //
        20, 7, 7,  18, 18, 20, 18,
    };
    TileGrid map(H, W);
    for (int i = 0; i < W * H; ++i) map.cells[i] = cells[i];
    return map;
}

}  // namespace terrain_fixture
