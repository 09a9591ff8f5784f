// Draws the editor's icon theme: the application icon "orvendel" and the command icons "old_*",
// as PNG files in a hicolor layout. Every picture is drawn on a 16 x 16 design grid and scaled,
// so all sizes share one style: a dark outline around flat fills.
//
// Usage: gen_icons [OUTPUT_DIR]   (default: data/icons/hicolor)
#include <cairomm/cairomm.h>
#include <glib/gstdio.h>
#include <glibmm/miscutils.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Colour channels from 0 to 1, as cairo takes them.
struct Rgb {
    double r, g, b;
};

constexpr Rgb kOutline{0.18, 0.20, 0.21};
constexpr Rgb kWhite{1.0, 1.0, 1.0};
constexpr Rgb kPaper{0.96, 0.93, 0.84};
constexpr Rgb kPale{0.93, 0.93, 0.92};
constexpr Rgb kSilver{0.80, 0.81, 0.79};
constexpr Rgb kGray{0.53, 0.54, 0.52};
constexpr Rgb kBlue{0.45, 0.62, 0.81};
constexpr Rgb kDarkBlue{0.20, 0.40, 0.64};
constexpr Rgb kSky{0.75, 0.86, 0.96};
constexpr Rgb kGreen{0.54, 0.80, 0.26};
constexpr Rgb kDarkGreen{0.31, 0.60, 0.02};
constexpr Rgb kYellow{0.99, 0.87, 0.31};
constexpr Rgb kOrange{0.99, 0.62, 0.20};
constexpr Rgb kRed{0.85, 0.18, 0.16};
constexpr Rgb kPink{0.96, 0.60, 0.62};
constexpr Rgb kBrown{0.84, 0.62, 0.33};
constexpr Rgb kDarkBrown{0.56, 0.35, 0.01};
constexpr Rgb kPurple{0.58, 0.42, 0.66};

constexpr double kPi = 3.14159265358979323846;

// Drawing helpers in design units (16 per icon side).
class Pen {
  public:
    // The parameter hides the member of the same name in the body, but both refer to one context.
    // Scaling it here lets the drawing functions work in units of a 16 by 16 grid at any size.
    Pen(const Cairo::RefPtr<Cairo::Context>& cr, int size) : cr(cr), scale(size / 16.0) {
        cr->scale(scale, scale);
        // One device pixel at small sizes, growing with the icon.
        line = std::max(1.0, std::floor(scale + 0.25)) / scale;
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    }

    // Fills the current path and strokes its outline.
    void shape(Rgb fill, Rgb outline = kOutline) {
        color(fill);
        // Keeps the path alive for the outline; a plain fill would clear it and the stroke would
        // draw nothing.
        cr->fill_preserve();
        stroke(outline);
    }
    // Strokes the current path and clears it. cairo measures the width in the transform active at
    // this moment, so the ellipses below restore the context before stroking, or their outline
    // would be thicker in one direction.
    void stroke(Rgb outline = kOutline, double width_factor = 1.0) {
        color(outline);
        cr->set_line_width(line * width_factor);
        cr->stroke();
    }
    void fill(Rgb c) {
        color(c);
        cr->fill();
    }
    void color(Rgb c, double alpha = 1.0) { cr->set_source_rgba(c.r, c.g, c.b, alpha); }
    // Just sets up a closed path; a call to shape or fill must follow to paint it.
    void polygon(std::initializer_list<std::pair<double, double>> points) {
        bool first = true;
        for (auto [x, y] : points) {
            if (first)
                cr->move_to(x, y);
            else
                cr->line_to(x, y);
            first = false;
        }
        cr->close_path();
    }
    // Draws four quarter arcs from the top right corner onwards; cairo joins each to the next with
    // a straight edge, and close_path adds the left one. r must not exceed half of the shorter
    // side.
    void rounded_rect(double x, double y, double w, double h, double r) {
        cr->begin_new_sub_path();
        cr->arc(x + w - r, y + r, r, -kPi / 2, 0);
        cr->arc(x + w - r, y + h - r, r, 0, kPi / 2);
        cr->arc(x + r, y + h - r, r, kPi / 2, kPi);
        cr->arc(x + r, y + r, r, kPi, 3 * kPi / 2);
        cr->close_path();
    }
    void circle(double x, double y, double r) {
        // Without a new sub-path cairo would draw a line from the current point to the start of
        // the arc.
        cr->begin_new_sub_path();
        cr->arc(x, y, r, 0, 2 * kPi);
    }

