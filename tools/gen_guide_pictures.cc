// Draws the user guide's pictures of terrain from a tileset image (the sample's, normally):
// terrain-block.png (one autotile block enlarged, each tile named), terrain-looks.png (the 47
// looks of that terrain in their numbered order, as the terrain sheet of a TMX export holds
// them) and terrain-map.png (a small map drawn plain and joined).
// Usage: gen_guide_pictures TILESET.png OUTPUT_FOLDER
#include <cairomm/cairomm.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/autotile.h"
#include "core/tile_grid.h"
#include "render/map_image.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "sample_tiles.h"

namespace {

using Context = Cairo::RefPtr<Cairo::Context>;

// Selects the autotile in all three pictures; get_autotile takes it directly, while grids and
// terrain_index need the tile id from autotile_id.
constexpr int KEY = sample_tiles::AUTO_SEA;  // the block shown

// Centres the text on x and puts its baseline at y, in the current source colour. The bearing is
// taken off because the ink need not start at the pen position: with width 20, bearing 1 and x 50,
// the pen starts at 39 and the ink runs from 40 to 60.
void label(const Context& cr, const std::string& text, double x, double y, double size) {
    cr->select_font_face("DejaVu Sans", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
    cr->set_font_size(size);
    Cairo::TextExtents extents;
    cr->get_text_extents(text, extents);
    cr->move_to(x - extents.width / 2 - extents.x_bearing, y);
    cr->show_text(text);
}

// Paints `source` enlarged `factor` times with hard pixel edges at (x, y).
void paint_enlarged(const Context& cr, const Cairo::RefPtr<Cairo::Surface>& source, double x,
                    double y, double factor) {
    // Translating before scaling keeps x and y in the caller's units. The caller's clip still
    // applies, and that is how one tile is cut out of a larger image.
    cr->save();
    cr->translate(x, y);
    cr->scale(factor, factor);
    set_fast_source(cr, source, 0, 0);
    cr->paint();
    cr->restore();
}

// Shows the block as 3 columns and 4 rows of 16 pixel tiles, enlarged 6 times to 96 pixels, with
// an 18 pixel caption band under each row.
void write_block(const Tileset& tileset, const std::string& path) {
    constexpr int S = 96, W = 3 * S, H = 4 * S, CAPTION = 18;
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, W + 2, H + 2 + 4 * CAPTION);
    auto cr = Cairo::Context::create(image);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    const char* names[12] = {"preview",    "(unused)", "inner corners", "corner",
                             "top edge",   "corner",   "left edge",     "fill",
                             "right edge", "corner",   "bottom edge",   "corner"};
    for (int tile = 0; tile < 12; ++tile) {
        const int c = tile % 3, r = tile / 3;
        // The 1 leaves room for the frame, which lies half a pixel outside the tile. Tile 7 has c
        // 1 and r 2, so its corner is at (97, 229).
        const double x = 1 + c * S, y = 1 + r * (S + CAPTION);
        cr->save();
        cr->rectangle(x, y, S, S);
        cr->clip();
        // Shifts the whole enlarged block so that the wanted tile falls into the clip. For tile 7
        // the block starts at (1, 37), and its tile (1, 2) then lands on (97, 229).
        paint_enlarged(cr, tileset.get_autotile(KEY), x - c * S, y - r * S, S / 16.0);
        // Drops the clip, which would otherwise cut off the frame and the caption.
        cr->restore();
        cr->set_source_rgb(0, 0, 0);
        cr->set_line_width(1);
        // The half-pixel offset centres the 1 pixel line on a row of pixels, so it is drawn sharp
        // instead of spread over two.
        cr->rectangle(x - 0.5, y - 0.5, S + 1, S + 1);
        cr->stroke();
        // The quarters a cell takes from this tile.
        cr->set_source_rgba(1, 1, 1, 0.6);
        cr->move_to(x + S / 2.0, y);
        cr->line_to(x + S / 2.0, y + S);
        cr->move_to(x, y + S / 2.0);
        cr->line_to(x + S, y + S / 2.0);
        cr->stroke();
        // label uses the current colour, which is still the translucent white of the cross lines.
        cr->set_source_rgb(0, 0, 0);
        label(cr,
              std::string(names[tile]) + " (" + std::to_string(c) + ", " + std::to_string(r) + ")",
              x + S / 2.0, y + S + 13, 10);
    }
    image->write_to_png(path);
}

void write_looks(const Tileset& tileset, const std::string& path) {
    constexpr int S = 48, PER_ROW = 12, CAPTION = 16;
    // Rounds up so that a partly filled last row gets its space: 47 looks at 12 per row give 58 /
    // 12 = 4 rows.
    const int rows = (autotile::LOOK_COUNT + PER_ROW - 1) / PER_ROW;
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, PER_ROW * (S + 6) + 6,
                                             rows * (S + CAPTION + 6) + 6);
    auto cr = Cairo::Context::create(image);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    // In the terrain sheet each terrain has a row and each look a column.
    const int row = autotile::terrain_index(sample_tiles::autotile_id(KEY));
    for (int look = 0; look < autotile::LOOK_COUNT; ++look) {
        // Look 13 is the second one in the second row, so its corner is at (6 + 54, 6 + 70) = (60,
        // 76).
        const double x = 6 + look % PER_ROW * (S + 6), y = 6 + look / PER_ROW * (S + CAPTION + 6);
        cr->save();
        cr->rectangle(x, y, S, S);
        cr->clip();
        // Moves the sheet left by `look` tiles and up by `row` tiles, so the wanted one lies under
        // the clip.
        paint_enlarged(cr, tileset.get_terrain_tiles(), x - look * S, y - row * S, S / 16.0);
        cr->restore();
        cr->set_source_rgb(0, 0, 0);
        label(cr, std::to_string(look), x + S / 2.0, y + S + 12, 11);
    }
    image->write_to_png(path);
}

