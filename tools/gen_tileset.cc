// Draws the sample project's tileset image (480 x 256 pixels, 16-pixel tiles).
// Usage: gen_tileset OUTPUT.png
#include <cairomm/cairomm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>

#include "sample_tiles.h"

namespace {

using Context = Cairo::RefPtr<Cairo::Context>;

// Paints a tileset sheet in code, tile by tile. Small helpers draw grounds and shapes in a local
// 16 x 16 square; lower_tile and upper_tile map a tile id to a painter built from them, and
// terrain_art does the same for the joining terrains. main lays out the sheet: draw_terrain_block
// fills the left part and draw_region the rest, repeating drawn tiles in other tints where ids
// have no painter. The callers translate and clip, so painters need not know where their tile
// lies. Randomness comes from hash with fixed seeds, so a run can be repeated exactly.
struct Colour {
    double r, g, b;
};

Colour rgb(uint32_t hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

Colour mix(Colour a, Colour b, double t) {
    // t = 0 gives a and t = 1 gives b. The helpers below use it with black or white to get shadows
    // and highlights from one base colour, so a new tile needs just its main colour.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void set(const Context& cr, Colour c, double alpha = 1.0) {
    cr->set_source_rgba(c.r, c.g, c.b, alpha);
}

// Deterministic noise so that regenerating gives the same image.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps around by definition, so the result is the same on each platform.
    // Changing a constant here, or a seed passed in, changes the pictures that depend on it.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void fill(const Context& cr, Colour c) {
    set(cr, c);
    // The square starts at the origin because the caller has already moved the origin to the
    // tile's corner. The same holds for the other tile helpers that use plain 0 to 16 coordinates.
    cr->rectangle(0, 0, 16, 16);
    cr->fill();
}

void rect(const Context& cr, Colour c, double x, double y, double w, double h, double a = 1) {
    set(cr, c, a);
    cr->rectangle(x, y, w, h);
    cr->fill();
}

void disc(const Context& cr, Colour c, double x, double y, double radius, double a = 1) {
    set(cr, c, a);
    cr->arc(x, y, radius, 0, 2 * M_PI);
    cr->fill();
}

// Scatters single pixels of two shades over the tile.
void speckle(const Context& cr, Colour dark, Colour light, int per_mille, uint32_t seed) {
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The value is used twice: its size decides whether the pixel is painted, its lowest
            // bit which shade it gets. With per_mille 180, values 0 to 179 paint, about 46 of the
            // 256 pixels; 1000 or more would paint them all.
            uint32_t h = hash(x, y, seed) % 1000;
            if (h < static_cast<uint32_t>(per_mille)) rect(cr, (h & 1) ? dark : light, x, y, 1, 1);
        }
    }
}

// A ground of one colour with single pixels of two shades over it.
void speckled(const Context& cr, Colour base, Colour dark, Colour light, int per_mille,
              uint32_t seed) {
    fill(cr, base);
    speckle(cr, dark, light, per_mille, seed);
}

void grass(const Context& cr, Colour base, uint32_t seed) {
    fill(cr, base);
    speckle(cr, mix(base, rgb(0x1e3d12), 0.45), mix(base, rgb(0xd8f0a0), 0.35), 180, seed);
    for (int i = 0; i < 5; ++i) {
        uint32_t h = hash(i, 7, seed);
        // x stays within 0 to 14 and y within 0 to 13, so a blade of 1 x 2 pixels does not cross
        // the tile's edge. The higher bits serve for y so that it does not simply follow x.
        int x = h % 15, y = (h >> 8) % 14;
        rect(cr, mix(base, rgb(0x1e3d12), 0.5), x, y, 1, 2);
    }
}

void water(const Context& cr, Colour base, uint32_t seed) {
    fill(cr, base);
    Colour crest = mix(base, rgb(0xffffff), 0.45);
    for (int i = 0; i < 4; ++i) {
        uint32_t h = hash(i, 3, seed);
        // Each of the four waves keeps to its own band of rows and moves down by 0 or 1 pixel. x
        // is at most 10, so the 4 + 2 pixels of a crest end at 16 or earlier and are not cut at
        // the tile's edge.
        int x = h % 11, y = 2 + i * 4 + (h >> 9) % 2;
        rect(cr, crest, x, y, 4, 1);
        rect(cr, crest, x + 4, y - 1, 2, 1);
    }
}

void bricks(const Context& cr, Colour brick, Colour mortar) {
    fill(cr, mortar);
    for (int row = 0; row < 4; ++row) {
        // Odd rows start at -4, so their first brick is cut by the left edge and the one at x = 12
        // by the right edge. The two parts complete each other when tiles stand side by side. This
        // relies on the caller's clip to remove what lies outside the tile.
        int offset = (row % 2) * 4;
        for (int x = -offset; x < 16; x += 8) {
            // A brick is 7 x 3 in a cell of 8 x 4; the free pixel lets the mortar colour show
            // through.
            rect(cr, brick, x + 0.0, row * 4.0, 7, 3);
            rect(cr, mix(brick, rgb(0xffffff), 0.2), x + 0.0, row * 4.0, 7, 1);
        }
    }
}

void stones(const Context& cr, Colour stone, Colour gap, uint32_t seed) {
    fill(cr, gap);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            uint32_t h = hash(col, row, seed);
            // The lowest bit decides between a lighter and a darker stone and the last digit how
            // strongly, from 0.08 to 0.17, so the four stones differ slightly from each other.
            Colour c = mix(stone, rgb((h & 1) ? 0xffffff : 0x000000), 0.08 + (h % 10) / 100.0);
            rect(cr, c, col * 8 + 0.5, row * 8 + 0.5, 7, 7);
            rect(cr, mix(c, rgb(0xffffff), 0.25), col * 8 + 0.5, row * 8 + 0.5, 7, 1);
        }
    }
}

void planks(const Context& cr, Colour wood) {
    fill(cr, wood);
    for (int x = 0; x < 16; x += 4) rect(cr, mix(wood, rgb(0x000000), 0.35), x, 0, 1, 16);
    // The cross joints are staggered from plank to plank: x = 0, 4, 8 and 12 put them at y = 0,
    // 12, 8 and 4. Each is 3 pixels wide and fills the space between two of the seams drawn above.
    for (int x = 0; x < 16; x += 4)
        rect(cr, mix(wood, rgb(0x000000), 0.35), x + 1, (x * 3) % 16, 3, 1);
}

void roof(const Context& cr, Colour tile, bool eave) {
    fill(cr, mix(tile, rgb(0x000000), 0.3));
    for (int row = 0; row < 4; ++row) {
        // Odd rows are moved by half a tile width, from -2, so the pattern runs on across the
        // tile's sides in the same way as in bricks.
        int offset = (row % 2) * 2;
        for (int x = -offset; x < 16; x += 4) {
            rect(cr, tile, x + 0.0, row * 4.0, 3, 3);
            rect(cr, mix(tile, rgb(0xffffff), 0.3), x + 0.0, row * 4.0, 3, 1);
        }
    }
    // The dark strip is drawn last, over the lowest row of tiles, to mark the roof's lower edge.
    if (eave) rect(cr, mix(tile, rgb(0x000000), 0.55), 0, 13, 16, 3);
}

