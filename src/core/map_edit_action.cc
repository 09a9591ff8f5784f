#include "core/map_edit_action.h"

#include <glib.h>

#include <cstdio>

#include "core/map.h"

namespace UndoManager {

namespace {

// Wrap-around arithmetic: a difference of two extreme tile ids is exact modulo 2^32.
int32_t wrapping_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

MapEditAction::MapEditAction(LayerType layer, TileGrid difference, int changed_cells)
    : difference_(std::move(difference)), layer_(layer), changed_cells_(changed_cells) {
    std::printf("action changed: %d/%d\n", changed_cells_, difference_.rows * difference_.columns);
}

std::shared_ptr<MapEditAction> MapEditAction::from_change(LayerType layer, const TileGrid& before,
                                                          const TileGrid& after) {
    if (before.rows != after.rows || before.columns != after.columns ||
        before.cells.size() != after.cells.size()) {
        g_warning("action_map_edit: the layer before (%dx%d) and after (%dx%d) differ in shape",
                  before.columns, before.rows, after.columns, after.rows);
        return nullptr;
    }
    TileGrid difference(before.rows, before.columns);
    int changed = 0;
    for (size_t i = 0; i < before.cells.size(); ++i) {
        difference.cells[i] = wrapping_sub(before.cells[i], after.cells[i]);
        changed += difference.cells[i] != 0;
    }
    return std::make_shared<MapEditAction>(layer, std::move(difference), changed);
}

TileGrid* MapEditAction::target(Map& map, const char* where) const {
    TileGrid* grid = map.layer(layer_);
    if (grid == nullptr) {
        g_warning("%s: unsupported MapEditAction!", where);
        return nullptr;
    }
    if (grid->rows != difference_.rows || grid->columns != difference_.columns ||
        grid->cells.size() != difference_.cells.size()) {
        g_warning("action_map_edit: an edit of %dx%d cells does not fit a layer of %dx%d cells",
                  difference_.columns, difference_.rows, grid->columns, grid->rows);
        return nullptr;
    }
    return grid;
}

void MapEditAction::apply(Map& map) {
    TileGrid* grid = target(map, "action_map_edit:65");
    if (grid == nullptr) return;
    int32_t* cells = grid->cells.data();
    const int32_t* difference = difference_.cells.data();
    for (size_t i = 0, n = difference_.cells.size(); i < n; ++i) {
        cells[i] = wrapping_sub(cells[i], difference[i]);
    }
}

void MapEditAction::unapply(Map& map) {
    TileGrid* grid = target(map, "action_map_edit:90");
    if (grid == nullptr) return;
    int32_t* cells = grid->cells.data();
    const int32_t* difference = difference_.cells.data();
    for (size_t i = 0, n = difference_.cells.size(); i < n; ++i) {
        cells[i] = wrapping_add(cells[i], difference[i]);
    }
}

}  // namespace UndoManager
