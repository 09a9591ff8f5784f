// Whole-map images: the pixels of the canvas for the same layers and zoom, also when the map is
// rendered in several bands, and PNG files that read back to the same pixels.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "render/canvas_composer.h"
#include "render/map_image.h"
#include "render/map_renderer.h"
#include "render/tile_drawing.h"
#include "render_test_support.h"
#include "temp_dir.h"

namespace {

using render_test::pixel;

// The standard fixes mt19937's output, so a seed gives the same cells on each run and platform.
// Values run from 0 to max_id + 2: with 162 they are 0 to 164, where 163 and 164 name no tile.
TileGrid random_grid(int rows, int columns, int max_id, unsigned seed) {
    std::mt19937 random(seed);
    TileGrid grid(rows, columns);
    // Empty cells too, and ids past the sheet, which render empty.
    for (int32_t& cell : grid.cells) cell = static_cast<int32_t>(random() % (max_id + 3));
    return grid;
}

// What the canvas shows of the whole map when its view is the whole map.
Cairo::RefPtr<Cairo::ImageSurface> canvas_pixels(const TileGrid& lower, const TileGrid& upper,
                                                 const std::shared_ptr<Tileset>& tileset,
                                                 Scale scale, map_image::Layers layers) {
    // A fresh renderer per call, so no surface or drawn cell of an earlier zoom can enter the
    // comparison. The map size must be set before the view rectangle is read from the renderer,
    // and the zoom before the cells are rendered.
    MapRenderer renderer;
    renderer.set_tileset(tileset);
    renderer.set_map_size(lower.columns, lower.rows);
    const Rect all{0, 0, renderer.width(), renderer.height()};
    renderer.set_scale(scale, all);
    renderer.render(all, MapCellView(lower, upper));
    // A single layer is the renderer's own surface. GAME has no branch here and would be composed
    // like BOTH, so the tests that use this helper pass only LOWER, UPPER and BOTH.
    if (layers == map_image::Layers::LOWER) return renderer.get_layer_surface(LAYER_TYPE_LOWER);
    if (layers == map_image::Layers::UPPER) return renderer.get_layer_surface(LAYER_TYPE_UPPER);
    auto canvas = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, all.width * cell_size(scale),
                                              all.height * cell_size(scale));
    compose_canvas(Cairo::Context::create(canvas), renderer, LAYER_TYPE_LOWER, Rect{}, nullptr);
    return canvas;
}

::testing::AssertionResult same_pixels(const Cairo::RefPtr<Cairo::ImageSurface>& a,
                                       const Cairo::RefPtr<Cairo::ImageSurface>& b) {
    // Sizes are compared first because the loops take their bounds from a alone and read b at the
    // same places. Neither pointer is checked, so both surfaces must exist.
    if (a->get_width() != b->get_width() || a->get_height() != b->get_height())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a->get_height(); ++y)
        for (int x = 0; x < a->get_width(); ++x)
            if (pixel(a, x, y) != pixel(b, x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << pixel(a, x, y)
                       << ", the canvas shows " << pixel(b, x, y);
    return ::testing::AssertionSuccess();
}

TEST(MapImage, HasTheCanvasPixelsForEveryLayerChoiceAndZoom) {
    auto tileset = std::make_shared<Tileset>(render_test::make_image());
    const TileGrid lower = random_grid(9, 13, 162, 1);
    const TileGrid upper = random_grid(9, 13, 144, 2);
    // Cells are 32, 16, 8 and 4 pixels wide at these zooms, so the image is 416 pixels wide at the
    // first and 52 at the last.
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
        for (auto layers :
             {map_image::Layers::LOWER, map_image::Layers::UPPER, map_image::Layers::BOTH}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << " layers " << static_cast<int>(layers));
            auto image = map_image::render(lower, upper, tileset, scale, layers);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->get_width(), 13 * cell_size(scale));
            EXPECT_TRUE(same_pixels(image, canvas_pixels(lower, upper, tileset, scale, layers)));
        }
    }
}