// A lake with a bay and an island: first as plain tiles (every cell its preview), then joined.
void write_map(const std::shared_ptr<Tileset>& tileset, const std::string& path) {
    const int id = sample_tiles::autotile_id(KEY);
    // Seven strings of ten characters, matching the sizes of the grid and the loops below; W marks
    // water.
    const char* rows[] = {
        "..........", "..WWWW....", ".WWWWWWW..", ".WW.WWWW..",
        ".WWWWWWWW.", "...WWW.WW.", "..........",
    };
    TileGrid lower(7, 10, sample_tiles::GRASS);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            if (rows[y][x] == 'W') lower.at(x, y) = id;
    const TileGrid upper(7, 10);
    auto joined = map_image::render(lower, upper, tileset, SCALE_1_1, map_image::Layers::LOWER);
    constexpr int GAP = 16;
    // The picture's size comes from the joined map, but the plain half uses fixed cells of 32
    // pixels, 320 by 224 in all. Both have to agree in scale to fit side by side.
    const int w = joined->get_width(), h = joined->get_height();
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 2 * w + GAP, h);
    auto cr = Cairo::Context::create(image);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    // Plain: each water cell shows the block's preview tile.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool water = lower.at(x, y) == id;
            // Both branches are converted to a plain surface pointer, since ?: needs one common
            // type.
            auto tile = water ? Cairo::RefPtr<Cairo::Surface>(tileset->get_autotile(KEY))
                              : Cairo::RefPtr<Cairo::Surface>(
                                    tileset->get_tile(sample_tiles::GRASS, LAYER_TYPE_LOWER));
            cr->save();
            cr->rectangle(x * 32, y * 32, 32, 32);
            // The autotile surface holds the whole block; the clip leaves its first tile, the
            // preview.
            cr->clip();
            paint_enlarged(cr, tile, x * 32, y * 32, 2);
            cr->restore();
        }
    cr->set_source(joined, w + GAP, 0);
    cr->paint();
    image->write_to_png(path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TILESET.png OUTPUT_FOLDER\n", argv[0]);
        return 1;
    }
    auto tileset = std::make_shared<Tileset>(std::string(argv[1]));
    // A load failure is reported through load_error, so it must be checked before anything is
    // drawn.
    if (!tileset->load_error().empty()) {
        std::fprintf(stderr, "%s\n", tileset->load_error().c_str());
        return 1;
    }
    // The folder is not created here and has to exist already.
    const std::string folder = argv[2];
    write_block(*tileset, folder + "/terrain-block.png");
    write_looks(*tileset, folder + "/terrain-looks.png");
    write_map(tileset, folder + "/terrain-map.png");
    return 0;
}