void thatch(const Context& cr, bool eave) {
    fill(cr, rgb(0xc9a24a));
    // The straws start at heights that vary with x (0, 3, 6, 2, 5, 1, 4, 0), which breaks up the
    // regular columns without needing a seed.
    for (int x = 0; x < 16; x += 2) rect(cr, rgb(0x9c7a2e), x, (x * 5) % 7, 1, 9);
    if (eave) rect(cr, rgb(0x7a5c20), 0, 13, 16, 3);
}

// Tilled earth, its furrows across.
void furrows(const Context& cr) {
    fill(cr, rgb(0x7a5230));
    for (int y = 1; y < 16; y += 4) rect(cr, rgb(0x5a3a20), 0, y, 16, 2);
}

// Four steps from `top` (the first) to `bottom` on dark stone.
void stairs(const Context& cr, Colour top, Colour bottom) {
    fill(cr, rgb(0x3a3640));
    // The blend runs 0, 0.25, 0.5 and 0.75, so the fourth step is three quarters of the way to
    // `bottom`. STAIRS_DOWN and STAIRS_UP pass the same two colours in opposite order.
    for (int i = 0; i < 4; ++i) rect(cr, mix(top, bottom, i / 4.0), 1, 1 + i * 4, 14, 3);
}

void shore(const Context& cr, bool water_below, bool vertical, bool water_after) {
    // Grass covers the whole tile first, then a 7-pixel strip of water is laid over one side.
    // `vertical` selects which flag counts: water_below is read when it is false and water_after
    // when it is true.
    grass(cr, rgb(0x5aa83c), 11);
    Context c = cr;
    c->save();
    if (!vertical) {
        double y = water_below ? 9 : 0;
        c->rectangle(0, y, 16, 7);
    } else {
        double x = water_after ? 9 : 0;
        c->rectangle(x, 0, 7, 16);
    }
    // water paints a full tile, so the clip is what confines it to the strip. The restore after it
    // is needed too, because the line of sand lies just outside the strip: at 8 when the water
    // starts at 9, at 7 when it ends at 7.
    c->clip();
    water(c, rgb(0x3d7fd6), 5);
    c->restore();
    Colour sand = rgb(0xe8d79a);
    if (!vertical)
        rect(cr, sand, 0, water_below ? 8 : 7, 16, 1);
    else
        rect(cr, sand, water_after ? 8 : 7, 0, 1, 16);
}

void tree_canopy(const Context& cr, Colour leaves, double cx, double cy, double r) {
    // The order gives the crown its depth: a dark disc one pixel down and right, the crown itself,
    // then a small highlight towards the top left. The shadow extends past r by the offset, which
    // matters when the crown is close to an edge.
    disc(cr, mix(leaves, rgb(0x000000), 0.45), cx + 1, cy + 1, r);
    disc(cr, leaves, cx, cy, r);
    disc(cr, mix(leaves, rgb(0xffffff), 0.25), cx - r / 3, cy - r / 3, r / 2.5);
}

void trunk(const Context& cr, double x, double y, double w, double h) {
    rect(cr, rgb(0x6b4423), x, y, w, h);
    rect(cr, rgb(0x4a2e17), x + w - 1, y, 1, h);
}

// A pine's trunk and its dark triangle of needles.
void pine(const Context& cr) {
    // The trunk comes first so that the needles cover its upper end, which reaches one pixel into
    // the triangle.
    trunk(cr, 7, 12, 2, 4);
    set(cr, rgb(0x1f5e36));
    cr->move_to(8, 0);
    cr->line_to(15, 13);
    cr->line_to(1, 13);
    cr->close_path();
    cr->fill();
}

// Four flowers of `bloom` on their stems, two by two: the first at pixel (x, y), the others
// `dx` and `dy` from it.
void flowers(const Context& cr, Colour bloom, double x, double y, double dx, double dy) {
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row: with x 3, y 4, dx 9 and dy 7 the flowers stand
        // at (3, 4), (12, 4), (3, 11) and (12, 11).
        const double fx = x + (i % 2) * dx, fy = y + (i / 2) * dy;
        rect(cr, rgb(0x2f7a26), fx, fy, 1, 4);
        disc(cr, bloom, fx + 0.5, fy, 2);
    }
}

void outline_box(const Context& cr, Colour fillc, double x, double y, double w, double h) {
    rect(cr, mix(fillc, rgb(0x000000), 0.55), x, y, w, h);
    // The outline is one pixel wide and lies inside the given size, so w and h must be above 2 for
    // the filling to show.
    rect(cr, fillc, x + 1, y + 1, w - 2, h - 2);
}

using Painter = std::function<void(const Context&)>;

// --- lower layer tiles -----------------------------------------------------------------------

