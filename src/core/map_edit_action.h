#pragma once

#include <memory>

#include "core/enums.h"
#include "core/tile_grid.h"
#include "core/undo_action.h"

namespace UndoManager {

// A change of the tiles of one layer, kept as the per-cell difference old − new. The difference
// is taken modulo 2^32, so applying and unapplying are exact inverses for every tile id.
class MapEditAction : public Action {
  public:
    // `difference` must have the shape of the layer the action will change; `changed_cells` is
    // the number of its non-zero cells.
    MapEditAction(LayerType layer, TileGrid difference, int changed_cells);

    // The action that turns `before` into `after` on `layer`; nullptr (with a warning) when the
    // two grids differ in shape.
    static std::shared_ptr<MapEditAction> from_change(LayerType layer, const TileGrid& before,
                                                      const TileGrid& after);

    void apply(Map& map) override;
    void unapply(Map& map) override;

    LayerType get_layer() const { return layer_; }
    const TileGrid& get_difference() const { return difference_; }
    int get_changed_cells() const { return changed_cells_; }

  private:
    // The map's layer that the action fits, or nullptr after a warning naming `where`.
    TileGrid* target(Map& map, const char* where) const;

    TileGrid difference_;
    LayerType layer_;
    int changed_cells_;
};

}  // namespace UndoManager
