/*
 * Draws tiles, cleared cells and selector frames onto small in-memory surfaces and reads the
 * pixels back. Targets start out filled with one opaque colour, so a pixel drawn outside the
 * expected area shows up as a change. The tile tests run once per zoom and the frame tests once
 * per selector, with the expected pixels written out in the parameter tables.
 */
#include "render/tile_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "render_test_support.h"
#include "row_names.h"

using namespace render_test;

namespace {

// Opaque and not quite black, so it differs both from a cleared pixel (0) and from the opaque
// black of a cleared surface without alpha.
constexpr uint32_t BACKGROUND = argb(255, 9, 9, 9);

Cairo::RefPtr<Cairo::ImageSurface> filled(Cairo::Format format, int width, int height) {
    auto surface = Cairo::ImageSurface::create(format, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) set_pixel(surface, x, y, BACKGROUND);
    return surface;
}

struct ZoomCase {
    Scale scale;
    int cell;       // pixels the 16-pixel tile covers
    int cell_size;  // what the canvas stores as its cell size
};

class TileAtZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(TileAtZoom, CoversItsCellOnly) {
    const ZoomCase c = GetParam();
    // A 16 x 16 tile cut from image tile (3, 2).
    auto tile = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 16, 16);
    auto image = make_image();
    auto ctx = Cairo::Context::create(tile);
    // Shifts the image left by 3 * 16 and up by 2 * 16 pixels, so that image tile (3, 2) lands on
    // the origin of the 16 x 16 surface.
    ctx->set_source(image, -48, -32);
    ctx->paint();

    EXPECT_EQ(cell_size(c.scale), c.cell_size);
    // Large enough to leave background beyond the second cell even at the biggest zoom: with
    // 32-pixel cells, 16 columns stay free to its right and 8 rows below.
    auto target = filled(Cairo::FORMAT_ARGB32, 80, 40);
    // The position is given in unscaled tile pixels: 16 means the second cell at every zoom and
    // lands at pixel 32, 16, 8 or 4.
    draw_tile(tile, target, 16, 0, c.scale);  // the second cell of the first row
    EXPECT_TRUE(shows_tile(target, c.cell, 0, c.cell, 3, 2));
    EXPECT_TRUE(is_uniform(target, 0, 0, c.cell, c.cell, BACKGROUND));
    EXPECT_TRUE(is_uniform(target, 2 * c.cell, 0, 80 - 2 * c.cell, 40, BACKGROUND));
    EXPECT_TRUE(is_uniform(target, c.cell, c.cell, c.cell, 40 - c.cell, BACKGROUND));

    clear_tile(target, 16, 0, c.scale);
    EXPECT_TRUE(is_uniform(target, c.cell, 0, c.cell, c.cell, 0));
    EXPECT_TRUE(is_uniform(target, 0, 0, c.cell, c.cell, BACKGROUND));
    // RGB24 has no alpha, so a cleared cell there is expected to read as opaque black instead of
    // 0.
    auto opaque = filled(Cairo::FORMAT_RGB24, 80, 40);
    clear_tile(opaque, 16, 0, c.scale);
    EXPECT_TRUE(is_uniform(opaque, c.cell, 0, c.cell, c.cell, argb(255, 0, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, TileAtZoom,
                         ::testing::Values(ZoomCase{SCALE_1_1, 32, 32}, ZoomCase{SCALE_1_2, 16, 16},
                                           ZoomCase{SCALE_1_4, 8, 8}, ZoomCase{SCALE_1_8, 4, 4}),
                         [](const auto& info) { return words_name(scale_nick(info.param.scale)); });

// A new ARGB32 surface is all zero. Blending it over the target would leave the background
// visible, so the tile has to replace the pixels, alpha included.
TEST(TileDrawing, TransparentTileReplacesWhatWasThere) {
    auto target = filled(Cairo::FORMAT_ARGB32, 32, 32);
    draw_tile(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 16, 16), target, 0, 0, SCALE_1_1);
    EXPECT_TRUE(is_uniform(target, 0, 0, 32, 32, 0));
}

struct FrameCase {
    Rect selector;
    int tile_size;
    Rect outline;  // pixels: the frame's centre line runs along this rectangle's border
};

class SelectorFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SelectorFrame, IsTwoWhitePixelsOnTheCellBorder) {
    const FrameCase c = GetParam();
    auto target = filled(Cairo::FORMAT_ARGB32, 200, 140);
    draw_selector(Cairo::Context::create(target), c.selector, c.tile_size);
    const Rect& o = c.outline;
    const uint32_t white = argb(255, 255, 255, 255);
    // Left and right edges: the pixel columns on both sides of the border line.
    EXPECT_TRUE(is_uniform(target, o.x - 1, o.y - 1, 2, o.height + 2, white));
    // With the outline {32, 32, 64, 32} the right border lies at x = 96, and the frame covers
    // columns 95 and 96 from row 31 to row 64.
    EXPECT_TRUE(is_uniform(target, o.x + o.width - 1, o.y - 1, 2, o.height + 2, white));
    EXPECT_TRUE(is_uniform(target, o.x - 1, o.y - 1, o.width + 2, 2, white));
    EXPECT_TRUE(is_uniform(target, o.x - 1, o.y + o.height - 1, o.width + 2, 2, white));
    // Inside and outside the frame nothing changes.
    EXPECT_TRUE(is_uniform(target, o.x + 1, o.y + 1, o.width - 2, o.height - 2, BACKGROUND));
    EXPECT_EQ(pixel(target, o.x - 2, o.y + 2), BACKGROUND);
    EXPECT_EQ(pixel(target, o.x + o.width + 1, o.y + 2), BACKGROUND);
}

// A negative width runs left and counts the anchor: x 3 with width -3 covers columns 1 to 3, so
// the outline starts at pixel 32 and is 96 wide.
INSTANTIATE_TEST_SUITE_P(
    Frames, SelectorFrame,
    ::testing::Values(FrameCase{{1, 1, 2, 1}, 32, {32, 32, 64, 32}},
                      FrameCase{{2, 1, 1, 1}, 32, {64, 32, 32, 32}},
                      FrameCase{{2, 1, 2, 2}, 32, {64, 32, 64, 64}},
                      FrameCase{{3, 1, -3, 3}, 32, {32, 32, 96, 96}},  // normalised, anchor in
                      FrameCase{{10, 5, 2, 2}, 8, {80, 40, 16, 16}}),
    // The selector and the tile size: "x3_y1_w_3_h3_tile32" (a negative width is "w_3").
    [](const auto& info) {
        const Rect& r = info.param.selector;
        return words_name("x" + std::to_string(r.x) + " y" + std::to_string(r.y) + " w" +
                          std::to_string(r.width) + " h" + std::to_string(r.height) + " tile" +
                          std::to_string(info.param.tile_size));
    });

TEST(TileDrawing, NoSelectorDrawsNoFrame) {
    auto target = filled(Cairo::FORMAT_ARGB32, 40, 40);
    draw_selector(Cairo::Context::create(target), Rect{}, 32);
    EXPECT_TRUE(is_uniform(target, 0, 0, 40, 40, BACKGROUND));
}

}  // namespace