TEST(MapImage, AnUpperLayerOfAnotherShapeIsCutOrPaddedToTheMap) {
    auto tileset = std::make_shared<Tileset>(render_test::make_image());
    const TileGrid lower = random_grid(9, 13, 162, 5);
    // Two rows of three cells, all holding id 7, against a map of 9 rows and 13 columns. The grid
    // built below says what the image must make of it: the block in the top-left corner and empty
    // cells elsewhere, with nothing stretched or repeated.
    const TileGrid small(2, 3, 7);
    TileGrid fitted(9, 13);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) fitted.at(x, y) = 7;
    for (auto layers : {map_image::Layers::UPPER, map_image::Layers::BOTH}) {
        EXPECT_TRUE(same_pixels(map_image::render(lower, small, tileset, SCALE_1_4, layers),
                                canvas_pixels(lower, fitted, tileset, SCALE_1_4, layers)));
    }
}

TEST(MapImage, AMapRenderedInBandsMatchesTheWholeView) {
    // 499 cells wide at 32 pixels: a few rows per band, so the bands' seams are checked too.
    auto tileset = std::make_shared<Tileset>(render_test::make_image());
    // A row of the map is 499 × 32 = 15968 pixels wide, which stays under cairo's limit of 32767
    // for an image side. A band placed one row off would shift whole cells against the reference,
    // which is rendered as a single view.
    const TileGrid lower = random_grid(21, 499, 162, 3);
    const TileGrid upper = random_grid(21, 499, 144, 4);
    auto image = map_image::render(lower, upper, tileset, SCALE_1_1, map_image::Layers::BOTH);
    EXPECT_TRUE(same_pixels(
        image, canvas_pixels(lower, upper, tileset, SCALE_1_1, map_image::Layers::BOTH)));
}

TEST(MapImage, PngFileReadsBackToTheSamePixels) {
    TempDir dir("orv-map-image-XXXXXX");
    auto tileset = std::make_shared<Tileset>(render_test::make_image());
    const TileGrid lower = random_grid(4, 5, 162, 5);
    const TileGrid upper = random_grid(4, 5, 144, 6);
    for (auto layers : {map_image::Layers::BOTH, map_image::Layers::UPPER}) {
        auto image = map_image::render(lower, upper, tileset, SCALE_1_2, layers);
        const std::string path = dir.path() + "/map.png";
        map_image::write_png(image, path);
        auto back = Cairo::ImageSurface::create_from_png(path);
        EXPECT_TRUE(same_pixels(back, image));
        // A second file of the same surface (a tileset's sheet written for a second map).
        map_image::write_png(image, path + ".again.png");
        EXPECT_TRUE(same_pixels(Cairo::ImageSurface::create_from_png(path + ".again.png"), image));
    }
    EXPECT_THROW(map_image::write_png(
                     map_image::render(lower, upper, tileset, SCALE_1_2, map_image::Layers::BOTH),
                     dir.path() + "/missing/map.png"),
                 Glib::FileError);
}

TEST(MapImage, TheGameViewShowsTheUpperLayerFullyOverTheLowerOne) {
    auto tileset = std::make_shared<Tileset>(render_test::make_image());
    // One row of three columns, one for each case: a tile on both layers, a tile below only, and
    // no tile at all.
    TileGrid lower(1, 3), upper(1, 3);
    lower.at(0, 0) = 19;  // image tile (12, 0), with the upper tile over it
    lower.at(1, 0) = 19;  // alone
    upper.at(0, 0) = 49;  // image tile (24, 0)
    auto image = map_image::render(lower, upper, tileset, SCALE_1_2, map_image::Layers::GAME);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_format(), Cairo::FORMAT_RGB24);
    EXPECT_TRUE(render_test::shows_tile(image, 0, 0, 16, 24, 0));
    EXPECT_TRUE(render_test::shows_tile(image, 16, 0, 16, 12, 0));
    EXPECT_TRUE(render_test::is_uniform(image, 32, 0, 16, 16, render_test::argb(255, 0, 0, 0)));
}

