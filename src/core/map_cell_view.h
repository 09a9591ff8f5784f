#pragma once

#include <cstdint>

#include "core/cell_preview.h"
#include "core/enums.h"
#include "core/tile_grid.h"

// The cells a view of a map draws: the map record's two layers, with the cells of a tool's
// CELLS preview in place of those it covers on its layer. It holds pointers only, no cells of
// its own: make one for each use, while the record and the preview live.
class MapCellView {
  public:
    // Whether a floating STAMP on the lower layer shows in place of the map's cells it covers,
    // as it will once written (the map canvas: the terrain around it then joins it). Otherwise
    // only a CELLS preview shows.
    enum class Stamp { LEFT_OUT, SHOWN_ON_LOWER };

    MapCellView() = default;
    // `upper` must have the lower layer's size; a grid of another size shows empty cells.
    MapCellView(const TileGrid& lower, const TileGrid& upper, const CellPreview* preview = nullptr,
                Stamp stamp = Stamp::LEFT_OUT)
        : lower_(&lower), upper_(&upper), preview_(preview) {
        const bool shown_stamp = preview_ && stamp == Stamp::SHOWN_ON_LOWER &&
                                 preview_->kind == CellPreview::STAMP &&
                                 preview_->layer == LAYER_TYPE_LOWER;
        if (preview_ && preview_->kind != CellPreview::CELLS && !shown_stamp) preview_ = nullptr;
    }

    // The map size in cells (the lower layer's); 0 × 0 for no map.
    int width() const { return lower_ ? lower_->columns : 0; }
    int height() const { return lower_ ? lower_->rows : 0; }
    bool empty() const { return width() <= 0 || height() <= 0; }

    // The id shown at map cell (x, y) of the lower or upper layer; 0 outside the map.
    int32_t at(LayerType layer, int x, int y) const {
        // A stamp may reach past the map's edge; nothing of it lies outside the map.
        if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
        if (preview_ && preview_->layer == layer) {
            const CellBlock& b = preview_->block;
            const int px = x - b.x, py = y - b.y;
            if (b.ids.contains(px, py)) return b.ids.at(px, py);
        }
        const TileGrid* grid = layer == LAYER_TYPE_LOWER   ? lower_
                               : layer == LAYER_TYPE_UPPER ? upper_
                                                           : nullptr;
        if (!grid || !grid->contains(x, y) || grid->cells.size() != grid->index(0, grid->rows))
            return 0;
        return grid->at(x, y);
    }
    // The record's layer, without the preview; nullptr for the event layer or no map.
    const TileGrid* record(LayerType layer) const {
        return layer == LAYER_TYPE_LOWER ? lower_ : layer == LAYER_TYPE_UPPER ? upper_ : nullptr;
    }

    // The preview shown (a CELLS preview, or a stamp shown on the lower layer), or nullptr. Its
    // area may reach past the map's edge.
    const CellPreview* preview() const { return preview_; }

  private:
    const TileGrid* lower_ = nullptr;
    const TileGrid* upper_ = nullptr;
    const CellPreview* preview_ = nullptr;
};
