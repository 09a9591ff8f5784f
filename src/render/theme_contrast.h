#pragma once

#include <optional>

// Colours of the desktop theme around the map, and how well they stand apart. Channels are 0 to
// 1, not premultiplied; nothing here draws.

struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The relative luminance of a colour of the sRGB space: 0 for black, 1 for white.
double relative_luminance(const Rgb& colour);
// How far two colours stand apart in lightness: 1 for equal luminance, 21 for black on white.
// 3 or more is what large shapes and lines need to be told apart from what lies around them.
double contrast_ratio(const Rgb& a, const Rgb& b);
// `from` moved by `t` (0 to 1) towards `to`.
Rgb mix(const Rgb& from, const Rgb& to, double t);

// Whether a theme whose windows have the background `background` is a dark one.
bool is_dark_background(const Rgb& background);

// What shows around the map canvas where the map does not fill its view, for a theme with the
// window background `background` and the text colour `foreground`. On a light theme none
// (nullopt): the window's own background shows through, light enough to set off the map's
// dark cells. On a dark theme the window's background would merge with them (an empty cell is
// black), so the margins take the background lightened towards the text colour until they
// stand apart from black by a contrast ratio of 3 or more.
std::optional<Rgb> map_margin_colour(const Rgb& background, const Rgb& foreground);