    Cairo::RefPtr<Cairo::Context> cr;
    // Device pixels per design unit, for example 1.375 for a 22 pixel icon.
    double scale;
    // Outline width in design units. At 22 pixels it is 1 / 1.375, about 0.73, which is one device
    // pixel; at 48 pixels it is 3 / 3 = 1, which is three.
    double line;
};

// A layer seen at an angle: a flat diamond centred at (8, y).
void layer_sheet(Pen& p, double y, Rgb fill) {
    // A sheet is 14 units wide and 7 high, so one at y 10.5 covers 7 to 14.
    p.polygon({{8, y - 3.5}, {15, y}, {8, y + 3.5}, {1, y}});
    p.shape(fill);
}

// The lower sheet is drawn first because the two overlap between y 7 and 9 and the one at 5.5 must
// lie on top. The coloured sheet marks the layer meant; the other stays pale.
void draw_lower_layer(Pen& p) {
    layer_sheet(p, 10.5, kGreen);
    layer_sheet(p, 5.5, kPale);
}

void draw_upper_layer(Pen& p) {
    layer_sheet(p, 10.5, kPale);
    layer_sheet(p, 5.5, kOrange);
}

void draw_event_layer(Pen& p) {
    layer_sheet(p, 11.5, kPale);
    // The pole stands in the middle of the sheet, and the flag drawn after it covers its upper
    // end.
    p.cr->move_to(7.5, 11.5);
    p.cr->line_to(7.5, 1.5);
    p.stroke(kOutline, 1.5);
    p.polygon({{7.5, 1.5}, {14, 3.75}, {7.5, 6.5}});
    p.shape(kRed);
}

// Zoom 1/n: the frame holds n x n tiles, so smaller zooms show more, smaller cells.
void draw_scale(Pen& p, int n) {
    // The frame keeps its 12 units and the cells shrink: n = 4 gives cells of 3 units, n = 8 cells
    // of 1.5.
    const double x0 = 2, side = 12, cell = side / n;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            p.cr->rectangle(x0 + col * cell, x0 + row * cell, cell, cell);
            // Neighbouring cells differ in row + col by one, so the two greens alternate like a
            // chessboard.
            p.fill((row + col) % 2 ? kDarkGreen : kGreen);
        }
    }
    // Drawn after the cells, which would otherwise cover the inner half of the line.
    p.cr->rectangle(x0, x0, side, side);
    p.stroke();
}

void draw_database(Pen& p) {
    // The body's path runs down the left side, along the lower half of an ellipse and up the right
    // side.
    p.cr->move_to(2.5, 3.5);
    p.cr->line_to(2.5, 12.5);
    p.cr->save();
    p.cr->translate(8, 12.5);
    p.cr->scale(5.5, 2);
    // Going from pi down to 0 passes pi / 2, which points downwards in cairo, so the bottom bulges
    // to y 14.5. The arc starts at (2.5, 12.5), where the line ended.
    p.cr->arc_negative(0, 0, 1, kPi, 0);
    p.cr->restore();
    p.cr->line_to(13.5, 3.5);
    p.cr->close_path();
    p.shape(kBlue);
    // Repeats the bottom curve higher up as the seams between the disks.
    for (double y : {6.5, 9.5}) {
        p.cr->save();
        p.cr->translate(8, y);
        p.cr->scale(5.5, 2);
        p.cr->arc_negative(0, 0, 1, kPi, 0);
        p.cr->restore();
        p.stroke(kDarkBlue);
    }
    // The lid comes last, as its front half lies over the top of the body.
    p.cr->save();
    p.cr->translate(8, 3.5);
    p.cr->scale(5.5, 2);
    p.cr->arc(0, 0, 1, 0, 2 * kPi);
    p.cr->restore();
    p.shape(kSky);
}

void draw_material(Pen& p) {
    // Front, lid and side share their corner points, so no gap opens between the three faces.
    p.polygon({{1.5, 5.5}, {10.5, 5.5}, {10.5, 14.5}, {1.5, 14.5}});
    p.shape(kBrown);
    p.polygon({{1.5, 5.5}, {5.5, 1.5}, {14.5, 1.5}, {10.5, 5.5}});
    p.shape({0.91, 0.76, 0.52});
    p.polygon({{10.5, 5.5}, {14.5, 1.5}, {14.5, 10.5}, {10.5, 14.5}});
    p.shape(kDarkBrown);
    // Packing tape across the lid and front.
    p.cr->move_to(3.5, 5.5);
    p.cr->line_to(7.5, 1.5);
    p.cr->move_to(3.5, 5.5);
    p.cr->line_to(3.5, 9.5);
    p.stroke({0.98, 0.92, 0.78}, 1.5);
}

