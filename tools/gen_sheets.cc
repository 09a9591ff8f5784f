// Draws the sample project's face sheet (192 x 192: 4 x 4 faces of 48 x 48) and character sheet
// (288 x 256: 4 x 2 characters of 72 x 128, each 3 frames of 24 x 32 for the facings up, right,
// down and left). Faces 0-7 show characters 0-7; faces 8-15 show them again, smiling.
// Usage: gen_sheets FACES.png CHARSET.png
#include <cairomm/cairomm.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/picture_sheets.h"

namespace {

using Context = Cairo::RefPtr<Cairo::Context>;
using namespace picture_sheets;

// Draws two PNG sheets from plain rectangles, ellipses and strokes. main asks face_rect or
// frame_rect where each cell lies and passes that corner, with a row of kLooks, to draw_face or
// draw_walker, which add their offsets to it. There is no clip per cell, so offsets have to
// respect the cell size and the order of drawing matters: later shapes cover earlier ones. Both
// sheets use the same looks, which keeps a character's face and walking figure alike.
struct Colour {
    double r, g, b;
};

Colour rgb(uint32_t hex) {
    // Each byte is scaled to 0..1: 0xf1c7a0 gives about 0.945, 0.780 and 0.627.
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

Colour shade(Colour c, double t) { return {c.r * t, c.g * t, c.b * t}; }

void set(const Context& cr, Colour c) { cr->set_source_rgb(c.r, c.g, c.b); }

void rect(const Context& cr, Colour c, double x, double y, double w, double h) {
    set(cr, c);
    cr->rectangle(x, y, w, h);
    cr->fill();
}

void ellipse(const Context& cr, Colour c, double x, double y, double rx, double ry) {
    set(cr, c);
    // The unit circle is added under the scaled matrix, which makes it an ellipse. Cairo keeps the
    // path apart from the saved state, so it survives restore and is filled afterwards.
    cr->save();
    cr->translate(x, y);
    cr->scale(rx, ry);
    cr->arc(0, 0, 1, 0, 2 * M_PI);
    cr->restore();
    cr->fill();
}

// One look per character: skin, hair, tunic, trousers, and whether the hair is long.
struct Look {
    Colour skin, hair, tunic, legs;
    bool long_hair;
};

// The row number is the character number: row 1 serves character 1 and faces 1 and 9.
const Look kLooks[CHARACTERS] = {
    {rgb(0xf1c7a0), rgb(0x6b3b1c), rgb(0x2f6fb5), rgb(0x4a3a2a), false},
    {rgb(0xf6d5b8), rgb(0xd9a441), rgb(0x3f8f4a), rgb(0x5b4630), true},
    {rgb(0xc98e62), rgb(0x1d1d1d), rgb(0xa8322d), rgb(0x2e2e3a), false},
    {rgb(0xf3cfb0), rgb(0xb0b0b8), rgb(0x6d4a9c), rgb(0x3b3b3b), true},
    {rgb(0x8d5a3b), rgb(0x2a1a10), rgb(0xd08a2c), rgb(0x4b3a26), false},
    {rgb(0xf5d2b5), rgb(0xb8412b), rgb(0x2d8c8c), rgb(0x3a3440), true},
    {rgb(0xe8b890), rgb(0x4d3322), rgb(0x7a7a7a), rgb(0x2f2a24), false},
    {rgb(0xf8dcc4), rgb(0x151530), rgb(0xc7c7d6), rgb(0x44445a), true},
};

// A walking frame of 24 x 32 at (x, y): frame 1 stands, frames 0 and 2 step with either foot.
void draw_walker(const Context& cr, const Look& look, Facing facing, int frame, double x,
                 double y) {
    // Frame 0 gives -1, frame 1 gives 0 and frame 2 gives 1; legs and arms below are shifted by
    // this one value.
    const double step = frame == 1 ? 0 : (frame == 0 ? -1 : 1);
    const Colour outline = shade(look.tunic, 0.5);
    // Feet and legs.
    const bool side = facing == FACING_LEFT || facing == FACING_RIGHT;
    if (side) {
        // Seen from the side the legs swing in opposite directions: frame 0 puts them at x + 7 and
        // x + 14, the standing frame at x + 9 and x + 12.
        rect(cr, look.legs, x + 9 + 2 * step, y + 23, 3, 7);
        rect(cr, shade(look.legs, 0.7), x + 12 - 2 * step, y + 23, 3, 7);
    } else {
        // From the front or back, the lifted leg ends a pixel higher. In frame 0 the left leg
        // covers y + 23 to y + 29 and the right one y + 24 to y + 30; the body drawn next reaches
        // y + 24 and hides the uneven tops.
        rect(cr, look.legs, x + 8, y + 23 + std::max(0.0, step), 3, 7 - std::abs(step));
        rect(cr, look.legs, x + 13, y + 23 + std::max(0.0, -step), 3, 7 - std::abs(step));
    }
    // Body with arms.
    rect(cr, outline, x + 6, y + 14, 12, 10);
    rect(cr, look.tunic, x + 7, y + 15, 10, 8);
    rect(cr, look.skin, x + 5, y + 16 - step, 2, 5);
    rect(cr, look.skin, x + 17, y + 16 + step, 2, 5);
    // Head.
    ellipse(cr, look.skin, x + 12, y + 9, 6, 6);
    const Colour hair = look.hair;
    switch (facing) {
        case FACING_UP:
            // Slightly larger than the head, so no skin shows from behind and no eyes are drawn.
            ellipse(cr, hair, x + 12, y + 8.5, 6.3, 6.3);
            if (look.long_hair) rect(cr, hair, x + 6, y + 9, 12, 6);
            break;
        case FACING_DOWN:
            rect(cr, hair, x + 6, y + 3, 12, 3);
            ellipse(cr, hair, x + 12, y + 4.5, 6, 2.5);
            if (look.long_hair) {
                rect(cr, hair, x + 5.5, y + 5, 2, 9);
                rect(cr, hair, x + 16.5, y + 5, 2, 9);
            }
            rect(cr, rgb(0x222222), x + 9, y + 9, 2, 2);
            rect(cr, rgb(0x222222), x + 13, y + 9, 2, 2);
            break;
        case FACING_LEFT:
        case FACING_RIGHT: {
            const double toward = facing == FACING_RIGHT ? 1 : -1;
            ellipse(cr, hair, x + 12 - 1.5 * toward, y + 6, 5.5, 3.5);
            // A rectangle is placed by its left edge, so the strip at the back of the head starts
            // at x + 4 facing right and at x + 18 facing left.
            rect(cr, hair, x + 12 - 6 * toward - (toward < 0 ? 0 : 2), y + 5, 2.5,
                 look.long_hair ? 10 : 6);
            rect(cr, rgb(0x222222), x + 12 + 3 * toward - 1, y + 9, 2, 2);
            break;
        }
    }
}

// A face of 48 x 48 at (x, y).
void draw_face(const Context& cr, const Look& look, bool smiling, double x, double y) {
    // The opaque background covers the whole cell, including what an earlier face left in it. The
    // shoulders need this: their ellipse reaches y + 61, below the cell, and is hidden when the
    // face underneath is drawn later.
    rect(cr, shade(look.tunic, 0.35), x, y, 48, 48);
    rect(cr, shade(look.tunic, 0.55), x + 2, y + 2, 44, 44);
    // Shoulders, neck, head.
    ellipse(cr, look.tunic, x + 24, y + 50, 20, 11);
    rect(cr, shade(look.skin, 0.85), x + 20, y + 32, 8, 8);
    // Long hair goes down before the head, so it shows at the sides and not over the face.
    if (look.long_hair) rect(cr, look.hair, x + 11, y + 14, 26, 24);
    ellipse(cr, look.skin, x + 24, y + 23, 12, 14);
    ellipse(cr, look.hair, x + 24, y + 12, 13, 6.5);
    rect(cr, look.hair, x + 11, y + 12, 4, 10);
    rect(cr, look.hair, x + 33, y + 12, 4, 10);
    // Eyes, brows, mouth.
    for (double ex : {18.0, 30.0}) {
        rect(cr, rgb(0xffffff), x + ex - 2, y + 21, 5, 4);
        rect(cr, rgb(0x1f2a44), x + ex - 0.5, y + 21.5, 2.5, 3);
        rect(cr, shade(look.hair, 0.8), x + ex - 2.5, y + 18.5, 6, 1.5);
    }
    set(cr, rgb(0x8a3a2a));
    cr->set_line_width(1.5);
    if (smiling) {
        // y grows downwards, so these angles trace the lower part of the circle and the mouth
        // curves up at its ends.
        cr->arc(x + 24, y + 28, 4.5, 0.15 * M_PI, 0.85 * M_PI);
    } else {
        cr->move_to(x + 21, y + 31);
        cr->line_to(x + 27, y + 31);
    }
    cr->stroke();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FACES.png CHARSET.png\n", argv[0]);
        return 1;
    }
    auto faces =
        Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, FACE_SHEET_WIDTH, FACE_SHEET_HEIGHT);
    auto cr = Cairo::Context::create(faces);
    for (int index = 0; index < FACES; ++index) {
        const Rect place = face_rect(index);
        // The second run through the looks smiles: index 9 uses look 1 with smiling set.
        draw_face(cr, kLooks[index % CHARACTERS], index >= CHARACTERS, place.x, place.y);
    }
    faces->write_to_png(argv[1]);

    auto charset = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, CHARSET_WIDTH, CHARSET_HEIGHT);
    cr = Cairo::Context::create(charset);
    for (int character = 0; character < CHARACTERS; ++character) {
        for (int facing = 0; facing < FACINGS; ++facing) {
            for (int frame = 0; frame < FRAMES; ++frame) {
                const Rect place = frame_rect(character, Facing(facing), frame);
                draw_walker(cr, kLooks[character], Facing(facing), frame, place.x, place.y);
            }
        }
    }
    charset->write_to_png(argv[2]);
    return 0;
}