Painter lower_tile(int id) {
    using namespace sample_tiles;
    // An id without a case gives an empty painter, which draw_region tests for; a caller that
    // invokes the result directly, such as plain, must pass an id that has one. These painters
    // cover the whole square, since nothing lies beneath the lower layer on the sheet. Painters
    // that use the noise pass fixed seeds, which keeps each picture independent of the order in
    // which the tiles are drawn.
    switch (id) {
        case GRASS:
            return [](const Context& c) { grass(c, rgb(0x5aa83c), 1); };
        case GRASS_FLOWERS:
            return [](const Context& c) {
                grass(c, rgb(0x5aa83c), 2);
                disc(c, rgb(0xf2f2f2), 4, 5, 1.2);
                disc(c, rgb(0xf5d33b), 11, 10, 1.2);
                disc(c, rgb(0xe85d8a), 6, 12, 1.2);
            };
        case GRASS_STONES:
            return [](const Context& c) {
                grass(c, rgb(0x5aa83c), 3);
                disc(c, rgb(0x9a9a9a), 5, 6, 1.8);
                disc(c, rgb(0x8a8a8a), 11, 11, 1.4);
            };
        case DARK_GRASS:
            return [](const Context& c) { grass(c, rgb(0x3d7a2a), 4); };
        case LIGHT_GRASS:
            return [](const Context& c) { grass(c, rgb(0x86c95a), 5); };
        case TALL_GRASS:
            return [](const Context& c) {
                grass(c, rgb(0x4b9632), 6);
                // The blades start between y = 3 and y = 6 depending on x % 4 and are 9 pixels
                // long, so the longest reach ends at y = 15, inside the tile.
                for (int x = 1; x < 16; x += 3) rect(c, rgb(0x2f6b1f), x, 3 + (x % 4), 1, 9);
            };
        case DIRT:
            return [](const Context& c) {
                speckled(c, rgb(0x9b6b3f), rgb(0x7a5230), rgb(0xb88a5a), 200, 7);
            };
        case PATH:
            return [](const Context& c) {
                speckled(c, rgb(0xc9a66b), rgb(0xa8864f), rgb(0xe0c48e), 160, 8);
            };
        case SAND:
            return [](const Context& c) {
                speckled(c, rgb(0xe8d79a), rgb(0xcdb977), rgb(0xf7ecc4), 140, 9);
            };
        case WET_SAND:
            return [](const Context& c) {
                speckled(c, rgb(0xc4ad72), rgb(0xa88f55), rgb(0xdac890), 140, 10);
            };
        case GRAVEL:
            return [](const Context& c) {
                speckled(c, rgb(0x8d8a84), rgb(0x64625e), rgb(0xb5b2ab), 400, 11);
            };
        case MUD:
            return [](const Context& c) {
                speckled(c, rgb(0x5e4430), rgb(0x45301f), rgb(0x7a5b42), 220, 12);
            };
        case COBBLE:
            return [](const Context& c) { stones(c, rgb(0x9c9c9c), rgb(0x5e5e5e), 13); };
        case STONE_FLOOR:
            return [](const Context& c) { stones(c, rgb(0xb9b2a4), rgb(0x80796c), 14); };
        case FLAGSTONE:
            return [](const Context& c) { stones(c, rgb(0xa59a86), rgb(0x6b604f), 15); };
        case BRICK_ROAD:
            return [](const Context& c) { bricks(c, rgb(0xb5643c), rgb(0x7d4026)); };
        case PLAZA:
            return [](const Context& c) { stones(c, rgb(0xd8cfbf), rgb(0xa69c8a), 16); };
        case MOSSY_STONE:
            return [](const Context& c) {
                stones(c, rgb(0x8f978a), rgb(0x55604e), 17);
                speckle(c, rgb(0x4d7a30), rgb(0x6e9e44), 120, 18);
            };
        case WOOD_FLOOR:
            return [](const Context& c) { planks(c, rgb(0xb98550)); };
        case DARK_WOOD_FLOOR:
            return [](const Context& c) { planks(c, rgb(0x7a5130)); };
        case RED_CARPET:
            return [](const Context& c) {
                fill(c, rgb(0xa8323a));
                // The gold bands run from edge to edge across the tile, so they continue when
                // carpet tiles lie side by side. BLUE_CARPET has its bands upright and continues
                // from top to bottom instead.
                rect(c, rgb(0xe0b050), 0, 1, 16, 1);
                rect(c, rgb(0xe0b050), 0, 14, 16, 1);
            };
        case BLUE_CARPET:
            return [](const Context& c) {
                fill(c, rgb(0x2f4f9a));
                rect(c, rgb(0xd8d8f0), 1, 0, 1, 16);
                rect(c, rgb(0xd8d8f0), 14, 0, 1, 16);
            };
        case CHECKER_FLOOR:
            return [](const Context& c) {
                fill(c, rgb(0xeeeae0));
                // Two dark squares on opposite corners are enough for the board pattern to carry
                // on over neighbouring tiles in both directions.
                rect(c, rgb(0x3a3a44), 0, 0, 8, 8);
                rect(c, rgb(0x3a3a44), 8, 8, 8, 8);
            };
        case STRAW:
            return [](const Context& c) {
                fill(c, rgb(0xd9bf5e));
                for (int i = 0; i < 14; ++i) {
                    uint32_t h = hash(i, 1, 19);
                    // x is at most 11, so a straw of 4 pixels ends inside the tile. The lowest bit
                    // picks the shade.
                    rect(c, rgb((h & 1) ? 0xb39a3e : 0xf0da84), h % 12, (h >> 8) % 16, 4, 1);
                }
            };
        case BRICK_WALL:
            return [](const Context& c) { bricks(c, rgb(0x9e5a3a), rgb(0x5c3322)); };
        case STONE_WALL:
            return [](const Context& c) { bricks(c, rgb(0x8c8c94), rgb(0x4c4c54)); };
        case WOOD_WALL:
            return [](const Context& c) {
                fill(c, rgb(0x8a5a32));
                for (int y = 0; y < 16; y += 4) rect(c, rgb(0x5e3b1e), 0, y, 16, 1);
            };
        case PLASTER_WALL:
            return [](const Context& c) {
                fill(c, rgb(0xe9dfc8));
                speckle(c, rgb(0xd3c8ae), rgb(0xf5efe0), 90, 20);
                rect(c, rgb(0x8a5a32), 0, 14, 16, 2);
            };
        case WALL_TOP:
            return [](const Context& c) {
                fill(c, rgb(0x4a4038));
                rect(c, rgb(0x6e6258), 0, 0, 16, 2);
            };
        case VOID:
            return [](const Context& c) { fill(c, rgb(0x101014)); };
        case RED_ROOF:
            return [](const Context& c) { roof(c, rgb(0xc0453a), false); };
        case BLUE_ROOF:
            return [](const Context& c) { roof(c, rgb(0x3f62b0), false); };
        case RED_ROOF_EAVE:
            return [](const Context& c) { roof(c, rgb(0xc0453a), true); };
        case BLUE_ROOF_EAVE:
            return [](const Context& c) { roof(c, rgb(0x3f62b0), true); };
        case THATCH_ROOF:
            return [](const Context& c) { thatch(c, false); };
        case THATCH_EAVE:
            return [](const Context& c) { thatch(c, true); };
        case CLIFF_FACE:
            return [](const Context& c) {
                fill(c, rgb(0x8a6e52));
                for (int x = 1; x < 16; x += 4) rect(c, rgb(0x5e4a36), x, 0, 1, 16);
                speckle(c, rgb(0x5e4a36), rgb(0xa88c6e), 120, 21);
            };
        case CLIFF_TOP:
            return [](const Context& c) {
                grass(c, rgb(0x5aa83c), 22);
                rect(c, rgb(0x8a6e52), 0, 12, 16, 4);
                rect(c, rgb(0x5e4a36), 0, 12, 16, 1);
            };
        case ROCK_GROUND:
            return [](const Context& c) {
                speckled(c, rgb(0x7d7468), rgb(0x5a5248), rgb(0x9c9488), 260, 23);
            };
        case CAVE_FLOOR:
            return [](const Context& c) {
                speckled(c, rgb(0x5a4e44), rgb(0x433a32), rgb(0x6e6258), 220, 24);
            };
        case CAVE_WALL:
            return [](const Context& c) {
                fill(c, rgb(0x3a322c));
                for (int i = 0; i < 6; ++i) {
                    uint32_t h = hash(i, 2, 25);
                    // The centres may lie anywhere in the tile, so some lumps are cut at its edges
                    // by the clip.
                    disc(c, rgb(0x52473e), h % 16, (h >> 8) % 16, 2.5);
                }
            };
        case SNOW:
            return [](const Context& c) {
                speckled(c, rgb(0xf2f6fa), rgb(0xc8d6e6), rgb(0xffffff), 120, 26);
            };
        case SHORE_NORTH:
            return [](const Context& c) { shore(c, true, false, false); };
        case SHORE_SOUTH:
            return [](const Context& c) { shore(c, false, false, false); };
        case SHORE_WEST:
            return [](const Context& c) { shore(c, false, true, true); };
        case SHORE_EAST:
            return [](const Context& c) { shore(c, false, true, false); };
        case BRIDGE_ACROSS:
            return [](const Context& c) {
                water(c, rgb(0x3d7fd6), 27);
                // The water is drawn first and the four planks stand from y = 2 to y = 14, which
                // leaves a strip of water visible above and below. BRIDGE_ALONG is the same
                // picture turned by a quarter.
                for (int x = 0; x < 16; x += 4) outline_box(c, rgb(0xa8743e), x, 2, 4, 12);
            };
        case BRIDGE_ALONG:
            return [](const Context& c) {
                water(c, rgb(0x3d7fd6), 28);
                for (int y = 0; y < 16; y += 4) outline_box(c, rgb(0xa8743e), 2, y, 12, 4);
            };
        case FARMLAND:
            return furrows;
        case CROPS:
            return [](const Context& c) {
                furrows(c);
                // The plants sit on the furrows: these are two pixels high from y = 1, 5, 9 and
                // 13, and the discs are centred at 1.5, 5.5, 9.5 and 13.5.
                for (int x = 2; x < 16; x += 4)
                    for (int y = 0; y < 16; y += 4) disc(c, rgb(0x58b03a), x, y + 1.5, 1.6);
            };
        case WHEAT:
            return [](const Context& c) {
                fill(c, rgb(0xb89a3a));
                for (int x = 1; x < 16; x += 2) rect(c, rgb(0xe8cc5a), x, 2 + (x % 3), 1, 11);
            };
        case PUMPKIN_PATCH:
            return [](const Context& c) {
                fill(c, rgb(0x6e4a2a));
                disc(c, rgb(0xe8822a), 5, 6, 3);
                disc(c, rgb(0xe8822a), 11, 11, 3);
                rect(c, rgb(0x3a7a2a), 5, 2, 1, 2);
            };
        case HAY:
            return [](const Context& c) {
                speckled(c, rgb(0xe0c060), rgb(0xb89a3a), rgb(0xf5e08a), 300, 29);
            };
        case SWAMP:
            return [](const Context& c) {
                fill(c, rgb(0x4a5a3a));
                disc(c, rgb(0x3a5a5a), 6, 6, 3.5);
                disc(c, rgb(0x3a5a5a), 11, 11, 2.5);
                speckle(c, rgb(0x2f3f28), rgb(0x6a7a4a), 100, 30);
            };
        case DUNGEON_FLOOR:
            return [](const Context& c) { stones(c, rgb(0x6a6470), rgb(0x3a3640), 31); };
        case DUNGEON_WALL:
            return [](const Context& c) { bricks(c, rgb(0x58525e), rgb(0x2e2a34)); };
        case DUNGEON_WALL_TOP:
            return [](const Context& c) {
                fill(c, rgb(0x24202a));
                rect(c, rgb(0x3e3846), 0, 0, 16, 2);
            };
        case STAIRS_DOWN:
            return [](const Context& c) { stairs(c, rgb(0xa09aa8), rgb(0x201c24)); };
        case STAIRS_UP:
            return [](const Context& c) { stairs(c, rgb(0x201c24), rgb(0xa09aa8)); };
        case LAVA:
            return [](const Context& c) {
                speckled(c, rgb(0xd8461e), rgb(0x9e2a10), rgb(0xffc040), 250, 32);
            };
        default:
            return nullptr;
    }
}