void draw_music(Pen& p) {
    p.polygon({{5.5, 4.5}, {14, 2}, {14, 4.5}, {5.5, 7}});
    p.shape(kPurple);
    // Two separate lines in one path, so a single stroke draws both stems.
    p.cr->move_to(5.5, 5);
    p.cr->line_to(5.5, 12);
    p.cr->move_to(14, 3);
    p.cr->line_to(14, 10.5);
    p.stroke(kOutline, 1.2);
    for (auto [x, y] : {std::pair{3.8, 12.5}, std::pair{12.3, 11.0}}) {
        p.cr->save();
        p.cr->translate(x, y);
        // A negative angle lifts the right end. Rotating before scaling gives a tilted ellipse;
        // the other order would skew it.
        p.cr->rotate(-0.4);
        p.cr->scale(2.3, 1.7);
        p.circle(0, 0, 1);
        p.cr->restore();
        // Stroked after restore so that the outline of the flattened head has an even width.
        p.shape(kPurple);
    }
}

void draw_playtest(Pen& p) {
    p.circle(8, 8, 6.5);
    p.shape(kDarkGreen);
    p.polygon({{6, 4.5}, {11.5, 8}, {6, 11.5}});
    p.shape(kWhite);
}

void draw_title(Pen& p) {
    p.rounded_rect(1.5, 2.5, 13, 11, 1);
    p.shape(kDarkBlue);
    // A big "T" on the title screen, with a line of subtitle under it.
    p.polygon({{4.5, 4.5},
               {11.5, 4.5},
               {11.5, 6.5},
               {9, 6.5},
               {9, 10.5},
               {7, 10.5},
               {7, 6.5},
               {4.5, 6.5}});
    p.shape(kYellow);
    p.cr->move_to(5.5, 12);
    p.cr->line_to(10.5, 12);
    p.stroke(kSky, 0.8);
}

void draw_create_game_disk(Pen& p) {
    p.circle(8, 8, 6.5);
    p.shape(kSilver);
    // Two glints at radius 4.5, between the hub of 2 and the rim of 6.5: one at the upper left and
    // one at the lower right.
    p.cr->begin_new_sub_path();
    p.cr->arc(8, 8, 4.5, -kPi * 0.9, -kPi * 0.55);
    p.stroke(kWhite, 1.3);
    p.cr->begin_new_sub_path();
    p.cr->arc(8, 8, 4.5, kPi * 0.1, kPi * 0.45);
    p.stroke(kSky, 1.3);
    p.circle(8, 8, 2);
    p.shape(kWhite);
}

void draw_select(Pen& p) {
    p.cr->rectangle(2.5, 2.5, 11, 11);
    p.color(kBlue, 0.25);
    p.cr->fill_preserve();
    p.stroke(kWhite);
    // The white stroke has used up the path, so the rectangle is laid out again. Dark dashes of 2
    // units then go over the white line, which shows through the gaps.
    p.cr->rectangle(2.5, 2.5, 11, 11);
    p.cr->set_dash(std::vector<double>{2.0, 2.0}, 0);
    // Round caps would lengthen each dash at both ends and narrow the gaps.
    p.cr->set_line_cap(Cairo::LINE_CAP_BUTT);
    p.stroke();
    p.cr->unset_dash();
    // Puts back the cap set by the Pen constructor, which later drawing with the same pen expects.
    p.cr->set_line_cap(Cairo::LINE_CAP_ROUND);
}

void draw_zoom(Pen& p) {
    // The handle is a thick dark line with a thinner, shorter brown one on top, which leaves a
    // dark border. It starts at 10, where the lens rim ends on the diagonal: 6.5 + 4.8 x 0.71 is
    // about 9.9.
    p.cr->move_to(10, 10);
    p.cr->line_to(14, 14);
    p.stroke(kOutline, 3.5);
    p.cr->move_to(10.3, 10.3);
    p.cr->line_to(13.6, 13.6);
    p.stroke(kDarkBrown, 1.6);
    p.circle(6.5, 6.5, 4.8);
    p.shape(kSky);
    p.cr->begin_new_sub_path();
    p.cr->arc(6.5, 6.5, 3, kPi, 1.5 * kPi);
    p.stroke(kWhite, 1.2);
}

