#include "render/theme_contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear_channel(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

constexpr double kLeastContrast = 3.0;

}  // namespace

double relative_luminance(const Rgb& colour) {
    return 0.2126 * linear_channel(colour.r) + 0.7152 * linear_channel(colour.g) +
           0.0722 * linear_channel(colour.b);
}

double contrast_ratio(const Rgb& a, const Rgb& b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb mix(const Rgb& from, const Rgb& to, double t) {
    return Rgb{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
               from.b + (to.b - from.b) * t};
}

bool is_dark_background(const Rgb& background) {
    // Luminance 0.18 is the middle grey of lightness; Adwaita's dark window is 0.036, its light
    // one 0.91.
    return relative_luminance(background) < 0.18;
}

std::optional<Rgb> map_margin_colour(const Rgb& background, const Rgb& foreground) {
    if (!is_dark_background(background)) return std::nullopt;
    // A text colour darker than the background (a broken theme) would never get there: white.
    const Rgb towards =
        relative_luminance(foreground) > relative_luminance(background) ? foreground : Rgb{1, 1, 1};
    const Rgb black{0, 0, 0};
    for (int step = 6; step <= 20; ++step) {
        const Rgb margin = mix(background, towards, step * 0.05);
        if (contrast_ratio(margin, black) >= kLeastContrast) return margin;
    }
    return mix(background, Rgb{1, 1, 1}, 0.5);
}
