#include "render/canvas_composer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "device_pixels.h"
#include "render/tile_drawing.h"
#include "render_test_support.h"

using namespace render_test;

namespace {

constexpr uint32_t WHITE = argb(255, 255, 255, 255);
constexpr uint32_t LOWER = tile_colour(12, 0);  // lower id 19
constexpr uint32_t UPPER = tile_colour(24, 0);  // upper id 49
constexpr uint32_t PAINT = tile_colour(12, 1);  // lower id 25 and the painting made of it

// Channels within one step of `want`: blending at 50 % or 70 % rounds either way.
::testing::AssertionResult near(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (got >> shift) & 0xff, b = (want >> shift) & 0xff;
        if (std::abs(a - b) > 1)
            return ::testing::AssertionFailure()
                   << std::hex << got << " is not within one step of " << want;
    }
    return ::testing::AssertionSuccess();
}

constexpr uint32_t half_dark(uint32_t c) {
    return argb(255, ((c >> 16) & 0xff) / 2, ((c >> 8) & 0xff) / 2, (c & 0xff) / 2);
}
constexpr uint32_t grid_dark(uint32_t c) {  // black at alpha 0.7 over c
    return argb(255, ((c >> 16) & 0xff) * 3 / 10, ((c >> 8) & 0xff) * 3 / 10, (c & 0xff) * 3 / 10);
}
constexpr uint32_t mix_half(uint32_t over, uint32_t under) {
    auto ch = [](uint32_t a, uint32_t b, int s) {
        return (((a >> s) & 0xff) + ((b >> s) & 0xff)) / 2;
    };
    return argb(255, ch(over, under, 16), ch(over, under, 8), ch(over, under, 0));
}

// A 6 x 4 map shown at 16 pixels per cell: lower tile 19 everywhere, upper tile 49 in the
// left half (columns 0-2), empty in the right half.
class CanvasTest : public ::testing::Test {
  protected:
    static constexpr int W = 6, H = 4, S = 16;
    void SetUp() override {
        tileset_ = std::make_shared<Tileset>(make_image());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < 3; ++x) upper_.at(x, y) = 49;
        renderer_.set_tileset(tileset_);
        renderer_.set_map_size(W, H);
        show(Rect{0, 0, W, H});
    }
    void show(const Rect& visible) {
        renderer_.set_scale(SCALE_1_2, visible);
        renderer_.render(visible, MapCellView(lower_, upper_));
    }
    // The canvas is two cells larger than the map each way, to show what lands outside it.
    Cairo::RefPtr<Cairo::ImageSurface> compose(LayerType layer, const Rect& hover = Rect{},
                                               const Painting* painting = nullptr) {
        auto canvas = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, (W + 2) * S, (H + 2) * S);
        auto ctx = Cairo::Context::create(canvas);
        ctx->set_source_rgb(0.2, 0.4, 0.6);  // leftovers of an earlier frame
        ctx->paint();
        composed_ = compose_canvas(ctx, renderer_, layer, hover, painting);
        return canvas;
    }
    // A pixel inside cell (x, y), away from the tile's marked corner and the frame.
    static int in(int cell) { return cell * S + 7; }
    std::shared_ptr<Tileset> tileset_;
    TileGrid lower_{H, W, 19}, upper_{H, W};
    MapRenderer renderer_;
    bool composed_ = false;
};

TEST_F(CanvasTest, LowerLayerShowsTheUpperLayerAtHalfOpacity) {
    auto canvas = compose(LAYER_TYPE_LOWER);
    EXPECT_TRUE(composed_);
    EXPECT_EQ(pixel(canvas, in(4), in(1)), LOWER);
    EXPECT_TRUE(near(pixel(canvas, in(1), in(1)), mix_half(UPPER, LOWER)));
    EXPECT_EQ(pixel(canvas, in(7), in(1)), 0u) << "the canvas outside the map is cleared";
}

TEST_F(CanvasTest, UpperLayerShowsTheLowerLayerDarkened) {
    auto canvas = compose(LAYER_TYPE_UPPER);
    EXPECT_TRUE(near(pixel(canvas, in(4), in(2)), half_dark(LOWER)));
    EXPECT_EQ(pixel(canvas, in(1), in(2)), UPPER);
}

