/*
 * Exercises the table that holds, for each map id, the map's record, its undo stack and whether it
 * differs from what was saved. Painting writes a block into the record and makes one undo step, or
 * is refused and leaves everything as it was. Undo and redo change the record and the changed flag
 * together. Saving clears both the flag and the history, so the flag follows from how far the
 * history is from its start, unless a map was new or marked by hand.
 */
#include "core/loaded_maps.h"

#include <gtest/gtest.h>

#include "core/map.h"
#include "core/undo_stack.h"

namespace {

std::shared_ptr<Map> small_map(const char* name) {
    auto map = std::make_shared<Map>(name);
    map->set_size(3, 2);
    return map;
}

// Works on a copy of the lower layer, so the map itself stays as it is until the result is
// painted.
TileGrid painted(const Map& map, int x, int y, int32_t id) {
    TileGrid layer = map.get_lower_layer();
    layer.at(x, y) = id;
    return layer;
}

// Paints `after` as a block over the whole layer, as the document's edit path does; whether it
// changed anything (one undo step then).
bool paint_layer(LoadedMaps& maps, int map_id, LayerType layer, const TileGrid& after) {
    return !maps.paint(map_id, layer, 0, 0, after).empty();
}

}  // namespace

TEST(LoadedMaps, TablesAndChangeFlags) {
    LoadedMaps maps;
    EXPECT_EQ(maps.largest_id(), 0);
    maps.insert(7, small_map("A"), false);
    // The last argument marks a map that has no saved file yet, so map 2 counts as changed from
    // the start.
    maps.insert(2, small_map("B"), true);
    // Ids come back in ascending order, not in the order of insertion.
    EXPECT_EQ(maps.ids(), (std::vector<int>{2, 7}));
    EXPECT_EQ(maps.largest_id(), 7);
    EXPECT_FALSE(maps.is_changed(7));
    EXPECT_TRUE(maps.is_changed(2));
    EXPECT_TRUE(maps.any_changed());
    EXPECT_EQ(maps.map(3), nullptr);
    EXPECT_EQ(maps.stack(3), nullptr);

    maps.mark_saved(2);
    EXPECT_FALSE(maps.any_changed());
    maps.mark_changed(7);
    EXPECT_TRUE(maps.is_changed(7));
    maps.remove(7);
    EXPECT_FALSE(maps.contains(7));
    // Map 7 was the only changed one; its flag must go with it, or the table would still ask to be
    // saved.
    EXPECT_FALSE(maps.any_changed());
    maps.clear();
    EXPECT_TRUE(maps.empty());
}

TEST(LoadedMaps, PaintingReachesTheRecordAndUndoRestoresIt) {
    LoadedMaps maps;
    maps.insert(1, small_map("A"), false);
    int history_signals = 0;
    maps.signal_history_changed().connect([&] { ++history_signals; });
    // Painting, undo and redo change this same object in place, so the reference shows each new
    // state.
    Map& map = *maps.map(1);
    const TileGrid original = map.get_lower_layer();

    ASSERT_TRUE(paint_layer(maps, 1, LAYER_TYPE_LOWER, painted(map, 2, 1, 9)));
    EXPECT_EQ(map.get_lower_layer().at(2, 1), 9);
    EXPECT_TRUE(maps.is_changed(1));
    EXPECT_TRUE(maps.stack(1)->can_undo());
    EXPECT_EQ(history_signals, 1);

    maps.mark_saved(1);
    EXPECT_FALSE(maps.is_changed(1));
    // Saving empties the history: undo cannot go back past the saved record. That is why tile 9
    // outlives the undo below.
    EXPECT_FALSE(maps.stack(1)->can_undo());

    ASSERT_TRUE(paint_layer(maps, 1, LAYER_TYPE_LOWER, painted(map, 0, 0, 4)));
    maps.undo(1);
    EXPECT_EQ(map.get_lower_layer().at(0, 0), original.at(0, 0));
    EXPECT_EQ(map.get_lower_layer().at(2, 1), 9);
    EXPECT_FALSE(maps.is_changed(1)) << "undone back to the saved record";
    EXPECT_TRUE(maps.stack(1)->can_redo());
    maps.redo(1);
    EXPECT_EQ(map.get_lower_layer().at(0, 0), 4);
    EXPECT_TRUE(maps.is_changed(1));
}

