#pragma once

#include <cairomm/surface.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/autotile.h"
#include "core/enums.h"
#include "core/point.h"
#include "core/rect.h"
#include "core/tile_grid.h"

// One tileset image sliced into what the editor draws with: a lower-layer sheet of 6 x 27 tiles,
// an upper-layer sheet of 6 x 24 tiles, sixteen autotile blocks of 3 x 4 tiles, and the terrain
// sheet composed from the blocks (core/autotile.h). Tiles are 16 x 16 pixels on the image and
// on the sheets. A tile id names a sheet position: column c,
// row r has id r * 6 + c + 1; 0 is an empty map cell. The event layer uses the upper-layer sheet.
//
// The canvas and the palette share one tileset (std::shared_ptr); clear() empties it for both.
// Every surface handed out is ARGB32 and may be kept by the caller.
class Tileset {
  public:
    static constexpr int TILE_SIZE = 16;  // pixels, on the image and on the sheets
    static constexpr int SHEET_COLUMNS = 6;
    static constexpr int LOWER_SHEET_ROWS = 27;
    static constexpr int UPPER_SHEET_ROWS = 24;
    static constexpr int AUTOTILE_COUNT = 16;
    static constexpr int AUTOTILE_WIDTH = 48;  // pixels
    static constexpr int AUTOTILE_HEIGHT = 64;
    // The terrain sheet: one row per autotile id in id order (1, 2, 3, 7 ... 18), one column per
    // look (autotile::look_index).
    static constexpr int TERRAIN_SHEET_COLUMNS = autotile::LOOK_COUNT;
    static constexpr int TERRAIN_SHEET_ROWS = autotile::TERRAIN_COUNT;
    // Images larger than this in either direction are refused before decoding, so a file cannot
    // make the editor allocate gigabytes. The sheets only read the top-left 480 x 256 pixels.
    static constexpr int MAX_IMAGE_SIDE = 4096;

    // A fully transparent tileset: every tile drawn from it is transparent.
    Tileset();
    // Reads the PNG file at `tileset_file`. A file that is missing, unreadable, not a PNG, or
    // larger than MAX_IMAGE_SIDE leaves the tileset transparent; load_error() then says why.
    // An image smaller than 480 x 256 leaves transparent what would come from outside it.
    explicit Tileset(const std::string& tileset_file);
    // Slices an image already in memory (any cairo image format).
    explicit Tileset(const Cairo::RefPtr<Cairo::ImageSurface>& image);

    Tileset(const Tileset&) = delete;
    Tileset& operator=(const Tileset&) = delete;

    // Empty when the image was read; otherwise a sentence for a warning or the status bar.
    const std::string& load_error() const { return load_error_; }

    // The 96 x 432 pixel lower-layer sheet; null after clear().
    Cairo::RefPtr<Cairo::ImageSurface> get_lower_layer_tiles() const { return lower_layer_tiles_; }
    // The 96 x 384 pixel upper-layer sheet; null after clear().
    Cairo::RefPtr<Cairo::ImageSurface> get_upper_layer_tiles() const { return upper_layer_tiles_; }
    // LAYER_TYPE_LOWER: the lower-layer sheet; LAYER_TYPE_UPPER and LAYER_TYPE_EVENT: the
    // upper-layer sheet; any other value: null.
    Cairo::RefPtr<Cairo::ImageSurface> get_layer_tiles(LayerType layer) const;
    // The 48 x 64 pixel autotile block of `key` 1 ... 16; null for another key or after clear().
    Cairo::RefPtr<Cairo::ImageSurface> get_autotile(int key) const;
    // The 752 x 240 pixel terrain sheet: the look l of terrain index t at tile (l, t), each
    // quarter copied from the block as autotile::quarters says; null after clear().
    Cairo::RefPtr<Cairo::ImageSurface> get_terrain_tiles() const { return terrain_tiles_; }

    // A new 16 x 16 surface holding one tile of the lower-layer sheet (LAYER_TYPE_LOWER) or the
    // upper-layer sheet (any other layer). Fully transparent for id 0, a negative id, an id past
    // the end of the sheet, or after clear(). Meant for single tiles; the map renderer draws
    // straight from the sheets instead.
    Cairo::RefPtr<Cairo::ImageSurface> get_tile(int tile_id, LayerType layer) const;

    // Id of the tile at sheet column `x`, row `y` (cells): y * 6 + x + 1. Not bounded to the
    // sheet: a seventh column names a tile of the next row.
    static int get_tile_id(int x, int y) { return y * SHEET_COLUMNS + x + 1; }
    // Sheet column and row (cells) of a tile id, dividing with truncation toward zero; may lie
    // outside the sheet for ids that name no tile.
    static Point get_tile_position(int tile_id);
    // Rows of the sheet of `layer` (27 for the lower layer, 24 otherwise).
    static int get_sheet_rows(LayerType layer);
    // Whether `tile_id` names a tile of the sheet of `layer`.
    static bool is_valid_tile_id(int tile_id, LayerType layer);

    // The ids of a block of sheet cells. `tiles_rect` (cells, maybe a signed extent counting
    // the anchor cell) is normalised in place; the grid has its height rows and width columns.
    static TileGrid get_tiles_ids(Rect& tiles_rect);
    // The rectangle of sheet cells of `layer` whose ids `ids` are, in the same arrangement;
    // (0, 0, 0, 0) when the block is no such rectangle (an empty cell, an id of no tile, ids
    // out of their sheet order, or no cells).
    static Rect get_sheet_rect(const TileGrid& ids, LayerType layer);
    // The pixel area of a selection given as anchor (x, y) and signed offset (width, height) to
    // the opposite corner cell, 0 meaning a single cell; `tile_size` in pixels per cell.
    static Rect get_selected_area(Rect selected_tiles, int tile_size);

    // Releases both sheets and the autotile blocks; afterwards every tile is transparent.
    void clear();
    // Changes whenever the sheets' pixels change (clear()), so that caches built from the
    // sheets can tell they are stale.
    uint64_t generation() const { return generation_; }

  private:
    void build(const Cairo::RefPtr<Cairo::ImageSurface>& image);
    void load_autotiles(const Cairo::RefPtr<Cairo::ImageSurface>& image);
    void load_lower_tiles(const Cairo::RefPtr<Cairo::ImageSurface>& image);
    void load_upper_tiles(const Cairo::RefPtr<Cairo::ImageSurface>& image);
    void load_terrain_tiles();

    Cairo::RefPtr<Cairo::ImageSurface> lower_layer_tiles_;
    Cairo::RefPtr<Cairo::ImageSurface> upper_layer_tiles_;
    std::array<Cairo::RefPtr<Cairo::ImageSurface>, AUTOTILE_COUNT> autotiles_;
    Cairo::RefPtr<Cairo::ImageSurface> terrain_tiles_;
    std::string load_error_;
    uint64_t generation_;
};
