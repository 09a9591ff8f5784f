#include "render/theme_contrast.h"

#include <gtest/gtest.h>

namespace {

Rgb hex(unsigned value) {
    return Rgb{(value >> 16 & 0xff) / 255.0, (value >> 8 & 0xff) / 255.0, (value & 0xff) / 255.0};
}

TEST(ThemeContrast, LuminanceAndContrastOfKnownColours) {
    EXPECT_DOUBLE_EQ(relative_luminance(hex(0x000000)), 0.0);
    EXPECT_DOUBLE_EQ(relative_luminance(hex(0xffffff)), 1.0);
    EXPECT_NEAR(contrast_ratio(hex(0x000000), hex(0xffffff)), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(hex(0x777777), hex(0xffffff)), 4.48, 0.01);
    EXPECT_DOUBLE_EQ(contrast_ratio(hex(0x336699), hex(0x336699)), 1.0);
}

// Window background and text colour of a theme; whether it gets margins of its own.
TEST(ThemeContrast, MarginsOnlyForDarkThemesAndAlwaysApartFromBlack) {
    struct Case {
        unsigned background, foreground;
        bool dark;
    } cases[] = {
        {0xf6f5f4, 0x2e3436, false},  // Adwaita
        {0xffffff, 0x000000, false},  // high contrast
        {0x353535, 0xeeeeec, true},   // Adwaita, dark variant
        {0x000000, 0xffffff, true},   // high contrast inverse
        {0x101010, 0x202020, true},   // a dark theme with dim text
        {0x000000, 0x000000, true},   // a broken one: text no lighter than the window
    };
    for (const Case& c : cases) {
        const auto margins = map_margin_colour(hex(c.background), hex(c.foreground));
        EXPECT_EQ(is_dark_background(hex(c.background)), c.dark) << std::hex << c.background;
        ASSERT_EQ(margins.has_value(), c.dark) << std::hex << c.background;
        if (!margins) continue;
        EXPECT_GE(contrast_ratio(*margins, hex(0x000000)), 3.0) << std::hex << c.background;
        EXPECT_GT(relative_luminance(*margins), relative_luminance(hex(c.background)));
    }
}

}  // namespace
