/*
 * Cuts a tileset image into autotile blocks and a lower, an upper and a terrain sheet, and
 * converts between tile ids and sheet positions. The constructors all go through build(), which
 * makes transparent surfaces and then fills them in a fixed order, since part of the lower sheet
 * and the whole terrain sheet come from the blocks. The static methods need no image: they
 * calculate from the sheet layout alone. clear() drops the surfaces and takes a new generation, by
 * which caches notice the change.
 */
#include "render/tileset.h"

#include <cairomm/context.h>
#include <glibmm/convert.h>
#include <glibmm/fileutils.h>

#include "core/file_limits.h"
#include "render/lower_cell.h"
#include "render/png_picture.h"

#include <atomic>
#include <cstring>

namespace {

constexpr int T = Tileset::TILE_SIZE;

// Every tileset, and every clear() of one, gets a value no other sheet content ever had.
uint64_t next_generation() {
    // Atomic, so that tilesets made on different threads still get distinct numbers. The first
    // value is 1, which leaves 0 free for "nothing cached" in SheetCache.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

Cairo::RefPtr<Cairo::ImageSurface> transparent_surface(int width, int height) {
    return Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
}

// Copies the `width` x `height` pixel area at (sx, sy) of `source` to (dx, dy) of
// `destination`, alpha included; what lies outside the source becomes transparent.
void copy_area(const Cairo::RefPtr<Cairo::Surface>& source, int sx, int sy, int width, int height,
               const Cairo::RefPtr<Cairo::ImageSurface>& destination, int dx, int dy) {
    auto ctx = Cairo::Context::create(destination);
    ctx->set_operator(Cairo::OPERATOR_SOURCE);
    ctx->rectangle(dx, dy, width, height);
    // Shifts the source so that its (sx, sy) falls on (dx, dy): copying from (192, 0) to (0, 48)
    // puts its origin at (-192, 48).
    ctx->set_source(source, dx - sx, dy - sy);
    ctx->fill();
}

Cairo::RefPtr<Cairo::ImageSurface> read_png(const std::string& path, std::string& error) {
    return png_picture::read(
        path, {"tileset image", file_limits::TILESET_IMAGE, Tileset::MAX_IMAGE_SIDE, 0, 0}, error);
}

}  // namespace

Tileset::Tileset() : generation_(next_generation()) { build({}); }

Tileset::Tileset(const std::string& tileset_file) : generation_(next_generation()) {
    build(read_png(tileset_file, load_error_));
}

Tileset::Tileset(const Cairo::RefPtr<Cairo::ImageSurface>& image) : generation_(next_generation()) {
    build(image);
}

void Tileset::build(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    lower_layer_tiles_ = transparent_surface(SHEET_COLUMNS * T, LOWER_SHEET_ROWS * T);
    upper_layer_tiles_ = transparent_surface(SHEET_COLUMNS * T, UPPER_SHEET_ROWS * T);
    for (auto& block : autotiles_) block = transparent_surface(AUTOTILE_WIDTH, AUTOTILE_HEIGHT);
    terrain_tiles_ = transparent_surface(TERRAIN_SHEET_COLUMNS * T, TERRAIN_SHEET_ROWS * T);
    // Returning only now, with the surfaces made, means that a failed load still has sheets to
    // draw from; they become null only through clear().
    if (!image) return;
    // The blocks must be cut first, because load_lower_tiles() and load_terrain_tiles() read them.
    load_autotiles(image);
    load_lower_tiles(image);
    load_upper_tiles(image);
    load_terrain_tiles();
}

void Tileset::load_autotiles(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    for (int k = 0; k < AUTOTILE_COUNT; ++k) {
        // k = 8c + 2i + j: two columns of blocks, each walked left to right, top to bottom.
        const int c = k / 8, i = (k / 2) % 4, j = k % 2;
        // For k = 13, c = 1, i = 2 and j = 1, so the block is read from x = 144, y = 128.
        copy_area(image, AUTOTILE_WIDTH * (2 * c + j), AUTOTILE_HEIGHT * i, AUTOTILE_WIDTH,
                  AUTOTILE_HEIGHT, autotiles_[k], 0, 0);
    }
}

void Tileset::load_lower_tiles(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    // The top-left tiles of blocks 1 to 3 become ids 1 to 3; the top row of block 4 then supplies
    // ids 4 to 6.
    for (int key = 1; key <= 3; ++key)
        copy_area(autotiles_[key - 1], 0, 0, T, T, lower_layer_tiles_, T * (key - 1), 0);
    copy_area(autotiles_[3], 0, 0, 3 * T, T, lower_layer_tiles_, 3 * T, 0);
    // Keys 5 to 16 fill sheet rows 1 and 2 as ids 7 to 18: key 5 lands at column 0 of row 1, key
    // 16 at column 5 of row 2.
    for (int key = 5; key <= AUTOTILE_COUNT; ++key)
        copy_area(autotiles_[key - 1], 0, 0, T, T, lower_layer_tiles_, T * ((key + 1) % 6),
                  T * ((key + 1) / 6));
    // Fills rows 3 to 18 (ids 19 to 114); the copy after it fills rows 19 to 26 (ids 115 to 162).
    copy_area(image, 192, 0, 96, 256, lower_layer_tiles_, 0, 48);
    copy_area(image, 288, 0, 96, 128, lower_layer_tiles_, 0, 304);
}

void Tileset::load_upper_tiles(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    // Fills rows 0 to 7 (ids 1 to 48) from just below the area that ends the lower sheet; the next
    // copy fills rows 8 to 23 (ids 49 to 144).
    copy_area(image, 288, 128, 96, 128, upper_layer_tiles_, 0, 0);
    copy_area(image, 384, 0, 96, 256, upper_layer_tiles_, 0, 128);
}

void Tileset::load_terrain_tiles() {
    // flush() before and mark_dirty() after are what cairo asks for around direct access to a
    // surface's pixels.
    terrain_tiles_->flush();
    for (int index = 0; index < TERRAIN_SHEET_ROWS; ++index) {
        // Block keys count from 1, the array from 0.
        const auto& block = autotiles_[autotile::block_key(autotile::terrain_id(index)) - 1];
        block->flush();
        for (int look = 0; look < TERRAIN_SHEET_COLUMNS; ++look)
            compose_quarters(block, autotile::quarters(autotile::look_mask(look)), terrain_tiles_,
                             T * look, T * index);
    }
    terrain_tiles_->mark_dirty();
}

Cairo::RefPtr<Cairo::ImageSurface> Tileset::get_layer_tiles(LayerType layer) const {
    switch (layer) {
        case LAYER_TYPE_LOWER:
            // This is the tileset's own surface, not a copy: drawing on it would change the sheet
            // for every holder without changing generation().
            return lower_layer_tiles_;
        case LAYER_TYPE_UPPER:
        case LAYER_TYPE_EVENT:
            return upper_layer_tiles_;
    }
    return {};
}

Cairo::RefPtr<Cairo::ImageSurface> Tileset::get_autotile(int key) const {
    if (key < 1 || key > AUTOTILE_COUNT) return {};
    return autotiles_[key - 1];
}

Cairo::RefPtr<Cairo::ImageSurface> Tileset::get_tile(int tile_id, LayerType layer) const {
    auto tile = transparent_surface(T, T);
    auto sheet = layer == LAYER_TYPE_LOWER ? lower_layer_tiles_ : upper_layer_tiles_;
    // An id past the sheet would put the copy's pixel offset past the int range.
    if (sheet && is_valid_tile_id(tile_id, layer)) {
        // Id 20 is column 1, row 3, so its pixels start at (16, 48) on the sheet.
        const Point p = get_tile_position(tile_id);
        copy_area(sheet, T * p.x, T * p.y, T, T, tile, 0, 0);
    }
    return tile;
}

Point Tileset::get_tile_position(int tile_id) {
    // In 64 bits, so that the smallest int has a position too.
    const int64_t index = int64_t{tile_id} - 1;
    // Id 7 has index 6 and gives column 0, row 1. Id 0 has index -1 and gives column -1, row 0, so
    // callers that need a cell on the sheet check is_valid_tile_id() first.
    return Point{static_cast<int>(index % SHEET_COLUMNS), static_cast<int>(index / SHEET_COLUMNS)};
}

int Tileset::get_sheet_rows(LayerType layer) {
    return layer == LAYER_TYPE_LOWER ? LOWER_SHEET_ROWS : UPPER_SHEET_ROWS;
}

bool Tileset::is_valid_tile_id(int tile_id, LayerType layer) {
    return tile_id >= 1 && tile_id <= SHEET_COLUMNS * get_sheet_rows(layer);
}

TileGrid Tileset::get_tiles_ids(Rect& tiles_rect) {
    tiles_rect.normalize();
    TileGrid ids(tiles_rect.height, tiles_rect.width);
    // A rectangle at (1, 2), two cells wide and one high, gives ids 14 and 15.
    for (int r = 0; r < ids.rows; ++r)
        for (int c = 0; c < ids.columns; ++c)
            ids.at(c, r) = get_tile_id(tiles_rect.x + c, tiles_rect.y + r);
    return ids;
}

Rect Tileset::get_sheet_rect(const TileGrid& ids, LayerType layer) {
    if (ids.rows <= 0 || ids.columns <= 0 || !ids.well_formed() ||
        !is_valid_tile_id(ids.at(0, 0), layer))
        return Rect{};
    const Point first = get_tile_position(ids.at(0, 0));
    const Rect sheet_rect{first.x, first.y, ids.columns, ids.rows};
    // The id comparison below cannot catch a block that runs over the right edge: ids 6 and 7 side
    // by side start at column 5 and match get_tile_id(), yet 7 lies on the next row.
    if (sheet_rect.intersect(Rect{0, 0, SHEET_COLUMNS, get_sheet_rows(layer)}) != sheet_rect)
        return Rect{};
    for (int r = 0; r < ids.rows; ++r)
        for (int c = 0; c < ids.columns; ++c)
            if (ids.at(c, r) != get_tile_id(first.x + c, first.y + r)) return Rect{};
    return sheet_rect;
}

Rect Tileset::get_selected_area(Rect selected_tiles, int tile_size) {
    int px = selected_tiles.x * tile_size, py = selected_tiles.y * tile_size;
    int pw = selected_tiles.width * tile_size, ph = selected_tiles.height * tile_size;
    // A negative offset moves the corner back to the opposite cell. Anchor (3, 2) with offset (-1,
    // 0) at 16 becomes x = 32, width 16, and the added cell makes it 32 wide, covering columns 2
    // and 3.
    if (pw < 0) {
        pw = -pw;
        px -= pw;
    }
    if (ph < 0) {
        ph = -ph;
        py -= ph;
    }
    return Rect{px, py, pw + tile_size, ph + tile_size};
}

void Tileset::clear() {
    // Only this object's references are dropped; a surface that a caller still holds stays alive.
    lower_layer_tiles_.clear();
    upper_layer_tiles_.clear();
    for (auto& block : autotiles_) block.clear();
    terrain_tiles_.clear();
    generation_ = next_generation();
}