// --- autotile blocks: terrain drawn to join its neighbours ---------------------------------------
//
// A block is 3 x 4 tiles: (0, 0) the preview the palette shows, (2, 0) the inner corners, rows
// 1-3 a 3 x 3 frame (corners, edges and the fill in the middle); (1, 0) is unused. The editor
// draws a terrain cell from 8 x 8 quarters of these tiles, so the frame is one shape: the terrain
// inside, a border around it and, outside, the ground it lies on.

// Where a terrain ends: `outside` shows `outside_band` pixels from the frame's edge, then a
// `border_band` pixel border, then the terrain; convex corners are rounded.
constexpr double outside_band = 2, border_band = 2, corner_radius = 5;

using Texture = std::function<void(const Context&, uint32_t seed)>;

// What tells one terrain from another; the shapes are common to all and live in
// draw_terrain_block. Both textures get called for each tile, so neither may be empty. They
// receive a seed per tile and may ignore it, as those made by plain do.
struct TerrainArt {
    Texture inside;
    Texture outside;
    Colour border;
};

void rounded_rect(const Context& cr, double x, double y, double w, double h, double r) {
    // A new sub-path keeps cairo from joining the first arc to a leftover point. The four arcs run
    // clockwise from the top right, and cairo adds the straight sides between them. This just
    // builds the path: terrain_shape fills it once and clips to it once. r must not exceed half of
    // w or h.
    cr->begin_new_sub_path();
    cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
    cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
    cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
    cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
}

// Fills the `columns` x `rows` tiles at pixel (x, y) with `texture`, each tile with its own
// seed, inside the current clip.
void texture_tiles(const Context& cr, double x, double y, int columns, int rows,
                   const Texture& texture, uint32_t seed) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            cr->save();
            cr->translate(x + 16 * c, y + 16 * r);
            // Rows are 7 seeds apart and there are at most 3 columns, so no two tiles of one call
            // share a seed. The translation is undone for each tile, so an offset does not add up
            // over the loop.
            texture(cr, seed + 7 * r + c);
            cr->restore();
        }
}

// The terrain inside a rounded rectangle with its border, over what is already drawn.
void terrain_shape(const Context& cr, double x, double y, double w, double h, int columns, int rows,
                   const TerrainArt& art, uint32_t seed) {
    const double o = outside_band, b = border_band;
    set(cr, art.border);
    // The border colour fills the whole rounded shape here, and the texture then covers all but a
    // band of it. For the 16-pixel preview the border spans 2 to 14 and the terrain 4 to 12; for
    // the 48-pixel frame it is 2 to 46 and 4 to 44.
    rounded_rect(cr, x + o, y + o, w - 2 * o, h - 2 * o, corner_radius);
    cr->fill();
    cr->save();
    // The inner radius is smaller by the width of the band (5 - 2 = 3), which keeps the border
    // equally wide around the corners.
    rounded_rect(cr, x + o + b, y + o + b, w - 2 * (o + b), h - 2 * (o + b), corner_radius - b);
    cr->clip();
    // The texture starts at (x, y) and not at the inset corner, so its tiles stay in line with the
    // 16-pixel grid of the sheet. w and h must therefore be 16 times columns and rows.
    texture_tiles(cr, x, y, columns, rows, art.inside, seed);
    cr->restore();
}

