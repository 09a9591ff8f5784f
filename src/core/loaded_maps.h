#pragma once

#include <sigc++/sigc++.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/cell_block.h"
#include "core/enums.h"
#include "core/history_step.h"
#include "core/point.h"
#include "core/rect.h"
#include "core/tile_grid.h"

class Map;
struct MapEvent;
namespace UndoManager {
class Stack;
}

// The cells of one layer that a step changed; `area` has width 0 when no cell changed. A step
// of the events names instead the cells whose events changed (at most two: where an event was
// and where it is).
struct CellsChange {
    LayerType layer = LAYER_TYPE_LOWER;
    Rect area;
    std::vector<Point> event_cells;

    bool tiles_changed() const { return area.width > 0 && area.height > 0; }
    bool empty() const { return !tiles_changed() && event_cells.empty(); }
};

// The maps of the open project whose files were read, or which were created since: each with
// its undo history and whether it changed since it was read or last saved. Keyed by map id.
class LoadedMaps {
  public:
    LoadedMaps();
    ~LoadedMaps();
    LoadedMaps(const LoadedMaps&) = delete;
    LoadedMaps& operator=(const LoadedMaps&) = delete;

    // Adds the map (replacing one under the same id) with a new, empty history. A map made in
    // the editor has no file yet and counts as changed.
    void insert(int map_id, std::shared_ptr<Map> map, bool changed);
    void remove(int map_id);
    void clear();

    bool contains(int map_id) const { return entries_.count(map_id) != 0; }
    bool empty() const { return entries_.empty(); }
    // nullptr when the map is not loaded.
    Map* map(int map_id) const;
    UndoManager::Stack* stack(int map_id) const;
    // Ids in ascending order.
    std::vector<int> ids() const;
    // The largest loaded id; 0 when none is loaded.
    int largest_id() const;

    // Starts a new, empty history for the map (after a resize or a shift, which the recorded
    // differences would no longer fit).
    void renew_stack(int map_id);
    void mark_changed(int map_id);
    // The map's file now holds the record: unchanged, and its history ends.
    void mark_saved(int map_id);
    bool is_changed(int map_id) const;
    bool any_changed() const;

    // Writes the block `ids` into `layer` (lower or upper) with its top-left cell at map cell
    // (x, y), cells outside the map dropped, and records the change as one undoable step.
    // Returns the cells that changed; empty (and nothing recorded) when none did, the map is
    // not loaded or the layer is not a tile layer. Costs in proportion to the block alone.
    CellsChange paint(int map_id, LayerType layer, int x, int y, const TileGrid& ids);
    // Writes a block into each of several layers as one undoable step; returns the cells that
    // changed, one entry per layer that changed.
    struct LayerBlock {
        LayerType layer = LAYER_TYPE_LOWER;
        CellBlock block;
    };
    std::vector<CellsChange> paint_layers(int map_id, const std::vector<LayerBlock>& blocks);
    // One step back or forward in the map's history; the map counts as changed unless the step
    // brought it back to the state it was read or saved in (and nothing outside the history
    // changed it since). Return the cells the step changed, one entry per layer (none when there
    // was no step), and what the step was.
    struct Stepped {
        std::vector<CellsChange> changes;
        HistoryStep step;
    };
    Stepped undo(int map_id);
    Stepped redo(int map_id);

    // Replaces the event `event_id` of the map (0 or an id the map lacks: none) by `after`
    // (nullopt: none), as one undoable step. Refused, changing nothing (empty change), when the
    // map is not loaded, there is neither an event before nor one after, `after` equals the
    // event before, or `after` cannot stand on the map (Map::can_put_event, the event before
    // set aside) or takes the id of another event.
    CellsChange change_event(int map_id, int event_id, const std::optional<MapEvent>& after);

    // Emitted whenever any history may have changed whether it can undo or redo.
    sigc::signal<void()>& signal_history_changed() { return signal_history_changed_; }

  private:
    struct Entry {
        std::shared_ptr<Map> map;
        std::shared_ptr<UndoManager::Stack> stack;
        // Changed by something the history does not hold (properties, a shift, a new map). The
        // history itself starts where the record equals its file (Save ends it), so undoing
        // every step leaves a map changed only by this.
        bool changed_outside = false;
    };
    static bool changed(const Entry& entry);
    Entry* find(int map_id);
    const Entry* find(int map_id) const;
    std::shared_ptr<UndoManager::Stack> make_stack(const std::shared_ptr<Map>& map);

    std::map<int, Entry> entries_;
    sigc::signal<void()> signal_history_changed_;
};