void draw_pen(Pen& p) {
    // The pencil is laid out flat along the x axis with its tip at -8 and then turned, which puts
    // the tip at about (2.3, 13.7), the lower left. save and restore stay paired because
    // draw_orvendel calls this inside a transform of its own.
    p.cr->save();
    p.cr->translate(8, 8);
    p.cr->rotate(-kPi / 4);
    p.polygon({{-3.5, -2}, {5.5, -2}, {5.5, 2}, {-3.5, 2}});
    p.shape(kYellow);
    p.polygon({{5.5, -2}, {8, -2}, {8, 2}, {5.5, 2}});
    p.shape(kPink);
    p.polygon({{-3.5, -2}, {-8, 0}, {-3.5, 2}});
    p.shape({0.98, 0.85, 0.65});
    // The dark point follows the slope of the wood, whose half-width at x -6.4 is 1.6 / 4.5 x 2,
    // about 0.7.
    p.polygon({{-6.4, -0.7}, {-8, 0}, {-6.4, 0.7}});
    p.shape(kOutline);
    p.cr->restore();
}

void draw_eraser(Pen& p) {
    p.cr->save();
    p.cr->translate(8, 8.5);
    p.cr->rotate(-kPi / 6);
    p.rounded_rect(-6.5, -3, 13, 6, 1);
    p.shape(kBlue);
    // Lies over the left end of the blue body with the same corner radius, so the outlines
    // coincide there.
    p.rounded_rect(-6.5, -3, 5.5, 6, 1);
    p.shape(kPink);
    p.cr->restore();
}

void draw_rectangle(Pen& p) {
    // Edges on half units stay sharp at 16 pixels: a line of width 1 around 2.5 covers exactly the
    // pixel from 2 to 3.
    p.cr->rectangle(2.5, 3.5, 11, 9);
    p.shape(kOrange);
}

void draw_circle(Pen& p) {
    p.circle(8, 8, 6);
    p.shape(kBlue);
}

void draw_fill(Pen& p) {
    // A tipped bucket with paint running from its lip.
    p.cr->save();
    // The bucket is drawn upright around its own origin and tipped 45 degrees to the right by the
    // rotation.
    p.cr->translate(6, 8.5);
    p.cr->rotate(kPi / 4);
    p.polygon({{-4.5, -3.5}, {4.5, -3.5}, {3.5, 5}, {-3.5, 5}});
    p.shape(kSilver);
    // A nested save, so that flattening the circle into the rim does not end the tilt.
    p.cr->save();
    p.cr->translate(0, -3.5);
    p.cr->scale(4.5, 1.5);
    p.circle(0, 0, 1);
    p.cr->restore();
    p.shape(kBlue);
    p.cr->begin_new_sub_path();
    p.cr->arc(0, -3.5, 3.8, kPi, 2 * kPi);
    p.stroke(kGray);
    p.cr->restore();
    p.cr->move_to(10.2, 8.2);
    p.cr->curve_to(12.5, 8.5, 14, 10, 14, 12.3);
    // Closes the drop with a half circle through its lowest point, from (14, 12.3) to (11.8,
    // 12.3); the next curve leads back up to the lip.
    p.cr->arc(12.9, 12.3, 1.1, 0, kPi);
    p.cr->curve_to(11.8, 10.8, 11.2, 10, 10.2, 9.8);
    p.cr->close_path();
    p.shape(kDarkBlue);
}

void draw_map(Pen& p) {
    // Neighbouring panels share an edge and slope in opposite directions, which makes the sheet
    // look folded.
    p.polygon({{1.5, 3.5}, {5.5, 1.5}, {5.5, 12.5}, {1.5, 14.5}});
    p.shape(kPaper);
    p.polygon({{5.5, 1.5}, {10.5, 3.5}, {10.5, 14.5}, {5.5, 12.5}});
    p.shape({0.88, 0.84, 0.72});
    p.polygon({{10.5, 3.5}, {14.5, 1.5}, {14.5, 12.5}, {10.5, 14.5}});
    p.shape(kPaper);
    p.circle(4, 9, 1.6);
    p.fill(kGreen);
    // The marked spot.
    p.cr->move_to(10.5, 6);
    p.cr->line_to(13, 8.5);
    p.cr->move_to(13, 6);
    p.cr->line_to(10.5, 8.5);
    p.stroke(kRed, 1.3);
}

// The project row of the map tree.
void draw_folder(Pen& p) {
    p.polygon({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}});
    p.shape({0.85, 0.68, 0.32});
    // The front covers the back from y 7 down, leaving the tab and a strip above it visible.
    p.polygon({{1.5, 7}, {14.5, 7}, {14.5, 13.5}, {1.5, 13.5}});
    p.shape({0.98, 0.83, 0.45});
}