void draw_terrain_block(const Context& cr, int bx, int by, const TerrainArt& art, uint32_t seed) {
    cr->save();
    cr->translate(bx, by);
    // The clip keeps the block inside its 48 x 64 pixels, so no texture can mark the neighbouring
    // blocks.
    cr->rectangle(0, 0, 48, 64);
    cr->clip();
    // The outside covers all twelve tiles first; the shapes drawn afterwards leave it visible
    // around their borders. Each part starts from its own offset to the seed, so the patterns do
    // not simply repeat.
    texture_tiles(cr, 0, 0, 3, 4, art.outside, seed + 50);
    // The preview: one cell of the terrain alone, as the map shows it.
    terrain_shape(cr, 0, 0, 16, 16, 1, 1, art, seed);
    // The frame.
    terrain_shape(cr, 0, 16, 48, 48, 3, 3, art, seed + 10);
    // The inner corners: the terrain all over, with a notch of the outside in each corner where
    // the bands of the two neighbours beside it meet.
    cr->save();
    cr->rectangle(32, 0, 16, 16);
    cr->clip();
    texture_tiles(cr, 32, 0, 1, 1, art.inside, seed + 20);
    const double o = outside_band, b = border_band;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
        const double x = 32 + cx * 16, y = cy * 16;
        // The signs point from the corner into the tile, and std::min turns that into a left or
        // top edge. For the top right corner x is 48 and sx is -1, so the border square covers 44
        // to 48 and the outside square 46 to 48, while y runs from 0 to 4 and from 0 to 2.
        const double sx = cx ? -1 : 1, sy = cy ? -1 : 1;
        set(cr, art.border);
        cr->rectangle(std::min(x, x + sx * (o + b)), std::min(y, y + sy * (o + b)), o + b, o + b);
        cr->fill();
        cr->save();
        cr->rectangle(std::min(x, x + sx * o), std::min(y, y + sy * o), o, o);
        cr->clip();
        // The outside texture is drawn as a full tile and cut down to the 2 x 2 notch, so its
        // pattern keeps its place relative to the tile.
        texture_tiles(cr, 32, 0, 1, 1, art.outside, seed + 60);
        cr->restore();
    }
    // The first restore drops the clip to the corner tile, the second the block's own clip and
    // translation. Both are needed to match the saves, or the next block would start from the
    // wrong origin.
    cr->restore();
    cr->restore();
}

Texture plain(int lower_id) {
    // The seed is ignored, so each tile of such a terrain looks the same as the lower tile with
    // that id. The id must have a case in lower_tile, because the painter is called without a
    // check.
    return [lower_id](const Context& c, uint32_t) { lower_tile(lower_id)(c); };
}

Texture grass_of(Colour base) {
    return [base](const Context& c, uint32_t seed) { grass(c, base, seed); };
}

Texture water_of(Colour base) {
    return [base](const Context& c, uint32_t seed) { water(c, base, seed); };
}

// A hedge: round leafy tufts, lit from the top left.
void hedge(const Context& c, uint32_t seed) {
    fill(c, rgb(0x2c5e22));
    for (int i = 0; i < 6; ++i) {
        const uint32_t h = hash(i, 5, seed);
        // The centres lie between 2 and 13 and the radius is 3, so a tuft can reach one pixel past
        // the left and top edges and overlap the tile next to it, which softens the seams.
        const double x = 2 + h % 12, y = 2 + (h >> 8) % 12;
        disc(c, rgb(0x3f7f2f), x, y, 3);
        disc(c, rgb(0x5a9f40), x - 1, y - 1, 1.5);
    }
}

TerrainArt terrain_art(int key) {
    using namespace sample_tiles;
    // The same green as the GRASS tile, so these terrains blend into a plain meadow around them.
    // The seed still varies from tile to tile.
    const Texture on_grass = grass_of(rgb(0x5aa83c));
    switch (key) {
        case AUTO_SEA:  // water with a sandy shore
            return {water_of(rgb(0x3d7fd6)), on_grass, rgb(0xe8d79a)};
        case AUTO_DEEP_SEA:  // deep water in the sea
            // The outside repeats the water colour that AUTO_SEA has inside, so deep water fits
            // into the sea without a step in colour. AUTO_MEADOW pairs with AUTO_DARK_GRASS in the
            // same way.
            return {water_of(rgb(0x24509a)), water_of(rgb(0x3d7fd6)), rgb(0x2f68b8)};
        case AUTO_POND:  // a pond with a muddy rim
            return {water_of(rgb(0x3a9a9e)), on_grass, rgb(0x5e4430)};
        case AUTO_GRASS:  // grass on earth
            return {grass_of(rgb(0x5aa83c)), plain(DIRT), rgb(0x3d7a2a)};
        case AUTO_DARK_GRASS:
            return {grass_of(rgb(0x3d7a2a)), on_grass, rgb(0x2f5e20)};
        case AUTO_SAND:
            return {plain(SAND), on_grass, rgb(0xcdb977)};
        case AUTO_DIRT:
            return {plain(DIRT), on_grass, rgb(0x7a5230)};
        case AUTO_SNOW:  // snow on bare rock
            return {plain(SNOW), plain(ROCK_GROUND), rgb(0xc8d6e6)};
        case AUTO_SWAMP:
            return {plain(SWAMP), on_grass, rgb(0x3a4a2a)};
        case AUTO_PATH:  // a path with a pebble border
            return {plain(PATH), on_grass, rgb(0x9a8a70)};
        case AUTO_HEDGE:  // a hedge on grass, its shadow around it
            return {hedge, on_grass, rgb(0x1e3d12)};
        case AUTO_TALL_GRASS:
            return {plain(TALL_GRASS), on_grass, rgb(0x2f6b1f)};
        case AUTO_MEADOW:  // a flower meadow in a dark forest
            return {plain(GRASS_FLOWERS), grass_of(rgb(0x3d7a2a)), rgb(0x4b9632)};
        case AUTO_FARMLAND:  // a tilled field with an earth rim
            return {plain(FARMLAND), on_grass, rgb(0x9b6b3f)};
        case AUTO_ICE:  // ice on snow
            return {[](const Context& c, uint32_t) {
                        fill(c, rgb(0xbfe4f2));
                        rect(c, rgb(0xffffff), 3, 4, 6, 1);
                        rect(c, rgb(0xffffff), 8, 10, 5, 1);
                    },
                    plain(SNOW), rgb(0x8fc4dc)};
        default:
            // This art has empty textures, which cannot be drawn. main keeps AUTO_SPARKLE away
            // from here by drawing that block itself; a new key needs a case of its own above.
            return {};
    }
}

// Block 4 is no terrain: its top row holds three plain tiles (lower ids 4-6), water with a
// sparkle moving along; the rest of it is unused.
Painter sparkle_tile(int tile) {
    // The same formula as main uses for the terrain blocks, plus the tile number, so each tile
    // gets different waves.
    const uint32_t seed = 100 + sample_tiles::AUTO_SPARKLE * 16 + tile;
    return [seed, tile](const Context& c) {
        water(c, rgb(0x3d7fd6), seed);
        // The sparkle is at x = 4, 8 or 12 by column, so the three tiles of a row show it
        // travelling to the right.
        disc(c, rgb(0xffffff), 4 + (tile % 3) * 4, 8, 1.3);
    };
}

// --- upper layer tiles: transparent around the object ------------------------------------------

