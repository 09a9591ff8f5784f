// The map view under the light theme and under its dark variant.

#include "ui/map_margins.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/theme_contrast.h"
#include "tile_widgets_fixture.h"

using namespace tile_widgets_test;

namespace {

Rgb to_rgb(const Rgba& c) { return Rgb{c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

// A 6 × 4 map of empty (black) lower cells with one upper tile, in a view larger than it: the
// canvas sits centred with margins around it. The dark variant is switched through the
// toolkit's settings, as the desktop does, and switched back afterwards.
class DarkThemeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TileGrid upper(4, 6);
        upper.at(3, 2) = 50;
        widgets.open(TileGrid(4, 6), upper);
    }
    void TearDown() override { set_dark(false); }

    static void set_dark(bool dark) {
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
        settle_on_screen();
    }

    // The scrolled window holding the canvas, as drawn: the margins and the map.
    Cairo::RefPtr<Cairo::ImageSurface> view() { return snapshot(widgets.scroll); }
    // A margin pixel (above the centred map) and a pixel of an empty map cell.
    static Rgba margin(const Cairo::RefPtr<Cairo::ImageSurface>& shot) { return pixel(shot, 5, 5); }
    Rgba map_cell(const Cairo::RefPtr<Cairo::ImageSurface>& shot) {
        const int x = widgets.canvas.get_allocation().get_x() + 16;
        const int y = widgets.canvas.get_allocation().get_y() + 16;
        return pixel(shot, x, y);
    }

    TileWidgets widgets{400, 300};
};

// On the light theme the margins are transparent: the window's background shows, exactly as
// without them; on the dark one they stand apart from the empty cells, following the switch.
TEST_F(DarkThemeTest, MarginsStandApartFromTheMapOnTheDarkVariantOnly) {
    widgets.viewport.override_background_color(Gdk::RGBA("rgba(0,0,0,0.0)"),
                                               Gtk::STATE_FLAG_NORMAL);
    const auto before = view();
    ASSERT_GT(widgets.canvas.get_allocation().get_y(), 10) << "the map leaves no margin";

    MapMargins margins(widgets.viewport);
    auto light = view();
    EXPECT_EQ(margin(light).a, 0);
    ASSERT_EQ(light->get_stride() * light->get_height(),
              before->get_stride() * before->get_height());
    light->flush();
    EXPECT_EQ(std::memcmp(light->get_data(), before->get_data(),
                          light->get_stride() * light->get_height()),
              0)
        << "the light theme's view changed";

    set_dark(true);
    const auto dark = view();
    EXPECT_EQ(margin(dark).a, 255);
    EXPECT_GE(contrast_ratio(to_rgb(margin(dark)), to_rgb(map_cell(dark))), 3.0)
        << margin(dark) << " around " << map_cell(dark);

    set_dark(false);
    EXPECT_EQ(margin(view()).a, 0);
}

// The canvas is exactly the map's size, so its frames and grid lie on the map's own pixels and
// never on the theme's colours: under the dark variant they are drawn pixel for pixel as under
// the light one, and they stand apart from the cells around them.
TEST_F(DarkThemeTest, FramesAndGridAreDrawnAlikeOnBothVariants) {
    widgets.pick(0, 0, 1, 0);
    motion(widgets.canvas, widgets.centre(2), widgets.centre(2));
    const auto draw = [&](LayerType layer) {
        widgets.session.set_layer(layer);
        return snapshot(widgets.canvas);
    };
    const auto light_lower = draw(LAYER_TYPE_LOWER), light_event = draw(LAYER_TYPE_EVENT);
    set_dark(true);
    for (auto [layer, light] :
         {std::pair{LAYER_TYPE_LOWER, light_lower}, {LAYER_TYPE_EVENT, light_event}}) {
        const auto dark = draw(layer);
        dark->flush();
        light->flush();
        EXPECT_EQ(std::memcmp(dark->get_data(), light->get_data(),
                              dark->get_stride() * dark->get_height()),
                  0)
            << layer;
    }
    // The hover frame on cell (2, 2), white on black; the grid over the upper tile of (3, 2).
    const auto lower = draw(LAYER_TYPE_LOWER);
    EXPECT_GE(contrast_ratio(to_rgb(pixel(lower, 64, 80)), to_rgb(pixel(lower, 67, 80))), 3.0);
    const auto event = draw(LAYER_TYPE_EVENT);
    EXPECT_GE(contrast_ratio(to_rgb(pixel(event, 127, 80)), to_rgb(pixel(event, 120, 80))), 3.0);
}

}  // namespace