// The application: a small tile map under a pencil.
void draw_orvendel(Pen& p) {
    p.rounded_rect(1, 1, 14, 14, 2.5);
    p.shape(kDarkGreen);
    const Rgb tiles[3][3] = {
        {kGreen, kGreen, kBlue}, {kGreen, kBrown, kBlue}, {kBrown, kBrown, kGreen}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Three tiles of 3.5 units fill 2.75 to 13.25, the square that is outlined afterwards.
            p.cr->rectangle(2.75 + col * 3.5, 2.75 + row * 3.5, 3.5, 3.5);
            p.fill(tiles[row][col]);
        }
    }
    p.cr->rectangle(2.75, 2.75, 10.5, 10.5);
    p.stroke(kOutline, 0.8);
    // Leaves the pencil out at 16 pixels, where the scale is 1; the next size, 22, has 1.375 and
    // gets it.
    if (p.scale > 1.2) {
        p.cr->save();
        p.cr->translate(9.5, 6.5);
        p.cr->scale(0.7, 0.7);
        // Read from the last call back: the pencil's centre (8, 8) moves to the origin, shrinks to
        // 0.7 and goes to (9.5, 6.5). Its tip ends near (5.5, 10.5).
        p.cr->translate(-8, -8);
        draw_pen(p);
        p.cr->restore();
    }
}

struct Icon {
    // Becomes the file name, with .png added, and is the name under which the theme is asked for
    // the icon.
    const char* name;
    const char* context;  // "actions", "apps" or "places"
    std::function<void(Pen&)> draw;
};

const std::vector<Icon>& icons() {
    // Built on the first call and then shared, so the reference stays valid until the program
    // ends. draw_scale takes a second argument, so lambdas fix n to fit the common signature.
    static const std::vector<Icon> list = {
        {"orvendel", "apps", draw_orvendel},
        {"old_create_game_disk", "actions", draw_create_game_disk},
        {"old_lower_layer", "actions", draw_lower_layer},
        {"old_upper_layer", "actions", draw_upper_layer},
        {"old_event_layer", "actions", draw_event_layer},
        {"old_11_scale", "actions", [](Pen& p) { draw_scale(p, 1); }},
        {"old_12_scale", "actions", [](Pen& p) { draw_scale(p, 2); }},
        {"old_14_scale", "actions", [](Pen& p) { draw_scale(p, 4); }},
        {"old_18_scale", "actions", [](Pen& p) { draw_scale(p, 8); }},
        {"old_database", "actions", draw_database},
        {"old_material", "actions", draw_material},
        {"old_music", "actions", draw_music},
        {"old_playtest", "actions", draw_playtest},
        {"old_title", "actions", draw_title},
        {"old_select", "actions", draw_select},
        {"old_zoom", "actions", draw_zoom},
        {"old_pen", "actions", draw_pen},
        {"old_eraser", "actions", draw_eraser},
        {"old_rectangle", "actions", draw_rectangle},
        {"old_circle", "actions", draw_circle},
        {"old_fill", "actions", draw_fill},
        {"old_map", "actions", draw_map},
        // The map tree's project row asks the theme for this name.
        {"gtk-directory", "places", draw_folder},
    };
    return list;
}

constexpr int kSizes[] = {16, 22, 24, 32, 48};

}  // namespace

int main(int argc, char* argv[]) {
    const std::string out = argc > 1 ? argv[1] : "data/icons/hicolor";
    for (int size : kSizes) {
        for (const Icon& icon : icons()) {
            // Gives for example data/icons/hicolor/24x24/apps for the application icon at size 24.
            const std::string dir = Glib::build_filename(
                out, std::to_string(size) + "x" + std::to_string(size), icon.context);
            // A folder that already exists counts as success, so the tool can run again over its
            // earlier output.
            if (g_mkdir_with_parents(dir.c_str(), 0755) != 0) {
                std::fprintf(stderr, "cannot create %s\n", dir.c_str());
                return 1;
            }
            // A new surface is fully transparent, and what an icon does not paint stays so.
            auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
            // Each picture gets its own context and pen, so no transform, dash or path carries
            // over to the next.
            Pen pen(Cairo::Context::create(surface), size);
            icon.draw(pen);
            surface->write_to_png(Glib::build_filename(dir, std::string(icon.name) + ".png"));
        }
    }
    return 0;
}
