#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>
#include <cstring>

// A tileset image of 480 x 256 pixels in which every 16 x 16 tile has its own colour telling
// where it lies: red = tile column, green = tile row, blue 0x80, opaque. The top-left pixel of
// each tile is marked with blue 0x40 so that a copy's orientation and zoom show.
namespace render_test {

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The colour of image tile (column, row), away from its marked corner.
constexpr uint32_t tile_colour(int column, int row) { return argb(255, column, row, 0x80); }
constexpr uint32_t marker_colour(int column, int row) { return argb(255, column, row, 0x40); }

inline uint32_t pixel(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
    surface->flush();
    uint32_t value;
    std::memcpy(&value, surface->get_data() + y * surface->get_stride() + x * 4, 4);
    // A surface without alpha leaves the top byte undefined; it reads as opaque.
    if (surface->get_format() == Cairo::FORMAT_RGB24) value |= 0xff000000u;
    return value;
}

inline void set_pixel(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y,
                      uint32_t value) {
    surface->flush();
    std::memcpy(surface->get_data() + y * surface->get_stride() + x * 4, &value, 4);
    surface->mark_dirty();
}

inline Cairo::RefPtr<Cairo::ImageSurface> make_image(int width = 480, int height = 256) {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set_pixel(image, x, y,
                      (x % 16 == 0 && y % 16 == 0) ? marker_colour(x / 16, y / 16)
                                                   : tile_colour(x / 16, y / 16));
    return image;
}

// Whether `surface` shows image tile (column, row) at pixel (x, y) with `size` pixels per tile:
// the marked corner pixel(s) and the rest of the cell in the tile's colour.
inline ::testing::AssertionResult shows_tile(const Cairo::RefPtr<Cairo::ImageSurface>& surface,
                                             int x, int y, int size, int column, int row) {
    // At 32 pixels the marker covers 2 x 2 pixels, at 16 one; reduced, which source pixel the
    // corner samples is the sampler's business, so the corner may show either colour.
    const int marker = size >= 16 ? size / 16 : 1;
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) {
            const bool on_marker = dx < marker && dy < marker;
            uint32_t want = on_marker ? marker_colour(column, row) : tile_colour(column, row);
            if (on_marker && size < 16 &&
                pixel(surface, x + dx, y + dy) == tile_colour(column, row))
                want = tile_colour(column, row);
            const uint32_t got = pixel(surface, x + dx, y + dy);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x + dx << ", " << y + dy << ") is " << std::hex << got
                       << ", image tile (" << std::dec << column << ", " << row << ") gives "
                       << std::hex << want;
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult is_uniform(const Cairo::RefPtr<Cairo::ImageSurface>& surface,
                                             int x, int y, int width, int height, uint32_t value) {
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
            if (pixel(surface, x + dx, y + dy) != value)
                return ::testing::AssertionFailure()
                       << "pixel (" << x + dx << ", " << y + dy << ") is " << std::hex
                       << pixel(surface, x + dx, y + dy) << ", not " << value;
    return ::testing::AssertionSuccess();
}

}  // namespace render_test