TEST_F(CanvasTest, EventLayerShowsBothLayersWithAGrid) {
    auto canvas = compose(LAYER_TYPE_EVENT, Rect{1, 1, 1, 1});
    EXPECT_EQ(pixel(canvas, in(1), in(1)), UPPER) << "no hover frame";
    EXPECT_EQ(pixel(canvas, in(4), in(1)), LOWER);
    // Lines on pixel column and row 15, 31, ...: the last pixels of each cell.
    for (int k = 1; k <= W; ++k)
        EXPECT_TRUE(near(pixel(canvas, k * S - 1, in(1)), grid_dark(k <= 3 ? UPPER : LOWER))) << k;
    for (int k = 1; k <= H; ++k)
        EXPECT_TRUE(near(pixel(canvas, in(4), k * S - 1), grid_dark(LOWER))) << k;
    EXPECT_TRUE(near(pixel(canvas, 4 * S - 1, 2 * S - 1), grid_dark(LOWER)))
        << "crossings darken once";
    EXPECT_EQ(pixel(canvas, 4 * S, in(1)), LOWER);
    EXPECT_EQ(pixel(canvas, in(4), 2 * S), LOWER);
    // Vertical lines reach from the canvas top to the map's bottom, not further.
    EXPECT_EQ(pixel(canvas, 4 * S - 1, H * S), 0u);
}

TEST_F(CanvasTest, HoverFrameOutlinesTheHoverCells) {
    for (LayerType layer : {LAYER_TYPE_LOWER, LAYER_TYPE_UPPER}) {
        auto canvas = compose(layer, Rect{3, 1, 2, 2});
        EXPECT_TRUE(is_uniform(canvas, 3 * S - 1, S - 1, 2, 2 * S + 2, WHITE)) << layer;
        EXPECT_TRUE(is_uniform(canvas, 5 * S - 1, S - 1, 2, 2 * S + 2, WHITE)) << layer;
        EXPECT_TRUE(is_uniform(canvas, 3 * S - 1, 3 * S - 1, 2 * S + 2, 2, WHITE)) << layer;
        EXPECT_NE(pixel(canvas, 3 * S + 1, 2 * S), WHITE) << layer;
    }
}

TEST_F(CanvasTest, PendingPaintingShowsAtTheHoverCell) {
    const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{0, 4, 1, 1}, SCALE_1_2);
    auto lower = compose(LAYER_TYPE_LOWER, Rect{4, 2, 1, 1}, &p);
    EXPECT_EQ(pixel(lower, in(4), in(2)), PAINT);
    EXPECT_EQ(pixel(lower, in(4), in(1)), LOWER);
    // Under the upper layer's tiles the painting shows at half strength, like the layer below.
    auto under = compose(LAYER_TYPE_LOWER, Rect{1, 2, 1, 1}, &p);
    EXPECT_TRUE(near(pixel(under, in(1), in(2)), mix_half(UPPER, PAINT)));

    // On the upper layer it lies on the upper layer's pixels.
    auto upper = compose(LAYER_TYPE_UPPER, Rect{1, 2, 1, 1}, &p);
    EXPECT_EQ(pixel(upper, in(1), in(2)), PAINT);
    EXPECT_EQ(pixel(upper, in(0), in(2)), UPPER);
    EXPECT_TRUE(near(pixel(upper, in(4), in(2)), half_dark(LOWER)));

    auto event = compose(LAYER_TYPE_EVENT, Rect{4, 2, 1, 1}, &p);
    EXPECT_EQ(pixel(event, in(4), in(2)), LOWER) << "the event layer shows no painting";
}

TEST_F(CanvasTest, PaintingNeverReachesPastTheMap) {
    const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{0, 4, 3, 3}, SCALE_1_2);
    for (LayerType layer : {LAYER_TYPE_LOWER, LAYER_TYPE_UPPER}) {
        auto canvas = compose(layer, Rect{5, 3, 3, 3}, &p);
        EXPECT_EQ(pixel(canvas, in(5), in(3)), PAINT) << layer;
        // Right of and below the map only the hover frame's lines (x 79-80 and 127, y 47-48
        // and 95) and, on the upper layer, the darkening.
        const uint32_t empty = layer == LAYER_TYPE_UPPER ? argb(128, 0, 0, 0) : 0;
        EXPECT_TRUE(is_uniform(canvas, W * S, 3 * S + 1, 2 * S - 1, 3 * S - 2, empty)) << layer;
        EXPECT_TRUE(is_uniform(canvas, 5 * S + 1, H * S, S - 1, 2 * S - 1, empty)) << layer;
    }
}

TEST_F(CanvasTest, ScrolledViewPlacesTheSurfacesAtTheirCells) {
    show(Rect{2, 1, 3, 2});
    const Painting p = make_painting(*tileset_, LAYER_TYPE_UPPER, Rect{0, 8, 1, 1}, SCALE_1_2);
    auto canvas = compose(LAYER_TYPE_UPPER, Rect{3, 2, 1, 1}, &p);
    EXPECT_EQ(pixel(canvas, in(2), in(1)), UPPER);
    EXPECT_EQ(pixel(canvas, in(3), in(2)), UPPER) << "upper id 49 painted on an empty cell";
    EXPECT_TRUE(near(pixel(canvas, in(4), in(1)), half_dark(LOWER)));
    // Outside the visible cells: only the darkening of an empty canvas.
    EXPECT_TRUE(near(pixel(canvas, in(0), in(0)), argb(128, 0, 0, 0)));
    EXPECT_TRUE(near(pixel(canvas, in(5), in(3)), argb(128, 0, 0, 0)));

    auto lower = compose(LAYER_TYPE_LOWER);
    EXPECT_EQ(pixel(lower, in(0), in(0)), 0u);
    EXPECT_EQ(pixel(lower, in(4), in(2)), LOWER);
}

