// The map canvas, the palette and the dialogs' sheets on a display with a scale factor of 2
// (GDK_SCALE=2): their draw handlers get a context with two device pixels to each widget pixel
// on both axes.

#include <gtest/gtest.h>

#include <cstring>

#include "device_pixels.h"
#include "render/tile_drawing.h"
#include "temp_dir.h"
#include "tile_widgets_fixture.h"
#include "ui/event_graphic_picker.h"
#include "ui/tile_chooser.h"

using namespace tile_widgets_test;

namespace {

constexpr int kFactor = 2;

// An opaque image whose every pixel differs from its neighbours, so that a blend of two pixels
// (a blurred enlargement) never equals either of them.
Cairo::RefPtr<Cairo::ImageSurface> make_patterned_image(int width, int height) {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    image->flush();
    for (int y = 0; y < image->get_height(); ++y)
        for (int x = 0; x < image->get_width(); ++x) {
            const uint32_t r = (x * 67 + y * 11) & 0xff, g = (y * 89 + x * 7) & 0xff,
                           b = ((x ^ y) * 41) & 0xff;
            const uint32_t value = 0xff000000u | r << 16 | g << 8 | b;
            std::memcpy(image->get_data() + y * image->get_stride() + x * 4, &value, 4);
        }
    image->mark_dirty();
    return image;
}

std::shared_ptr<Tileset> make_patterned_tileset() {
    return std::make_shared<Tileset>(make_patterned_image(480, 256));
}

// What `area`'s draw handler puts on a transparent image of `width` × `height` widget pixels
// with `factor` device pixels to each (for areas not shown on screen).
Cairo::RefPtr<Cairo::ImageSurface> draw_at(Gtk::DrawingArea& area, int width, int height,
                                           int factor) {
    auto image = device_pixels::scaled_image(width, height, factor);
    gboolean handled = FALSE;
    g_signal_emit_by_name(area.gobj(), "draw", Cairo::Context::create(image)->cobj(), &handled);
    return image;
}

// What the widget's draw handler puts on a transparent image of the widget's size with
// `factor` device pixels to each widget pixel.
Cairo::RefPtr<Cairo::ImageSurface> snapshot_at(Gtk::Widget& widget, int factor) {
    settle(widget);
    auto image = device_pixels::scaled_image(widget.get_allocated_width(),
                                             widget.get_allocated_height(), factor);
    gtk_widget_draw(widget.gobj(), Cairo::Context::create(image)->cobj());
    return image;
}

// Whether the `size` × `size` device pixels at (x, y) of `image` show the 16-pixel tile at
// sheet pixel (sheet_x, sheet_y) of `sheet`, each of its pixels a block of device pixels; the
// `border` device pixels along the cell's edges (where a frame lies) are not looked at.
::testing::AssertionResult shows_source_tile(const Cairo::RefPtr<Cairo::ImageSurface>& image, int x,
                                             int y, int size,
                                             const Cairo::RefPtr<Cairo::ImageSurface>& sheet,
                                             int sheet_x, int sheet_y, int border = 0) {
    const int block = size / Tileset::TILE_SIZE;
    for (int dy = border; dy < size - border; ++dy)
        for (int dx = border; dx < size - border; ++dx) {
            const uint32_t want =
                device_pixels::raw_pixel(sheet, sheet_x + dx / block, sheet_y + dy / block);
            const uint32_t got = device_pixels::raw_pixel(image, x + dx, y + dy);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "device pixel (" << x + dx << ", " << y + dy << ") is "
                       << device_pixels::hex(got) << ", the tile's pixel is "
                       << device_pixels::hex(want);
        }
    return ::testing::AssertionSuccess();
}

// A 6 × 4 map seen from the upper layer, whose cells hold upper tiles 1 to 24 (all opaque), so
// that every map pixel is a tile's pixel; the Pen, pressed on cell (2, 1), holds its stamp
// (palette tile 66) there inside the white hover frame.
class DeviceScaleTest : public ::testing::Test {
  protected:
    void SetUp() override { widgets.tileset = make_patterned_tileset(); }

    void open(Scale scale) {
        widgets.open(TileGrid(4, 6), numbered_grid(4, 6, 144), LAYER_TYPE_UPPER, scale);
        widgets.pick(5, 10, 5, 10);
        motion(widgets.canvas, widgets.centre(2), widgets.centre(1));
        press(widgets.canvas, widgets.centre(2), widgets.centre(1));
    }

    Cairo::RefPtr<Cairo::ImageSurface> upper_sheet() const {
        return widgets.tileset->get_layer_tiles(LAYER_TYPE_UPPER);
    }

