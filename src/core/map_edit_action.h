#pragma once

#include <memory>

#include "core/enums.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "core/undo_action.h"

namespace UndoManager {

// A change of the tiles of one layer, kept as the per-cell difference old − new. The difference
// is taken modulo 2^32, so applying and unapplying are exact inverses for every tile id.
// Only the smallest rectangle holding every non-zero cell of the difference is stored: a
// painting changes a few cells of a layer that may have a quarter of a million, and a long
// history must not keep a whole layer per step.
class MapEditAction : public Action {
  public:
    // `difference` must have the shape of the layer the action will change; `changed_cells` is
    // the number of its non-zero cells.
    MapEditAction(LayerType layer, const TileGrid& difference, int changed_cells);

    // Writes the cells of `ids` from its cell `from` on over `area` of `target` (a layer of the
    // map, `layer`) and returns the action recording the change, in one pass over the block.
    // `area` lies within `target` and the cells from `from` within `ids`; nullptr (with a
    // warning) when they do not. An action that changed nothing has get_changed_cells() 0.
    static std::shared_ptr<MapEditAction> write_block(LayerType layer, TileGrid& target,
                                                      const Rect& area, const TileGrid& ids,
                                                      Point from);

    void apply(Map& map) override;
    void unapply(Map& map) override;

    LayerType get_layer() const { return layer_; }
    // The whole difference, in the shape of the layer.
    TileGrid get_difference() const;
    int get_changed_cells() const { return changed_cells_; }
    // The smallest rectangle (cells of the layer) holding every changed cell.
    const Rect& get_area() const { return area_; }

  private:
    // `area` (cells of the layer) holds every non-zero cell; `area_difference` is its part of
    // the difference.
    MapEditAction(LayerType layer, int rows, int columns, const Rect& area,
                  TileGrid area_difference, int changed_cells);

    // The map's layer that the action fits, or nullptr after a warning naming `where`.
    TileGrid* target(Map& map, const char* where) const;
    // Adds `sign` × the difference to every cell of `grid` (modulo 2^32).
    void add_to(TileGrid& grid, int sign) const;

    int rows_;
    int columns_;
    Rect area_;
    TileGrid area_difference_;
    LayerType layer_;
    int changed_cells_;
};

}  // namespace UndoManager
