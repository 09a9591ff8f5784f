// The events as the event layer draws them: each inside its own cell.
#include "render/event_painter.h"

#include <gtest/gtest.h>

#include "render_test_support.h"
#include "temp_dir.h"

using render_test::pixel;

namespace {

// Both colours are opaque, so the premultiplied pixels of a Cairo ARGB32 surface hold these
// components unchanged and can be compared exactly.
constexpr uint32_t BACKGROUND = render_test::argb(255, 10, 20, 30);
constexpr uint32_t FRAME_COLOUR = render_test::argb(255, 200, 0, 100);

Cairo::RefPtr<Cairo::ImageSurface> canvas(int width, int height) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto ctx = Cairo::Context::create(surface);
    ctx->set_source_rgb(10 / 255.0, 20 / 255.0, 30 / 255.0);
    ctx->paint();
    return surface;
}

// Every pixel outside the cell (x, y) still shows the background.
::testing::AssertionResult only_in_cell(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x,
                                        int y, int size) {
    for (int py = 0; py < surface->get_height(); ++py)
        for (int px = 0; px < surface->get_width(); ++px) {
            // Integer division turns a pixel into its cell: at size 16, pixel (47, 31) lies in
            // cell (2, 1), while pixel (48, 31) is already in cell (3, 1).
            const bool inside = px / size == x && py / size == y;
            if (!inside && pixel(surface, px, py) != BACKGROUND)
                return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") drawn";
        }
    return ::testing::AssertionSuccess();
}

// Puts the character sheets into a temporary directory that the painter gets as its base path.
// TempDir is a base class, so the path exists before the painter member is built. The sheets are
// written later, in the constructor's body, so these tests rely on the painter reading a sheet
// when it draws and not when it is made.
class EventPainterTest : public testing::Test, public TempDir {
  protected:
    EventPainterTest() : TempDir("orv-painter-XXXXXX") {
        // A sheet whose frame (character 5, facing 3, frame 0) is one colour.
        auto sheet =
            Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, charset::WIDTH, charset::HEIGHT);
        auto ctx = Cairo::Context::create(sheet);
        // The rest of the sheet stays transparent, so picking a wrong character, facing or frame
        // would leave the background showing.
        ctx->rectangle(charset::frame_x(5, 0), charset::frame_y(5, 3), charset::FRAME_WIDTH,
                       charset::FRAME_HEIGHT);
        ctx->set_source_rgb(200 / 255.0, 0, 100 / 255.0);
        ctx->fill();
        make_dir("graphics/charsets");
        sheet->write_to_png(file("graphics/charsets/people.png"));
        // This image has the size of a single frame, not of a whole sheet, and serves as the sheet
        // that must be turned down.
        auto small = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 24, 32);
        small->write_to_png(file("graphics/charsets/small.png"));
    }

    // Has to stay above painter, which is initialised from it.
    std::shared_ptr<Tileset> tileset = std::make_shared<Tileset>(render_test::make_image());
    EventPainter painter{path() + "/", tileset};
};

TEST_F(EventPainterTest, ATileGraphicShowsItsUpperSheetTile) {
    MapEvent event = MapEvent::make(1, 2, 1);
    event.pages[0].graphic.kind = EventGraphic::TILE;
    event.pages[0].graphic.tile = 8;
    auto surface = canvas(64, 48);
    painter.draw_event(Cairo::Context::create(surface), event, 16);
    auto tile = tileset->get_tile(8, LAYER_TYPE_UPPER);
    // The event is on cell (2, 1), so at 16 pixels a cell its tile begins at (32, 16). Each pixel
    // has to equal the one in the upper sheet's tile 8.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(surface, 32 + x, 16 + y), pixel(tile, x, y));
    EXPECT_TRUE(only_in_cell(surface, 2, 1, 16));
}

TEST_F(EventPainterTest, ACharacterFrameFitsTheCellStandingOnItsBottomEdge) {
    MapEvent event = MapEvent::make(1, 1, 1);
    EventGraphic& graphic = event.pages[0].graphic;
    graphic.kind = EventGraphic::CHARACTER;
    graphic.sheet = "graphics/charsets/people.png";
    graphic.character = 5;
    graphic.facing = 3;
    graphic.frame = 0;
    for (int size : {32, 16, 8}) {
        auto surface = canvas(3 * size, 3 * size);
        painter.draw_event(Cairo::Context::create(surface), event, size);
        // 24 × 32 scaled to the cell's height: three quarters of its width, centred.
        const int inset = size / 8;
        // Three probes fix the frame's place. At size 32 the inset is 4: (36, 63) is its bottom
        // left pixel, (59, 32) its top right one, and (35, 48) lies just left of it. At size 8 the
        // inset is still a whole pixel.
        EXPECT_EQ(pixel(surface, size + inset, 2 * size - 1), FRAME_COLOUR) << size;
        EXPECT_EQ(pixel(surface, 2 * size - inset - 1, size), FRAME_COLOUR) << size;
        EXPECT_EQ(pixel(surface, size + inset - 1, size + size / 2), BACKGROUND) << size;
        EXPECT_TRUE(only_in_cell(surface, 1, 1, size)) << size;
    }
}

TEST_F(EventPainterTest, WithoutADrawableGraphicAnEventIsAFramedMarker) {
    // The first graphic keeps its default values and names nothing to draw. The other two name a
    // sheet of the wrong size and a path that leads out of the painter's directory.
    std::vector<EventGraphic> graphics(3);
    graphics[1].kind = EventGraphic::CHARACTER;
    graphics[1].sheet = "graphics/charsets/small.png";  // not 288 × 256
    graphics[2].kind = EventGraphic::CHARACTER;
    graphics[2].sheet = "../outside.png";
    for (const EventGraphic& graphic : graphics) {
        MapEvent event = MapEvent::make(1, 0, 1);
        event.pages[0].graphic = graphic;
        auto surface = canvas(32, 64);
        painter.draw_event(Cairo::Context::create(surface), event, 32);
        // Cell (0, 1) begins at y 32, so this probe is two pixels in from its corner, on the white
        // frame. The next one is the cell's centre, where the marker must show too.
        EXPECT_EQ(pixel(surface, 2, 34), render_test::argb(255, 255, 255, 255));
        EXPECT_NE(pixel(surface, 16, 48), BACKGROUND);
        EXPECT_TRUE(only_in_cell(surface, 0, 1, 32));
    }
}

TEST_F(EventPainterTest, StartFlagsAndTheSelectionStayInTheirCell) {
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        auto surface = canvas(64, 64);
        EventPainter::draw_start_flag(Cairo::Context::create(surface), game_file::start_kind(i), 1,
                                      0, 32);
        // Cell (1, 0) begins at x 32, so this looks at the middle of the cell near its top edge,
        // for each kind of start position.
        EXPECT_NE(pixel(surface, 32 + 16, 6), BACKGROUND);
        EXPECT_TRUE(only_in_cell(surface, 1, 0, 32));
    }
    auto surface = canvas(64, 64);
    EventPainter::draw_selected(Cairo::Context::create(surface), 1, 1, 32);
    // One pixel in from the left edge the outline shows, while the cell's centre stays untouched:
    // the selection must not cover the event beneath it.
    EXPECT_NE(pixel(surface, 33, 40), BACKGROUND);
    EXPECT_EQ(pixel(surface, 48, 48), BACKGROUND);
    EXPECT_TRUE(only_in_cell(surface, 1, 1, 32));
}

}  // namespace