Painter upper_tile(int id) {
    using namespace sample_tiles;
    // As in lower_tile, an unknown id gives an empty painter. None of these painters calls fill,
    // because pixels they leave alone stay transparent and let the lower layer show. Within a
    // painter the order counts: shadows and outlines come first, highlights last.
    switch (id) {
        case ROUND_TREE:
            return [](const Context& c) {
                trunk(c, 7, 10, 3, 6);
                tree_canopy(c, rgb(0x2f8a32), 8, 7, 6.5);
            };
        case PINE_TREE:
            return [](const Context& c) {
                pine(c);
                rect(c, rgb(0x2f7a46), 6, 5, 2, 5);
            };
        case BUSH:
            return [](const Context& c) {
                tree_canopy(c, rgb(0x3f9a3a), 5, 10, 4);
                tree_canopy(c, rgb(0x3f9a3a), 11, 10, 4);
                tree_canopy(c, rgb(0x48a842), 8, 7, 4);
            };
        case ROCK:
            return [](const Context& c) {
                disc(c, rgb(0x5a5a5a), 8.5, 10.5, 5);
                disc(c, rgb(0x8e8e8e), 8, 10, 5);
                disc(c, rgb(0xb0b0b0), 6.5, 8.5, 2);
            };
        case RED_FLOWERS:
            return [](const Context& c) { flowers(c, rgb(0xd8283a), 3, 4, 9, 7); };
        case YELLOW_FLOWERS:
            return [](const Context& c) { flowers(c, rgb(0xf5d020), 4, 5, 8, 6); };
        case BIG_TREE_TOP_LEFT:
            // The four big tree tiles draw the same crown of radius 14 around the corner they
            // share, here (16, 16), and each keeps a quarter of it. A change to the colour or
            // radius has to be made in all four, or the seams will show.
            return [](const Context& c) { tree_canopy(c, rgb(0x2a7a2e), 16, 16, 14); };
        case BIG_TREE_TOP_RIGHT:
            return [](const Context& c) { tree_canopy(c, rgb(0x2a7a2e), 0, 16, 14); };
        case BIG_TREE_BOTTOM_LEFT:
            return [](const Context& c) {
                tree_canopy(c, rgb(0x2a7a2e), 16, 0, 14);
                // Three pixels at this tile's right edge and three at the left edge of the next
                // one make up a trunk 6 pixels wide. It is drawn over the crown.
                trunk(c, 13, 10, 3, 6);
            };
        case BIG_TREE_BOTTOM_RIGHT:
            return [](const Context& c) {
                tree_canopy(c, rgb(0x2a7a2e), 0, 0, 14);
                trunk(c, 0, 10, 3, 6);
            };
        case BRIDGE_NORTH:
        case BRIDGE_SOUTH:
            return [id](const Context& c) {
                for (int x = 0; x < 16; x += 4) outline_box(c, rgb(0xa8743e), x, 0, 4, 16);
                // One painter serves both sides of the bridge: the rail covers y = 1 to 4 on the
                // north tile and y = 12 to 15 on the south tile. id is captured by value because
                // the painter runs after upper_tile has returned.
                const double rail = id == BRIDGE_NORTH ? 1 : 12;
                rect(c, rgb(0x6a4020), 0, rail, 16, 3);
                rect(c, rgb(0x8a5a2a), 0, rail, 16, 1);
            };
        case STEPPING_STONE:
            return [](const Context& c) {
                disc(c, rgb(0x5a5a5a), 8.5, 9, 5.5);
                disc(c, rgb(0x9a9a9a), 8, 8.5, 5.5);
                disc(c, rgb(0xbababa), 6, 6.5, 2);
            };
        case LOG:
            return [](const Context& c) {
                rect(c, rgb(0x6b4423), 1, 6, 13, 6);
                rect(c, rgb(0x8a5a2a), 1, 6, 13, 2);
                disc(c, rgb(0xc09a60), 14, 9, 3);
                disc(c, rgb(0x8a6a3a), 14, 9, 1);
            };
        case HAY_BALE:
            return [](const Context& c) {
                outline_box(c, rgb(0xd8b84a), 2, 4, 12, 10);
                rect(c, rgb(0xa8883a), 2, 8, 12, 1);
                rect(c, rgb(0xf0d870), 3, 5, 10, 1);
            };
        case WOOD_PILE:
            return [](const Context& c) {
                for (int i = 0; i < 3; ++i) {
                    disc(c, rgb(0x6b4423), 4 + i * 4, 12, 2.2);
                    disc(c, rgb(0xc09a60), 4 + i * 4, 12, 1.2);
                }
                // The upper two logs are centred at 6 and 10, over the gaps between the lower
                // three at 4, 8 and 12.
                for (int i = 0; i < 2; ++i) {
                    disc(c, rgb(0x6b4423), 6 + i * 4, 8, 2.2);
                    disc(c, rgb(0xc09a60), 6 + i * 4, 8, 1.2);
                }
            };
        case STUMP:
            return [](const Context& c) {
                rect(c, rgb(0x6b4423), 4, 8, 8, 6);
                disc(c, rgb(0xc09a60), 8, 8, 4);
                disc(c, rgb(0x8a6a3a), 8, 8, 1.5);
            };
        case MUSHROOMS:
            return [](const Context& c) {
                rect(c, rgb(0xf0e8d8), 4, 9, 2, 4);
                disc(c, rgb(0xd0302a), 5, 9, 3);
                rect(c, rgb(0xf0e8d8), 10, 11, 2, 3);
                disc(c, rgb(0xd0302a), 11, 11, 2.5);
                disc(c, rgb(0xffffff), 4, 8, 0.8);
            };
        case REEDS:
            return [](const Context& c) {
                for (int x = 3; x < 14; x += 3) {
                    rect(c, rgb(0x4a7a2a), x, 4, 1, 11);
                    rect(c, rgb(0x7a5230), x - 0.5, 3, 2, 3);
                }
            };
        case LILY_PAD:
            return [](const Context& c) {
                disc(c, rgb(0x3a8a3a), 8, 9, 5);
                disc(c, rgb(0xf0a0c8), 9, 8, 1.8);
            };
        case FENCE_ACROSS:
            return [](const Context& c) {
                rect(c, rgb(0x8a5a2a), 0, 6, 16, 2);
                rect(c, rgb(0x8a5a2a), 0, 11, 16, 2);
                rect(c, rgb(0x6a4020), 2, 4, 2, 11);
                rect(c, rgb(0x6a4020), 12, 4, 2, 11);
            };
        case FENCE_ALONG:
            return [](const Context& c) {
                rect(c, rgb(0x8a5a2a), 6, 0, 2, 16);
                rect(c, rgb(0x6a4020), 5, 2, 4, 3);
                rect(c, rgb(0x6a4020), 5, 10, 4, 3);
            };
        case FENCE_POST:
            return [](const Context& c) { rect(c, rgb(0x6a4020), 6, 3, 4, 12); };
        case SIGNPOST:
            return [](const Context& c) {
                rect(c, rgb(0x6a4020), 7, 7, 2, 9);
                outline_box(c, rgb(0xc89a5a), 2, 2, 12, 7);
                rect(c, rgb(0x5a3a1a), 4, 4, 8, 1);
                rect(c, rgb(0x5a3a1a), 4, 6, 6, 1);
            };
        case GRAVE:
            return [](const Context& c) {
                outline_box(c, rgb(0xa0a0a8), 4, 4, 8, 11);
                rect(c, rgb(0x606068), 7, 6, 2, 6);
                rect(c, rgb(0x606068), 5, 8, 6, 2);
            };
        case WELL:
            return [](const Context& c) {
                disc(c, rgb(0x6a6a6a), 8, 10, 6);
                disc(c, rgb(0x1a2a4a), 8, 10, 4);
                rect(c, rgb(0x6a4020), 1, 1, 2, 10);
                rect(c, rgb(0x6a4020), 13, 1, 2, 10);
                rect(c, rgb(0x8a5a2a), 1, 1, 14, 2);
            };
        case LAMP_POST:
            return [](const Context& c) {
                rect(c, rgb(0x2a2a30), 7, 5, 2, 11);
                outline_box(c, rgb(0xffe080), 5, 0, 6, 6);
            };
        case BOULDER:
            return [](const Context& c) {
                disc(c, rgb(0x4a4a4a), 8.5, 9, 7);
                disc(c, rgb(0x7a7a7a), 8, 8.5, 7);
                disc(c, rgb(0xa0a0a0), 5.5, 6, 2.5);
            };
        case CACTUS:
            return [](const Context& c) {
                rect(c, rgb(0x3a8a4a), 6, 2, 4, 14);
                rect(c, rgb(0x3a8a4a), 2, 6, 3, 2);
                rect(c, rgb(0x3a8a4a), 2, 3, 2, 4);
                rect(c, rgb(0x3a8a4a), 11, 8, 3, 2);
                rect(c, rgb(0x3a8a4a), 12, 5, 2, 4);
            };
        case SNOWY_PINE:
            return [](const Context& c) {
                // Shares the shape of PINE_TREE through pine, with two bands of snow over the
                // needles.
                pine(c);
                rect(c, rgb(0xffffff), 5, 4, 6, 2);
                rect(c, rgb(0xffffff), 3, 9, 10, 2);
            };
        case DOOR:
            return [](const Context& c) {
                outline_box(c, rgb(0x7a4a22), 3, 2, 10, 14);
                rect(c, rgb(0xe0c040), 10, 9, 1, 2);
            };
        case WINDOW:
            return [](const Context& c) {
                outline_box(c, rgb(0x6a4020), 3, 3, 10, 9);
                rect(c, rgb(0x9ad0f0), 4, 4, 8, 7);
                rect(c, rgb(0x6a4020), 7.5, 4, 1, 7);
                rect(c, rgb(0x6a4020), 4, 7, 8, 1);
            };
        case SHOP_SIGN:
            return [](const Context& c) {
                rect(c, rgb(0x3a3a3a), 2, 1, 12, 1);
                outline_box(c, rgb(0xe8d090), 3, 3, 10, 8);
                disc(c, rgb(0xc0453a), 8, 7, 2.5);
            };
        case CHIMNEY:
            return [](const Context& c) {
                outline_box(c, rgb(0x9e5a3a), 5, 4, 6, 12);
                disc(c, rgb(0xd0d0d0), 9, 2, 2, 0.8);
            };
        case ARCH_DOOR:
            return [](const Context& c) {
                set(c, rgb(0x3a2410));
                c->move_to(2, 16);
                c->line_to(2, 7);
                // With y growing downwards, the angles from pi to 2 pi pass over the top: the arc
                // starts at (2, 7), where the line before it ended, peaks at (8, 1) and ends at
                // (14, 7).
                c->arc(8, 7, 6, M_PI, 2 * M_PI);
                c->line_to(14, 16);
                c->close_path();
                c->fill();
                rect(c, rgb(0x6a4020), 4, 8, 8, 8);
            };
        case SHUTTERED_WINDOW:
            return [](const Context& c) {
                rect(c, rgb(0x9ad0f0), 5, 4, 6, 8);
                outline_box(c, rgb(0x3a6a3a), 1, 3, 4, 10);
                outline_box(c, rgb(0x3a6a3a), 11, 3, 4, 10);
            };
        case TABLE:
            return [](const Context& c) {
                outline_box(c, rgb(0xa06a3a), 1, 4, 14, 8);
                rect(c, rgb(0x6a4020), 2, 12, 2, 3);
                rect(c, rgb(0x6a4020), 12, 12, 2, 3);
            };
        case CHAIR:
            return [](const Context& c) {
                outline_box(c, rgb(0xa06a3a), 4, 1, 8, 7);
                outline_box(c, rgb(0xa06a3a), 4, 8, 8, 4);
                rect(c, rgb(0x6a4020), 4, 12, 2, 4);
                rect(c, rgb(0x6a4020), 10, 12, 2, 4);
            };
        case BED_TOP:
            return [](const Context& c) {
                outline_box(c, rgb(0x8a5a2a), 1, 2, 14, 14);
                rect(c, rgb(0xf0f0f0), 3, 4, 10, 5);
                // The blanket runs to the lower edge with the same x and width as the one in
                // BED_BOTTOM, so the two halves join when placed one above the other.
                rect(c, rgb(0x4a6ab0), 2, 10, 12, 6);
            };
        case BED_BOTTOM:
            return [](const Context& c) {
                rect(c, rgb(0x4a6ab0), 2, 0, 12, 12);
                outline_box(c, rgb(0x8a5a2a), 1, 12, 14, 3);
            };
        case BOOKSHELF:
            return [](const Context& c) {
                outline_box(c, rgb(0x7a4a22), 1, 0, 14, 16);
                for (int row = 0; row < 3; ++row)
                    for (int b = 0; b < 5; ++b) {
                        // Shelf and position choose the colour, so the books look mixed but come
                        // out the same on each run.
                        uint32_t h = hash(b, row, 40);
                        static const uint32_t colours[] = {0xc0453a, 0x3f62b0, 0x3a8a4a, 0xe0c040};
                        rect(c, rgb(colours[h % 4]), 2.5 + b * 2.2, 1.5 + row * 5, 2, 4);
                    }
            };
        case BARREL:
            return [](const Context& c) {
                outline_box(c, rgb(0x9a6a3a), 3, 2, 10, 13);
                rect(c, rgb(0x4a4a4a), 3, 5, 10, 1);
                rect(c, rgb(0x4a4a4a), 3, 11, 10, 1);
            };
        case CRATE:
            return [](const Context& c) {
                outline_box(c, rgb(0xb08050), 2, 2, 12, 12);
                set(c, rgb(0x6a4020));
                c->set_line_width(1.5);
                c->move_to(3, 3);
                c->line_to(13, 13);
                // The second move_to lifts the pen, so one stroke draws two separate diagonals.
                c->move_to(13, 3);
                c->line_to(3, 13);
                c->stroke();
            };
        case CHEST:
            return [](const Context& c) {
                outline_box(c, rgb(0xa0602a), 2, 4, 12, 10);
                rect(c, rgb(0xe0c040), 2, 8, 12, 1);
                rect(c, rgb(0xe0c040), 7, 7, 2, 3);
            };
        case POT:
            return [](const Context& c) {
                disc(c, rgb(0x7a4a2a), 8, 10, 5);
                disc(c, rgb(0xb87a4a), 8, 9.5, 4.5);
                rect(c, rgb(0x7a4a2a), 5, 3, 6, 2);
            };
        case COUNTER:
            return [](const Context& c) {
                outline_box(c, rgb(0x8a5a2a), 0, 3, 16, 12);
                rect(c, rgb(0xc09060), 0, 3, 16, 3);
            };
        case FIREPLACE:
            return [](const Context& c) {
                outline_box(c, rgb(0x8c8c94), 0, 1, 16, 15);
                rect(c, rgb(0x201818), 3, 6, 10, 10);
                disc(c, rgb(0xf08020), 8, 12, 3);
                disc(c, rgb(0xffd040), 8, 13, 1.5);
            };
        case POTTED_PLANT:
            return [](const Context& c) {
                outline_box(c, rgb(0xb0603a), 4, 10, 8, 6);
                tree_canopy(c, rgb(0x3a9a3a), 8, 6, 4.5);
            };
        case TORCH:
            return [](const Context& c) {
                rect(c, rgb(0x6a4020), 7, 7, 2, 8);
                disc(c, rgb(0xf08020), 8, 5, 3);
                disc(c, rgb(0xffe060), 8, 5.5, 1.5);
            };
        case TREASURE:
            return [](const Context& c) {
                disc(c, rgb(0xd0a020), 6, 11, 3);
                disc(c, rgb(0xf0d040), 10, 10, 3);
                disc(c, rgb(0xe0c030), 8, 12, 3);
            };
        case BONES:
            return [](const Context& c) {
                rect(c, rgb(0xe8e0d0), 3, 9, 10, 2);
                disc(c, rgb(0xe8e0d0), 3, 9, 1.5);
                disc(c, rgb(0xe8e0d0), 13, 11, 1.5);
                disc(c, rgb(0xe8e0d0), 8, 5, 3);
                disc(c, rgb(0x303030), 7, 5, 0.8);
                disc(c, rgb(0x303030), 9.5, 5, 0.8);
            };
        case COBWEB:
            return [](const Context& c) {
                set(c, rgb(0xf0f0f0), 0.8);
                c->set_line_width(0.7);
                for (int i = 0; i < 4; ++i) {
                    c->move_to(0, 0);
                    // The threads fan out from the top left corner to (16, 1), (11, 6), (6, 11)
                    // and (1, 16).
                    c->line_to(16 - i * 5, 1 + i * 5);
                }
                c->arc(0, 0, 6, 0, M_PI / 2);
                c->stroke();
                c->arc(0, 0, 11, 0, M_PI / 2);
                c->stroke();
            };
        case STALAGMITE:
            return [](const Context& c) {
                set(c, rgb(0x6e6258));
                c->move_to(8, 1);
                c->line_to(13, 15);
                c->line_to(3, 15);
                c->close_path();
                c->fill();
                rect(c, rgb(0x8e8278), 7, 4, 1, 9);
            };
        case CRYSTAL:
            return [](const Context& c) {
                set(c, rgb(0x8a5ae0));
                c->move_to(8, 1);
                c->line_to(12, 8);
                c->line_to(8, 15);
                c->line_to(4, 8);
                c->close_path();
                c->fill();
                rect(c, rgb(0xd0b8ff), 7, 4, 1, 6);
            };
        default:
            return nullptr;
    }
}