    TileWidgets widgets;
};

// Every canvas pixel of scale 1 is a block of device pixels of its exact value at every zoom:
// the tiles are not blurred, the hover frame stays as wide as at scale 1 on whole device
// pixels. At 32 and 16 pixels per cell each device pixel shows its tile's own pixel.
TEST_F(DeviceScaleTest, CanvasTilesAndFramesAreBlocksOfDevicePixels) {
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4, SCALE_1_8}) {
        open(scale);
        MapDrawingArea& canvas = widgets.canvas;
        ASSERT_EQ(canvas.get_tile_selector(), (Rect{2, 1, 1, 1})) << scale;
        const int size = canvas.get_tile_size();
        const auto at_1 = snapshot_at(canvas, 1);
        const auto at_2 = snapshot_at(canvas, kFactor);
        EXPECT_TRUE(device_pixels::is_enlarged_copy(at_1, at_2, kFactor, 6 * size, 4 * size))
            << scale;
        if (size < Tileset::TILE_SIZE) continue;
        const int device_cell = size * kFactor;
        // Cell (4, 2) holds upper tile 17: sheet cell (4, 2). The stamp is tile 66: (5, 10).
        EXPECT_TRUE(shows_source_tile(at_2, 4 * device_cell, 2 * device_cell, device_cell,
                                      upper_sheet(), 4 * 16, 2 * 16))
            << scale;
        // Inside the hover frame (one canvas pixel of it lies inside the cell on each side).
        EXPECT_TRUE(shows_source_tile(at_2, 2 * device_cell, device_cell, device_cell,
                                      upper_sheet(), 5 * 16, 10 * 16, kFactor))
            << scale;
    }
}

TEST_F(DeviceScaleTest, PaletteTilesAndSelectionAreBlocksOfDevicePixels) {
    open(SCALE_1_1);
    widgets.pick(1, 2, 3, 3);
    TilePaletteDrawingArea& palette = widgets.palette;
    const auto at_1 = snapshot_at(palette, 1);
    const auto at_2 = snapshot_at(palette, kFactor);
    EXPECT_TRUE(device_pixels::is_enlarged_copy(at_1, at_2, kFactor, 192, 768));
    // The frame: two canvas pixels on the border of x 32, four device pixels, pure white.
    for (int x = 62; x < 66; ++x)
        EXPECT_EQ(device_pixels::raw_pixel(at_2, x, 2 * 64 + 20), 0xffffffffu) << x;
    EXPECT_NE(device_pixels::raw_pixel(at_2, 61, 2 * 64 + 20), 0xffffffffu);
    EXPECT_NE(device_pixels::raw_pixel(at_2, 66, 2 * 64 + 20), 0xffffffffu);
    // Sheet cell (0, 12), outside the selection: 64 device pixels of 4 × 4 blocks.
    EXPECT_TRUE(shows_source_tile(at_2, 0, 12 * 64, 64, upper_sheet(), 0, 12 * 16));
}

// The sheets of the dialogs: the tile chooser's popover and the Event dialog's character sheet.
TEST(DialogSheetsAtScaleFactor2, AreBlocksOfDevicePixels) {
    TileChooser chooser(make_patterned_tileset(), LAYER_TYPE_LOWER, 8);
    auto* scroller = dynamic_cast<Gtk::Bin*>(chooser.get_popover()->get_child());
    auto* viewport = scroller ? dynamic_cast<Gtk::Bin*>(scroller->get_child()) : nullptr;
    auto* sheet = viewport ? dynamic_cast<Gtk::DrawingArea*>(viewport->get_child()) : nullptr;
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(device_pixels::is_enlarged_copy(
        draw_at(*sheet, 96, 432, 1), draw_at(*sheet, 96, 432, kFactor), kFactor, 96, 432));

    TempDir project("orv-device-scale-XXXXXX");
    project.make_dir("graphics/charsets");
    make_patterned_image(charset::WIDTH, charset::HEIGHT)
        ->write_to_png(project.file("graphics/charsets/people.png"));
    EventDialogSources sources;
    sources.tileset = std::make_shared<Tileset>();
    sources.project_path = project.path() + "/";
    sources.charsets = {"graphics/charsets/people.png"};
    EventGraphic graphic;
    graphic.kind = EventGraphic::CHARACTER;
    graphic.sheet = "graphics/charsets/people.png";
    EventGraphicPicker picker(graphic, sources);
    Gtk::DrawingArea& preview = picker.preview();
    EXPECT_TRUE(
        device_pixels::is_enlarged_copy(draw_at(preview, charset::WIDTH, charset::HEIGHT, 1),
                                        draw_at(preview, charset::WIDTH, charset::HEIGHT, kFactor),
                                        kFactor, charset::WIDTH, charset::HEIGHT));
}

}  // namespace
