#pragma once

// Drawing for a display with a scale factor: images whose device pixels are smaller than the
// user-space pixels a widget draws in, and the check that nothing drawn at such a scale was
// blurred or thinned.

#include <cairo.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace device_pixels {

// A transparent ARGB32 image of `width` × `height` user-space pixels, `factor` device pixels to
// each of them on both axes, as GTK hands a draw handler on a display of that scale factor.
inline Cairo::RefPtr<Cairo::ImageSurface> scaled_image(int width, int height, int factor) {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * factor, height * factor);
    cairo_surface_set_device_scale(image->cobj(), factor, factor);
    return image;
}

inline std::string hex(uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

inline uint32_t raw_pixel(const Cairo::RefPtr<Cairo::ImageSurface>& image, int x, int y) {
    uint32_t value;
    std::memcpy(&value, image->get_data() + y * image->get_stride() + x * 4, 4);
    return value;
}

// Whether every pixel of `coarse` (drawn at a scale factor of 1) shows in `fine` (the same
// drawing at `factor`) as a block of `factor` × `factor` device pixels of exactly its value,
// over the first `width` × `height` pixels of `coarse`: tiles copied without a blend of
// neighbouring pixels, lines and frames on whole device pixels and as wide as at 1, only finer.
inline ::testing::AssertionResult is_enlarged_copy(const Cairo::RefPtr<Cairo::ImageSurface>& coarse,
                                                   const Cairo::RefPtr<Cairo::ImageSurface>& fine,
                                                   int factor, int width, int height) {
    coarse->flush();
    fine->flush();
    if (fine->get_width() < width * factor || fine->get_height() < height * factor ||
        coarse->get_width() < width || coarse->get_height() < height)
        return ::testing::AssertionFailure() << "the images are smaller than compared";
    for (int y = 0; y < height * factor; ++y)
        for (int x = 0; x < width * factor; ++x) {
            const uint32_t want = raw_pixel(coarse, x / factor, y / factor);
            const uint32_t got = raw_pixel(fine, x, y);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "device pixel (" << x << ", " << y << ") is " << hex(got) << ", pixel ("
                       << x / factor << ", " << y / factor << ") at scale 1 is " << hex(want);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace device_pixels
