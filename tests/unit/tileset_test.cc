/*
 * Checks how a tileset image is cut into a lower and an upper sheet of 16-pixel tiles, and how
 * tile ids map to places in the image and in the sheets. The pictures come from make_image(),
 * whose tiles can be told apart by column and row, so a wrong cut shows as the wrong tile. Further
 * tests cover selections, images that are too small, files that cannot be decoded, and the cache
 * that hands out the same tileset while its file is unchanged. The expected outcome of a bad id or
 * file is transparent pixels, not a missing surface.
 */
#include "render/tileset.h"

#include <gtest/gtest.h>

#include <string>

#include "core/enums.h"
#include "render/tileset_cache.h"
#include "render_test_support.h"
#include "temp_dir.h"

using namespace render_test;

namespace {

struct SheetCase {
    LayerType layer;
    int id;
    int image_x;  // pixels of the tile's top-left corner in the image
    int image_y;
};

// The tileset is built once for the whole suite and shared by its cases, which only read from it.
// A case that changed it, for example with clear(), would affect the ones that run later.
class TilesetSheets : public ::testing::TestWithParam<SheetCase> {
  protected:
    static void SetUpTestSuite() { tileset_ = new Tileset(make_image()); }
    static void TearDownTestSuite() { delete tileset_; }
    static Tileset* tileset_;
};
Tileset* TilesetSheets::tileset_ = nullptr;

// Looks the tile up in two ways that must agree: cut out on its own by get_tile(), and in place on
// the layer's sheet. Id 114 sits at column 5, row 18 of the sheet (18 * 6 + 5 + 1) and comes from
// pixel (272, 240) of the image.
TEST_P(TilesetSheets, TileComesFromItsPlaceInTheImage) {
    const SheetCase c = GetParam();
    auto tile = tileset_->get_tile(c.id, c.layer);
    ASSERT_EQ(tile->get_width(), 16);
    ASSERT_EQ(tile->get_height(), 16);
    EXPECT_TRUE(shows_tile(tile, 0, 0, 16, c.image_x / 16, c.image_y / 16));
    // The sheet has the tile at r * 6 + c + 1.
    const Point at = Tileset::get_tile_position(c.id);
    EXPECT_TRUE(shows_tile(tileset_->get_layer_tiles(c.layer), at.x * 16, at.y * 16, 16,
                           c.image_x / 16, c.image_y / 16));
}

// The ids are the first and last of the separate runs in the image, where an offset mistake would
// show. Blocks 1 to 3 give ids 1 to 3, block 4 gives three ids, 4 to 6, and blocks 5 to 16 give
// ids 7 to 18. The plain part from id 19 has 16 rows of 6, so it ends at 19 + 95 = 114.
INSTANTIATE_TEST_SUITE_P(
    Layout, TilesetSheets,
    ::testing::Values(
        // Autotile corners: blocks 1-3, the top row of block 4, blocks 5-16.
        SheetCase{LAYER_TYPE_LOWER, 1, 0, 0}, SheetCase{LAYER_TYPE_LOWER, 2, 48, 0},
        SheetCase{LAYER_TYPE_LOWER, 3, 0, 64}, SheetCase{LAYER_TYPE_LOWER, 4, 48, 64},
        SheetCase{LAYER_TYPE_LOWER, 5, 64, 64}, SheetCase{LAYER_TYPE_LOWER, 6, 80, 64},
        SheetCase{LAYER_TYPE_LOWER, 7, 0, 128}, SheetCase{LAYER_TYPE_LOWER, 10, 48, 192},
        SheetCase{LAYER_TYPE_LOWER, 11, 96, 0}, SheetCase{LAYER_TYPE_LOWER, 18, 144, 192},
        // The two plain parts of the lower sheet.
        SheetCase{LAYER_TYPE_LOWER, 19, 192, 0}, SheetCase{LAYER_TYPE_LOWER, 114, 272, 240},
        SheetCase{LAYER_TYPE_LOWER, 115, 288, 0}, SheetCase{LAYER_TYPE_LOWER, 162, 368, 112},
        // The upper sheet; the event layer shows it too.
        SheetCase{LAYER_TYPE_UPPER, 1, 288, 128}, SheetCase{LAYER_TYPE_UPPER, 48, 368, 240},
        SheetCase{LAYER_TYPE_UPPER, 49, 384, 0}, SheetCase{LAYER_TYPE_UPPER, 144, 464, 240},
        SheetCase{LAYER_TYPE_EVENT, 49, 384, 0}),
    [](const auto& info) {
        // The layer belongs in the name because id 49 appears for both the upper and the event
        // layer, and test names within a suite must be unique.
        return std::string(layer_type_nick(info.param.layer)) + "_" + std::to_string(info.param.id);
    });

// Six tiles of 16 pixels make a width of 96. The lower sheet has 27 rows for its 162 tiles, the
// upper one 24 rows for its 144. The event layer must return the very same surface as the upper
// layer, and a value that is none of the three layers gets a null one.
TEST(Tileset, SheetsHaveTheirSizes) {
    Tileset tileset(make_image());
    EXPECT_EQ(tileset.get_lower_layer_tiles()->get_width(), 96);
    EXPECT_EQ(tileset.get_lower_layer_tiles()->get_height(), 432);
    EXPECT_EQ(tileset.get_upper_layer_tiles()->get_width(), 96);
    EXPECT_EQ(tileset.get_upper_layer_tiles()->get_height(), 384);
    EXPECT_EQ(tileset.get_layer_tiles(LAYER_TYPE_EVENT), tileset.get_upper_layer_tiles());
    EXPECT_EQ(tileset.get_layer_tiles(LAYER_TYPE_LOWER), tileset.get_lower_layer_tiles());
    EXPECT_FALSE(tileset.get_layer_tiles(static_cast<LayerType>(3)));
    EXPECT_EQ(tileset.get_lower_layer_tiles()->get_format(), Cairo::FORMAT_ARGB32);
}

TEST(Tileset, AutotileBlocksRunDownTheLeftColumnThenTheRight) {
    Tileset tileset(make_image());
    const struct {
        int key, x, y;
    } blocks[] = {{1, 0, 0}, {2, 48, 0}, {3, 0, 64}, {8, 48, 192}, {9, 96, 0}, {16, 144, 192}};
    for (const auto& b : blocks) {
        auto block = tileset.get_autotile(b.key);
        ASSERT_TRUE(block) << b.key;
        EXPECT_EQ(block->get_width(), 48);
        EXPECT_EQ(block->get_height(), 64);
        // Compares the last tile of the block, two columns and three rows from its corner. For
        // block 8 at (48, 192) that is image tile (5, 15), so a block cut too short or shifted is
        // noticed.
        EXPECT_TRUE(shows_tile(block, 32, 48, 16, b.x / 16 + 2, b.y / 16 + 3)) << b.key;
    }
    EXPECT_FALSE(tileset.get_autotile(0));
    EXPECT_FALSE(tileset.get_autotile(17));
}

// Ids count from 1, row by row, six to a row, with the column as the first argument: (5, 26) gives
// 26 * 6 + 5 + 1 = 162. Whether an id is valid depends on the layer, as the upper sheet ends at
// 144.
TEST(Tileset, IdsNameSheetPositions) {
    EXPECT_EQ(Tileset::get_tile_id(0, 0), 1);
    EXPECT_EQ(Tileset::get_tile_id(5, 0), 6);
    EXPECT_EQ(Tileset::get_tile_id(0, 1), 7);
    EXPECT_EQ(Tileset::get_tile_id(5, 26), 162);
    EXPECT_EQ(Tileset::get_tile_position(162), (Point{5, 26}));
    EXPECT_TRUE(Tileset::is_valid_tile_id(162, LAYER_TYPE_LOWER));
    EXPECT_FALSE(Tileset::is_valid_tile_id(145, LAYER_TYPE_UPPER));
    EXPECT_FALSE(Tileset::is_valid_tile_id(0, LAYER_TYPE_LOWER));
}

// Width -2 from column 4 covers columns 3 and 4, as the anchor counts. The caller's rectangle is
// rewritten to {3, 2, 2, 2}, and the ids follow row by row, starting at 2 * 6 + 3 + 1 = 16.
TEST(Tileset, BlockIdsNormaliseTheSelectionInPlace) {
    Rect selection{4, 2, -2, 2};
    const TileGrid ids = Tileset::get_tiles_ids(selection);
    EXPECT_EQ(selection, (Rect{3, 2, 2, 2}));
    ASSERT_EQ(ids.rows, 2);
    ASSERT_EQ(ids.columns, 2);
    EXPECT_EQ(ids.cells, (std::vector<int32_t>{16, 17, 22, 23}));
}

// Here width and height are distances from the anchor, not cell counts: width 2 spans three cells,
// or 48 pixels, and an all-zero rectangle is still one cell. Width -2 from column 3 reaches back
// to column 1 and gives the same area.
TEST(Tileset, SelectedAreaCountsTheAnchorCell) {
    EXPECT_EQ(Tileset::get_selected_area(Rect{1, 1, 2, 0}, 16), (Rect{16, 16, 48, 16}));
    EXPECT_EQ(Tileset::get_selected_area(Rect{3, 1, -2, 0}, 16), (Rect{16, 16, 48, 16}));
    EXPECT_EQ(Tileset::get_selected_area(Rect{0, 0, 0, 0}, 32), (Rect{0, 0, 32, 32}));
}

TEST(Tileset, IdsOutsideTheSheetGiveTransparentTiles) {
    Tileset tileset(make_image());
    const struct {
        int id;
        LayerType layer;
    } cases[] = {{0, LAYER_TYPE_LOWER},   {-1, LAYER_TYPE_LOWER},  {-7, LAYER_TYPE_UPPER},
                 {163, LAYER_TYPE_LOWER}, {145, LAYER_TYPE_UPPER}, {100000, LAYER_TYPE_EVENT}};
    for (const auto& c : cases)
        EXPECT_TRUE(is_uniform(tileset.get_tile(c.id, c.layer), 0, 0, 16, 16, 0)) << c.id;
}

// After clear() the sheets are null, yet get_tile() still returns a 16 x 16 transparent tile. The
// generation has to change so that a holder of the old number can tell that the contents are
// different.
TEST(Tileset, ClearLeavesNoSheetsAndOnlyTransparentTiles) {
    Tileset tileset(make_image());
    const uint64_t before = tileset.generation();
    tileset.clear();
    EXPECT_FALSE(tileset.get_lower_layer_tiles());
    EXPECT_FALSE(tileset.get_upper_layer_tiles());
    EXPECT_FALSE(tileset.get_autotile(1));
    EXPECT_NE(tileset.generation(), before);
    EXPECT_TRUE(is_uniform(tileset.get_tile(19, LAYER_TYPE_LOWER), 0, 0, 16, 16, 0));
}

TEST(Tileset, SmallImageLeavesTheMissingPartsTransparent) {
    // 216 x 100 pixels: the autotile area and a tile and a half of the lower tiles' first part.
    Tileset tileset(make_image(216, 100));
    EXPECT_TRUE(shows_tile(tileset.get_tile(1, LAYER_TYPE_LOWER), 0, 0, 16, 0, 0));
    EXPECT_TRUE(shows_tile(tileset.get_tile(19, LAYER_TYPE_LOWER), 0, 0, 16, 12, 0));
    // Id 20 starts at image x = 208, and the image ends at 216, so the left 8 pixel columns have
    // content and the right 8 must stay transparent.
    auto half = tileset.get_tile(20, LAYER_TYPE_LOWER);
    EXPECT_TRUE(is_uniform(half, 1, 1, 7, 15, tile_colour(13, 0)));
    EXPECT_TRUE(is_uniform(half, 8, 0, 8, 16, 0));
    // Image row 112 lies below the image.
    EXPECT_TRUE(is_uniform(tileset.get_tile(19 + 7 * 6, LAYER_TYPE_LOWER), 0, 0, 16, 16, 0));
    EXPECT_TRUE(is_uniform(tileset.get_tile(1, LAYER_TYPE_UPPER), 0, 0, 16, 16, 0));
}

class TilesetFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    std::string write(const std::string& name, const std::string& content) {
        dir_.write(name, content);
        return dir_.file(name);
    }
    // Encodes the test image in memory, so that a test can cut or alter the bytes before writing
    // them to a file. Cairo delivers the data in pieces, and the callback has to report success
    // for the encoding to go on.
    std::string png_bytes() {
        std::string bytes;
        make_image()->write_to_png_stream([&](const unsigned char* data, unsigned int length) {
            bytes.append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        });
        return bytes;
    }
    TempDir dir_{"tileset-test-XXXXXX"};
};

