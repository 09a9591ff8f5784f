/*
 * Carries a tile painting from preview to map: paint_with_pencil() makes it from the selected
 * tiles, draw_painting_layer() draws it, and apply_painted_tiles() hands its cells to
 * on_cells_painted(). The painting is kept by the implementing class, reached through
 * get_painting() and set_painting().
 */
#include "ui/ipaint_tiles.h"

#include "render/tileset.h"
#include "ui/tiled_map_drawing_area.h"

namespace {

// The part of `block` (top-left at map cell `at`) that lies within `layer`, or an empty grid
// when that part holds only the ids the layer already has.
TileGrid changing_part(const TileGrid& layer, const TileGrid& block, Point at, Rect& cut) {
    cut = Rect{at.x, at.y, block.columns, block.rows}.intersect(
        Rect{0, 0, layer.columns, layer.rows});
    if (cut.width <= 0 || cut.height <= 0) return {};
    TileGrid part(cut.height, cut.width);
    bool differs = false;
    for (int r = 0; r < cut.height; ++r) {
        for (int c = 0; c < cut.width; ++c) {
            // A block three columns wide at x = -1 is cut to x = 0, width 2; its column 0 - (-1) +
            // 0 = 1 is the first one used.
            const int32_t id = block.at(cut.x - at.x + c, cut.y - at.y + r);
            part.at(c, r) = id;
            differs = differs || id != layer.at(cut.x + c, cut.y + r);
        }
    }
    return differs ? part : TileGrid{};
}

}  // namespace

void IPaintTiles::paint_with_pencil(Rect selector) {
    TiledMapDrawingArea& area = painting_area();
    const auto& tileset = get_tileset();
    if (!tileset) return;
    set_painting(
        make_painting(*tileset, area.get_current_layer(), selector, area.get_current_scale()));
}

void IPaintTiles::draw_painting_layer(const Cairo::RefPtr<Cairo::Context>& ctx, int x,
                                      int y) const {
    draw_painting(ctx, get_painting(), x, y);
}

void IPaintTiles::apply_painted_tiles(LayerType layer) {
    if (!is_painting_pending() || layer == LAYER_TYPE_EVENT) return;
    // Tiles and position are taken before cancel_painting() replaces the painting.
    const TileGrid block = get_painting().tiles;
    const Rect position = painting_position();
    cancel_painting();
    Rect cut;
    const TileGrid part = changing_part(painting_area().get_layer_scheme(layer), block,
                                        Point{position.x, position.y}, cut);
    // Off the map or without any differing id nothing is reported, though the preview has ended.
    if (part.empty()) return;
    on_cells_painted(layer, cut.x, cut.y, part);
}

void IPaintTiles::cancel_painting() {
    // Without a surface there is no preview to end, so set_painting() is not called.
    if (!get_painting().surface) return;
    Painting ended = get_painting();
    ended.surface.clear();
    set_painting(std::move(ended));
}
