#include "ui/ipaint_tiles.h"

#include <algorithm>

#include "render/tileset.h"
#include "ui/tiled_map_drawing_area.h"

namespace {

// The bounding rectangle (map cells) of the cells whose id the edit changed; width 0 for none.
Rect changed_cells(const LayerEdit& edit) {
    int left = edit.area.width, top = edit.area.height, right = -1, bottom = -1;
    for (int r = 0; r < edit.area.height; ++r) {
        for (int c = 0; c < edit.area.width; ++c) {
            if (edit.before.at(c, r) == edit.after.at(c, r)) continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    if (right < 0) return Rect{};
    return Rect{edit.area.x + left, edit.area.y + top, right - left + 1, bottom - top + 1};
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
    MapRenderer& renderer = painting_area().get_renderer();
    TileGrid before = renderer.get_layer_scheme(layer);
    LayerEdit edit = renderer.apply_painting(layer, get_painting(), painting_position());
    cancel_painting();
    Rect changed = changed_cells(edit);
    if (changed.width == 0) return;
    // A copy: whoever listens may load other layers into the canvas while handling it.
    TileGrid after = renderer.get_layer_scheme(layer);
    on_tiles_painted(layer, before, after, changed);
}

void IPaintTiles::cancel_painting() {
    if (!get_painting().surface) return;
    Painting ended = get_painting();
    ended.surface.clear();
    set_painting(std::move(ended));
}