// Draws `paint` into the 16 x 16 tile at pixel (x, y) of the image.
void draw_tile(const Context& cr, double x, double y, const Painter& paint) {
    // save and restore frame everything the painter does, so its clip, translation and line width
    // do not carry over to the next tile. The clip is what cuts off bricks, crowns and lumps that
    // reach past the square.
    cr->save();
    cr->translate(x, y);
    cr->rectangle(0, 0, 16, 16);
    cr->clip();
    paint(cr);
    cr->restore();
}

// The image has more cells than the tiles above; the rest repeat a drawn tile in another
// colour, so that every cell of both sheets holds something a user can paint.
void draw_tinted(const Context& cr, double x, double y, const Painter& paint, Colour tint) {
    // The tile gets a surface of its own so that the tint can be confined to it. ATOP colours just
    // those pixels that are already covered, so the surroundings of an upper layer object stay
    // transparent; its size also does the clipping that draw_tile does otherwise.
    auto tile = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 16, 16);
    auto tc = Cairo::Context::create(tile);
    paint(tc);
    tc->set_operator(Cairo::OPERATOR_ATOP);
    set(tc, tint, 0.35);
    tc->paint();
    cr->save();
    cr->set_source(tile, x, y);
    cr->rectangle(x, y, 16, 16);
    cr->fill();
    cr->restore();
}