TEST_F(TilesetFile, PngIsReadAndSliced) {
    Tileset tileset(write("town.png", png_bytes()));
    EXPECT_EQ(tileset.load_error(), "");
    EXPECT_TRUE(shows_tile(tileset.get_tile(115, LAYER_TYPE_LOWER), 0, 0, 16, 18, 0));
    EXPECT_TRUE(shows_tile(tileset.get_tile(144, LAYER_TYPE_UPPER), 0, 0, 16, 29, 15));
}

TEST_F(TilesetFile, BadFilesGiveATransparentTilesetAndSayWhy) {
    std::string png = png_bytes();
    // The first 33 bytes of a PNG are the 8-byte signature and the 25-byte header chunk. Width and
    // height are big-endian numbers at offsets 16 and 20, so setting those two bytes changes their
    // highest digits.
    std::string huge = png.substr(0, 33);
    huge[16] = huge[20] = 0x7f;  // 2 billion pixels a side in the header
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", dir_.file("none.png")},
        {"directory", dir_.path()},
        {"empty", write("empty.png", "")},
        {"text", write("text.png", "not a picture at all, just words")},
        {"truncated", write("cut.png", png.substr(0, png.size() / 2))},
        {"header only", write("head.png", png.substr(0, 33))},
        {"huge", write("huge.png", huge + png.substr(33))},
    };
    // A failed load still yields both sheets at full size, transparent throughout, and the reason
    // is found only in load_error().
    for (const auto& c : cases) {
        Tileset tileset(c.path);
        EXPECT_NE(tileset.load_error(), "") << c.what;
        EXPECT_TRUE(tileset.get_lower_layer_tiles()) << c.what;
        EXPECT_TRUE(is_uniform(tileset.get_lower_layer_tiles(), 0, 0, 96, 432, 0)) << c.what;
        EXPECT_TRUE(is_uniform(tileset.get_upper_layer_tiles(), 0, 0, 96, 384, 0)) << c.what;
    }
}

TEST(Tileset, DefaultTilesetIsTransparent) {
    Tileset tileset;
    EXPECT_EQ(tileset.load_error(), "");
    EXPECT_TRUE(is_uniform(tileset.get_lower_layer_tiles(), 0, 0, 96, 432, 0));
}

}  // namespace

TEST(TilesetCache, DecodesAFileOnceWhileItIsUnchanged) {
    TempDir dir;
    const std::string path = dir.file("t.png");
    make_image()->write_to_png(path);
    TilesetCache cache;
    const auto first = cache.get(path);
    EXPECT_TRUE(first->load_error().empty());
    // Compares the returned handles, not the pixels: an unchanged file must give the same tileset
    // object again.
    EXPECT_EQ(cache.get(path), first);

    // Another image in its place is read anew, whatever the clock's resolution.
    auto other = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 240);
    other->write_to_png(path);
    const auto second = cache.get(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.get(path), second);

    // A file that cannot be read is tried again, and an empty name is the transparent tileset.
    const auto missing = cache.get(dir.file("none.png"));
    EXPECT_FALSE(missing->load_error().empty());
    EXPECT_NE(cache.get(dir.file("none.png")), missing);
    EXPECT_TRUE(cache.get("")->load_error().empty());
}