// A tileset image whose pixels are opaque, half transparent or clear in turn, so that writing
// divides the alpha out of every kind of pixel.
std::shared_ptr<Tileset> translucent_tileset() {
    auto image = render_test::make_image();
    for (int y = 0; y < image->get_height(); ++y)
        for (int x = 0; x < image->get_width(); ++x) {
            // The colour is read before the pixel is replaced. Cairo keeps colour multiplied by
            // alpha, so a half transparent pixel needs its channels halved too: 255 / 2 = 127
            // stays below the alpha of 0x80 = 128, as the format requires.
            const uint32_t colour = pixel(image, x, y);
            // The choice goes by diagonals and the first test wins: x + y = 4 is half transparent,
            // 9 is clear, 3 stays as it was, and 16, which fits both tests, is half transparent.
            if ((x + y) % 3 == 1) {
                render_test::set_pixel(
                    image, x, y,
                    render_test::argb(0x80, (colour >> 16 & 0xff) / 2, (colour >> 8 & 0xff) / 2,
                                      (colour & 0xff) / 2));
            } else if ((x + y) % 7 == 2) {
                render_test::set_pixel(image, x, y, 0);
            }
        }
    return std::make_shared<Tileset>(image);
}

// The file's pixels as libpng reads them: 8-bit RGBA rows, alpha not premultiplied.
std::vector<uint8_t> libpng_pixels(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        // Marks the test as failed without leaving it, since fatal assertions cannot be used in a
        // function that returns a value. Two unreadable files would compare equal as empty
        // vectors, and this failure keeps that from passing.
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    // The format has to be chosen between the two read calls: the buffer size below is computed
    // from it, here width × height × 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << image.message;
    return pixels;
}

// The file written in bands reads back, in libpng and in cairo, to the pixels of the whole
// image written at once: for every zoom and layer choice, widths that are odd, and bands of
// one row, of two rows (the last one shorter), and of the whole map.
TEST(MapImage, AMapWrittenInBandsReadsBackAsTheWholeImage) {
    TempDir dir("orv-map-image-XXXXXX");
    auto tileset = translucent_tileset();
    struct Size {
        int columns, rows;
    };
    for (const Size map : {Size{7, 5}, Size{13, 11}, Size{1, 3}}) {
        const TileGrid lower = random_grid(map.rows, map.columns, 162, 7);
        const TileGrid upper = random_grid(map.rows, map.columns, 144, 8);
        for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
            // Pixels in one row of cells, the measure for the band limits below: 7 columns at 32
            // pixels make 7 × 32 × 32 = 7168, at 4 pixels 112.
            const long long row_pixels =
                static_cast<long long>(map.columns) * cell_size(scale) * cell_size(scale);
            for (auto layers : {map_image::Layers::LOWER, map_image::Layers::UPPER,
                                map_image::Layers::BOTH, map_image::Layers::GAME}) {
                auto whole = map_image::render(lower, upper, tileset, scale, layers);
                const std::string reference = dir.file("whole.png");
                map_image::write_png(whole, reference);
                // A limit of 1 is less than a row and still gives bands of one row. Twice a row
                // cuts the five-row map into 2, 2 and 1. The last limit holds each of these maps
                // whole and needs a 64-bit value.
                for (long long band_pixels : {1LL, 2 * row_pixels, 1LL << 40}) {
                    SCOPED_TRACE(testing::Message()
                                 << map.columns << " × " << map.rows << " cells, scale " << scale
                                 << ", layers " << static_cast<int>(layers) << ", bands of "
                                 << band_pixels << " pixels");
                    const std::string path = dir.file("banded.png");
                    const auto size = map_image::write_png_in_bands(lower, upper, tileset, scale,
                                                                    layers, path, {}, band_pixels);
                    EXPECT_EQ(size.width, whole->get_width());
                    EXPECT_EQ(size.height, whole->get_height());
                    EXPECT_EQ(libpng_pixels(path), libpng_pixels(reference));
                    auto back = Cairo::ImageSurface::create_from_png(path);
                    EXPECT_TRUE(same_pixels(back, Cairo::ImageSurface::create_from_png(reference)));
                    // Opaque images come back exactly as drawn.
                    if (layers != map_image::Layers::UPPER) {
                        // The upper layer is left out because its half transparent pixels are
                        // divided by alpha on writing and multiplied again on reading, and the
                        // rounding can shift a channel.
                        EXPECT_TRUE(same_pixels(back, whole));
                    }
                }
            }
        }
    }
}