TEST(LoadedMaps, AMapIsUnchangedExactlyWhenItsHistoryIsBackAtItsStart) {
    LoadedMaps maps;
    maps.insert(1, small_map("A"), false);
    maps.insert(2, small_map("New"), true);
    Map& map = *maps.map(1);
    // Each step, then whether map 1 counts as changed afterwards.
    const std::pair<const char*, bool> steps[] = {
        {"paint", true}, {"paint", true}, {"undo", true},  {"undo", false},
        {"undo", false}, {"redo", true},  {"undo", false}, {"paint", true},
        {"undo", false}, {"mark", true},  {"paint", true}, {"undo", true},
    };
    int id = 1;
    for (auto [step, changed] : steps) {
        const std::string name = step;
        // A new id for each paint keeps it different from the cell's present tile; an equal one
        // would be refused and make no step.
        if (name == "paint") paint_layer(maps, 1, LAYER_TYPE_LOWER, painted(map, 0, 0, ++id));
        if (name == "undo") maps.undo(1);
        if (name == "redo") maps.redo(1);
        if (name == "mark") maps.mark_changed(1);  // as Map Properties does
        EXPECT_EQ(maps.is_changed(1), changed) << "after " << name << " " << id;
    }
    // A map made in the editor has no file: changed whatever its history.
    ASSERT_TRUE(paint_layer(maps, 2, LAYER_TYPE_LOWER, painted(*maps.map(2), 1, 1, 5)));
    maps.undo(2);
    EXPECT_TRUE(maps.is_changed(2));
    // From here on the map has a saved state to compare with, so it can be unchanged.
    maps.mark_saved(2);
    EXPECT_FALSE(maps.is_changed(2));
}

TEST(LoadedMaps, PaintingThatChangesNothingOrDoesNotFitIsRefused) {
    LoadedMaps maps;
    maps.insert(1, small_map("A"), false);
    Map& map = *maps.map(1);
    EXPECT_FALSE(paint_layer(maps, 1, LAYER_TYPE_LOWER, map.get_lower_layer()));
    // A block that does not fit: wholly off the map, or claiming more cells than it holds.
    EXPECT_TRUE(maps.paint(1, LAYER_TYPE_LOWER, 5, 5, TileGrid(5, 5, 1)).empty());
    // The grid holds six cells, but with five columns it claims at least ten. Painting it would
    // read past its end, so it has to be refused.
    TileGrid misfit(2, 3, 1);
    misfit.columns = 5;
    EXPECT_TRUE(maps.paint(1, LAYER_TYPE_LOWER, 0, 0, misfit).empty());
    // The event layer holds no tiles to paint, and map 4 was never inserted.
    EXPECT_FALSE(paint_layer(maps, 1, LAYER_TYPE_EVENT, TileGrid(2, 3, 1)));
    EXPECT_FALSE(paint_layer(maps, 4, LAYER_TYPE_LOWER, TileGrid(2, 3, 1)));
    EXPECT_FALSE(maps.is_changed(1));
    EXPECT_FALSE(maps.stack(1)->can_undo());
}

TEST(LoadedMaps, RenewedHistoryForgetsTheOldStack) {
    LoadedMaps maps;
    maps.insert(1, small_map("A"), false);
    Map& map = *maps.map(1);
    ASSERT_TRUE(paint_layer(maps, 1, LAYER_TYPE_UPPER, [&] {
        TileGrid layer = map.get_upper_layer();
        layer.at(1, 1) = 3;
        return layer;
    }()));
    // Unlike mark_saved, this drops the history but keeps the changed flag: the painted tile is
    // still unsaved, though it can no longer be undone. The undo below therefore leaves tile 3 in
    // place.
    maps.renew_stack(1);
    EXPECT_FALSE(maps.stack(1)->can_undo());
    EXPECT_TRUE(maps.is_changed(1));
    maps.undo(1);
    EXPECT_EQ(map.get_upper_layer().at(1, 1), 3);
}