// draw_region picks an entry by (r + c) % 7, so cells next to each other, across or down, get
// different tints. The 7 there is written out and must match the length of this table.
const Colour kTints[] = {rgb(0xc04040), rgb(0x4060c0), rgb(0xc0a040), rgb(0x8040a0),
                         rgb(0x40a0a0), rgb(0x606060), rgb(0xe08040)};

// Fills a 6-column region of tiles whose ids start at `first_id`, using `painter_for`.
void draw_region(const Context& cr, int x0, int y0, int rows, int first_id,
                 const std::function<Painter(int)>& painter_for) {
    int drawn_rows = 0;
    for (int r = 0; r < rows; ++r) {
        bool any = false;
        for (int c = 0; c < 6; ++c) {
            // Ids run row by row with 6 to a row: in the region that starts at 19, id 25 is the
            // first tile of the second row. The region's height is thus what decides which ids
            // belong to it.
            if (Painter p = painter_for(first_id + r * 6 + c)) {
                draw_tile(cr, x0 + c * 16, y0 + r * 16, p);
                any = true;
            }
        }
        // Ends up one past the last row that has a painter; the rows from there on are the ones to
        // be filled with tinted copies.
        if (any) drawn_rows = r + 1;
    }
    for (int r = drawn_rows; r < rows; ++r) {
        // Cycles through the drawn rows from the top: with 10 of 16 rows drawn, rows 10 to 15
        // repeat rows 0 to 5. A region needs at least one painter, since drawn_rows is the divisor
        // here.
        int source_row = (r - drawn_rows) % drawn_rows;
        for (int c = 0; c < 6; ++c) {
            if (Painter p = painter_for(first_id + source_row * 6 + c))
                draw_tinted(cr, x0 + c * 16, y0 + r * 16, p, kTints[(r + c) % 7]);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 1;
    }
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 256);
    auto cr = Cairo::Context::create(image);

    for (int key = 1; key <= 16; ++key) {
        // Keys go two to a row and four rows to a group, with the second group of eight to the
        // right of the first. Key 12 gives c = 1, i = 1 and j = 1, so its block starts at (144,
        // 64). The sixteen blocks fill the left 192 pixels.
        int c = (key - 1) / 8, i = ((key - 1) % 8) / 2, j = (key - 1) % 2;
        int bx = 48 * (2 * c + j), by = 64 * i;
        // This block is made of separate tiles rather than a joining shape, so it bypasses
        // terrain_art. All twelve cells are painted.
        if (key == sample_tiles::AUTO_SPARKLE) {
            for (int tile = 0; tile < 12; ++tile)
                draw_tile(cr, bx + (tile % 3) * 16, by + (tile / 3) * 16, sparkle_tile(tile));
        } else {
            draw_terrain_block(cr, bx, by, terrain_art(key), 100 + key * 16);
        }
    }
    // The four calls fill the remaining 288 x 256 pixels. The lower tiles take ids 19 to 114 in
    // sixteen rows and 115 to 162 in eight; below those, the upper tiles take 1 to 48 in eight
    // rows, then 49 to 144 in the last strip. Where a region starts and how many rows it has must
    // change together with its first id.
    draw_region(cr, 192, 0, 16, 19, lower_tile);
    draw_region(cr, 288, 0, 8, 115, lower_tile);
    draw_region(cr, 288, 128, 8, 1, upper_tile);
    draw_region(cr, 384, 0, 16, 49, upper_tile);

    image->write_to_png(argv[1]);
    return 0;
}