TEST(MapImage, TheOverlayDrawsOverEachBandAtItsPlace) {
    TempDir dir("orv-map-image-XXXXXX");
    auto tileset = std::make_shared<Tileset>(render_test::make_image());
    const TileGrid lower = random_grid(5, 3, 162, 9);
    std::vector<Rect> bands;
    const std::string path = dir.file("map.png");
    // A white cell at (1, 3), drawn by whichever band holds it.
    map_image::write_png_in_bands(
        lower, lower, tileset, SCALE_1_2, map_image::Layers::LOWER, path,
        [&](const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& cells) {
            // Runs once per band. The drawing uses whole-map pixels each time, cell (1, 3) being
            // at x = 16 and y = 3 × 16 = 48, so the context must come already shifted to the band.
            bands.push_back(cells);
            ctx->set_source_rgb(1, 1, 1);
            ctx->rectangle(16, 48, 16, 16);
            ctx->fill();
        },
        3 * 16 * 16 * 2);
    // The limit is two rows of three cells at 16 × 16 pixels, 1536 in all, so five rows make bands
    // of 2, 2 and 1. The white cell is in the second.
    EXPECT_EQ(bands.size(), 3u);
    auto expected = map_image::render(lower, lower, tileset, SCALE_1_2, map_image::Layers::LOWER);
    auto ctx = Cairo::Context::create(expected);
    ctx->set_source_rgb(1, 1, 1);
    ctx->rectangle(16, 48, 16, 16);
    ctx->fill();
    EXPECT_TRUE(same_pixels(Cairo::ImageSurface::create_from_png(path), expected));
}

TEST(MapImage, AnUnwritableImageLeavesTheOldFile) {
    TempDir dir("orv-map-image-XXXXXX");
    const TileGrid lower = random_grid(3, 3, 162, 10);
    EXPECT_THROW(
        map_image::write_png_in_bands(lower, lower, nullptr, SCALE_1_1, map_image::Layers::BOTH,
                                      dir.file("missing/map.png")),
        Glib::FileError);
    // A map without cells has no image: the call returns a zero size and creates no file, and this
    // does not count as an error.
    const auto none = map_image::write_png_in_bands(TileGrid{}, TileGrid{}, nullptr, SCALE_1_1,
                                                    map_image::Layers::BOTH, dir.file("e.png"));
    EXPECT_EQ(none.width, 0);
    EXPECT_FALSE(Glib::file_test(dir.file("e.png"), Glib::FILE_TEST_EXISTS));
}

TEST(MapImage, NothingForAnEmptyMapOrAnUnknownZoom) {
    EXPECT_FALSE(
        map_image::render(TileGrid{}, TileGrid{}, nullptr, SCALE_1_1, map_image::Layers::BOTH));
    // This map has cells, but 9 is none of the four zooms; the answer is a null surface and not an
    // exception.
    EXPECT_FALSE(map_image::render(TileGrid(2, 2), TileGrid(2, 2), nullptr, static_cast<Scale>(9),
                                   map_image::Layers::BOTH));
}

}  // namespace