TEST_F(CanvasTest, RefusesUnknownLayersAndMissingSurfaces) {
    auto canvas = compose(static_cast<LayerType>(3));
    EXPECT_FALSE(composed_);
    EXPECT_EQ(pixel(canvas, 0, 0), argb(255, 51, 102, 153)) << "nothing drawn";
    renderer_.clear_surfaces();
    compose(LAYER_TYPE_LOWER);
    EXPECT_FALSE(composed_);
}

TEST_F(CanvasTest, OnlyTheExposedAreaIsTouched) {
    auto canvas = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, W * S, H * S);
    auto ctx = Cairo::Context::create(canvas);
    ctx->set_source_rgb(0.2, 0.4, 0.6);
    ctx->paint();
    ctx->rectangle(S, S, S, S);
    ctx->clip();
    EXPECT_TRUE(compose_canvas(ctx, renderer_, LAYER_TYPE_EVENT, Rect{}, nullptr));
    EXPECT_EQ(pixel(canvas, in(1), in(1)), UPPER);
    EXPECT_EQ(pixel(canvas, in(3), in(1)), argb(255, 51, 102, 153));
    EXPECT_EQ(pixel(canvas, S - 1, in(1)), argb(255, 51, 102, 153));
}

// On a display with a scale factor of 2 every pixel the canvas shows at 1 is a block of 2 × 2
// device pixels of its exact value: no tile blurred, no frame or line thinner, fainter or
// spread over a blend of pixels.
TEST_F(CanvasTest, AtScaleFactor2EachPixelIsABlockOfDevicePixels) {
    const Painting p = make_painting(*tileset_, LAYER_TYPE_LOWER, Rect{0, 4, 2, 1}, SCALE_1_2);
    const auto draw = [&](const Cairo::RefPtr<Cairo::ImageSurface>& canvas, LayerType layer) {
        auto ctx = Cairo::Context::create(canvas);
        ASSERT_TRUE(compose_canvas(ctx, renderer_, layer, Rect{2, 1, 2, 1}, &p));
        draw_selection_frame(ctx, Rect{3, 2, -2, 2}, S);
        draw_cursor_frame(ctx, Point{4, 3}, S);
    };
    for (LayerType layer : {LAYER_TYPE_LOWER, LAYER_TYPE_UPPER, LAYER_TYPE_EVENT}) {
        auto at_1 = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, (W + 2) * S, (H + 2) * S);
        auto at_2 = device_pixels::scaled_image((W + 2) * S, (H + 2) * S, 2);
        draw(at_1, layer);
        draw(at_2, layer);
        EXPECT_TRUE(device_pixels::is_enlarged_copy(at_1, at_2, 2, (W + 2) * S, (H + 2) * S))
            << layer;
    }
}

TEST(Palette, AtScaleFactor2EachPixelIsABlockOfDevicePixels) {
    Tileset tileset(make_image());
    auto at_1 = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 192, 864);
    auto at_2 = device_pixels::scaled_image(192, 864, 2);
    for (const auto& canvas : {at_1, at_2})
        draw_palette(Cairo::Context::create(canvas), tileset.get_lower_layer_tiles(),
                     Rect{2, 4, -2, 3});
    EXPECT_TRUE(device_pixels::is_enlarged_copy(at_1, at_2, 2, 192, 864));
}

TEST(Palette, ShowsTheSheetAtDoubleSizeWithTheSelection) {
    Tileset tileset(make_image());
    auto canvas = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 192, 864);
    ASSERT_TRUE(draw_palette(Cairo::Context::create(canvas), tileset.get_lower_layer_tiles(),
                             Rect{2, 4, -2, 1}));
    // Sheet cell (4, 1) is image tile (6, 0); cell (5, 26) image tile (23, 7).
    EXPECT_TRUE(shows_tile(canvas, 128, 32, 32, 6, 0));
    EXPECT_TRUE(shows_tile(canvas, 160, 832, 32, 23, 7));
    // (2, 4, -2, 1) is cells 1 ... 2 of row 4: the frame runs along x 32 and 96, y 128 and 160.
    EXPECT_TRUE(is_uniform(canvas, 31, 127, 2, 34, WHITE));
    EXPECT_TRUE(is_uniform(canvas, 95, 127, 2, 34, WHITE));
    EXPECT_TRUE(is_uniform(canvas, 31, 127, 66, 2, WHITE));
    EXPECT_NE(pixel(canvas, 29, 140), WHITE);

    EXPECT_FALSE(draw_palette(Cairo::Context::create(canvas), {}, Rect{}));
}

}  // namespace
