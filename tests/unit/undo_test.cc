/*
 * Checks that a layer edit recorded as an action can be reverted and repeated exactly, and that
 * the undo stack steps through such actions while signalling what became possible. The helpers
 * write tiles first and get back an action describing the write, so the map already shows the
 * result when the action is pushed, and push must not apply it again. The stack tests share one
 * map, stack and signal log through the fixture, and draining the log limits an expectation to the
 * signals since the last drain.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/map.h"
#include "core/map_edit_action.h"
#include "core/undo_stack.h"
#include "model_test_support.h"

using UndoManager::MapEditAction;
using UndoManager::Stack;

namespace {

// Records the order in which the two signals of a stack arrive.
struct SignalLog {
    // Both lambdas hold the address of this log, so it must not be copied or moved while the stack
    // can still emit.
    explicit SignalLog(Stack& stack) {
        stack.signal_can_undo_changed().connect([this] { events.push_back("undo"); });
        stack.signal_can_redo_changed().connect([this] { events.push_back("redo"); });
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Paints `tile` at (x, y) of the map's lower layer and returns the action recording it.
std::shared_ptr<MapEditAction> paint(Map& map, int x, int y, int32_t tile) {
    return MapEditAction::write_block(LAYER_TYPE_LOWER, *map.layer(LAYER_TYPE_LOWER),
                                      Rect{x, y, 1, 1}, TileGrid(1, 1, tile), Point{0, 0});
}

// The action that turns `before` into `after` (grids of one shape), written as one block.
std::shared_ptr<MapEditAction> change(LayerType layer, const TileGrid& before,
                                      const TileGrid& after) {
    TileGrid target = before;
    return MapEditAction::write_block(layer, target, Rect{0, 0, after.columns, after.rows}, after,
                                      Point{0, 0});
}

class UndoStackTest : public ::testing::Test {
  protected:
    // The members are built in this order and need the one above: the stack takes the map, the log
    // connects to the stack.
    std::shared_ptr<Map> map = std::make_shared<Map>("m");
    Stack stack{map};
    SignalLog signals{stack};
};

}  // namespace

TEST(MapEditAction, ABlockCountsCellsAndInvertsExactly) {
    TileGrid before(3, 4);
    // The step from INT32_MIN to INT32_MAX does not fit in int32_t: old minus new is -4294967295,
    // which wraps to 1 in 32 bits. Taking 1 from INT32_MIN wraps again to INT32_MAX, so the change
    // is exact only if both steps wrap alike.
    before.at(0, 0) = INT32_MIN;
    before.at(1, 0) = INT32_MAX;
    before.at(3, 2) = 5;
    TileGrid after = before;
    after.at(0, 0) = INT32_MAX;
    after.at(1, 0) = INT32_MIN;
    after.at(2, 1) = -7;

    Map map("m");
    // set_size takes columns before rows, while TileGrid takes rows first: this is the shape of
    // TileGrid(3, 4).
    map.set_size(4, 3);
    map.set_upper_layer(before);
    auto action = change(LAYER_TYPE_UPPER, before, after);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->get_changed_cells(), 3);
    EXPECT_EQ(action->get_layer(), LAYER_TYPE_UPPER);

    action->apply(map);
    EXPECT_EQ(map.get_upper_layer(), after);
    EXPECT_EQ(map.get_lower_layer(), TileGrid(3, 4));
    action->unapply(map);
    EXPECT_EQ(map.get_upper_layer(), before);
    // An action shifts cells by a difference instead of putting back stored ids, so a second
    // unapply goes past `before` and apply returns to it: cell (2, 1) goes from 0 to 7 and back to
    // 0.
    action->unapply(map);
    action->apply(map);
    EXPECT_EQ(map.get_upper_layer(), before);
}

// Writing a block records exactly the cells that differ, trimmed to their rectangle, and its
// undo brings back the extreme ids it overwrote.
TEST(MapEditAction, WriteBlockRecordsWhatItWrote) {
    Map map("m");
    map.set_size(5, 4);
    TileGrid before(4, 5, 3);
    before.at(2, 1) = INT32_MIN;
    map.set_lower_layer(before);
    TileGrid ids(3, 4, 3);  // the block's cell (1, 0) is written first, at map cell (1, 1)
    // Lands on map cell (2, 1), which held INT32_MIN. The other cells written put 3 over 3 and so
    // are not recorded.
    ids.at(2, 0) = INT32_MAX;
    // The rectangle takes only the block's first two rows, so this id in the third must not reach
    // the map.
    ids.at(3, 2) = 9;
    auto action = MapEditAction::write_block(LAYER_TYPE_LOWER, *map.layer(LAYER_TYPE_LOWER),
                                             Rect{1, 1, 3, 2}, ids, Point{1, 0});
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->get_changed_cells(), 1);
    EXPECT_EQ(action->get_area(), (Rect{2, 1, 1, 1}));
    TileGrid after = before;
    after.at(2, 1) = INT32_MAX;
    EXPECT_EQ(map.get_lower_layer(), after);
    action->unapply(map);
    EXPECT_EQ(map.get_lower_layer(), before);
    action->apply(map);
    EXPECT_EQ(map.get_lower_layer(), after);
    // Blocks that do not fit are refused and change nothing.
    EXPECT_EQ(MapEditAction::write_block(LAYER_TYPE_LOWER, *map.layer(LAYER_TYPE_LOWER),
                                         Rect{4, 0, 2, 1}, ids, Point{}),
              nullptr);
    // Here the rectangle fits the map but not the block: from column 2 a block of 4 columns has 2
    // left, and 3 are needed.
    EXPECT_EQ(MapEditAction::write_block(LAYER_TYPE_LOWER, *map.layer(LAYER_TYPE_LOWER),
                                         Rect{0, 0, 3, 2}, ids, Point{2, 0}),
              nullptr);
    EXPECT_EQ(map.get_lower_layer(), after);
}

// The action keeps only the part of the difference around the changed cells; whichever corner
// of the layer they lie in, applying and unapplying must still reach them all.
TEST(MapEditAction, ChangesAtTheLayersEdgesAreKept) {
    const std::vector<std::vector<Point>> cases = {
        {{0, 0}}, {{4, 3}}, {{4, 0}, {0, 3}}, {{2, 1}, {3, 1}}, {{0, 0}, {4, 3}, {1, 2}}};
    for (const auto& cells : cases) {
        TileGrid before(4, 5, 3);
        TileGrid after = before;
        // Gives each cell its own id, such as 7 at (0, 0) and 41 at (4, 3). None equals the old 3,
        // so each listed point counts as changed.
        for (const Point& p : cells) after.at(p.x, p.y) = 7 + p.x + 10 * p.y;
        TileGrid difference(4, 5);
        // Differences are old minus new: 3 becoming 7 is stored as -4, and applying subtracts it,
        // 3 + 4 = 7.
        for (size_t i = 0; i < difference.cells.size(); ++i)
            difference.cells[i] = before.cells[i] - after.cells[i];
        MapEditAction made(LAYER_TYPE_LOWER, difference, static_cast<int>(cells.size()));
        const auto taken = change(LAYER_TYPE_LOWER, before, after);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->get_changed_cells(), static_cast<int>(cells.size()));
        for (MapEditAction* action : {&made, taken.get()}) {
            EXPECT_EQ(action->get_difference(), difference);
            Map map("m");
            map.set_size(5, 4);
            map.set_lower_layer(before);
            action->apply(map);
            EXPECT_EQ(map.get_lower_layer(), after);
            action->unapply(map);
            EXPECT_EQ(map.get_lower_layer(), before);
        }
    }
}

TEST(MapEditAction, ZeroDifferenceChangesNothing) {
    Map map("m");
    map.set_lower_layer(TileGrid(15, 20, 9));
    MapEditAction action(LAYER_TYPE_LOWER, TileGrid(15, 20), 0);
    action.apply(map);
    EXPECT_EQ(map.get_lower_layer(), TileGrid(15, 20, 9));
    action.unapply(map);
    EXPECT_EQ(map.get_lower_layer(), TileGrid(15, 20, 9));
}

TEST(MapEditAction, RefusesTheEventLayerAndLayersOfAnotherShape) {
    Map map("m");
    const Map before = map;
    CapturedLog log;
    // An action for the event layer can be built; the refusal comes from apply and unapply, which
    // log one message apiece and leave the map alone.
    MapEditAction event(LAYER_TYPE_EVENT, TileGrid(15, 20, 1), 300);
    event.apply(map);
    event.unapply(map);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"action_map_edit:65: unsupported MapEditAction!",
                                        "action_map_edit:90: unsupported MapEditAction!"}));
    MapEditAction misfit(LAYER_TYPE_LOWER, TileGrid(2, 2, 1), 4);
    misfit.apply(map);
    misfit.unapply(map);
    EXPECT_EQ(log.messages().size(), 4u);
    EXPECT_EQ(map, before);
    TileGrid small(2, 2);
    EXPECT_EQ(MapEditAction::write_block(LAYER_TYPE_LOWER, small, Rect{0, 0, 3, 2}, TileGrid(2, 3),
                                         Point{0, 0}),
              nullptr);
}

TEST_F(UndoStackTest, NewStackCanDoNothing) {
    EXPECT_FALSE(stack.can_undo());
    EXPECT_FALSE(stack.can_redo());
    stack.undo();
    stack.redo();
    EXPECT_TRUE(signals.take().empty());
}

TEST_F(UndoStackTest, PushUndoRedoRestoreTheMapAndSignalInOrder) {
    stack.push(paint(*map, 1, 1, 42));
    EXPECT_EQ(signals.take(), (Events{"undo"}));
    EXPECT_TRUE(stack.can_undo());
    EXPECT_FALSE(stack.can_redo());

    stack.undo();
    EXPECT_EQ(map->get_lower_layer(), TileGrid(15, 20));
    // The direction that closes is announced before the one that opens. The push above sent one
    // signal because redo was already unavailable.
    EXPECT_EQ(signals.take(), (Events{"undo", "redo"}));
    EXPECT_FALSE(stack.can_undo());
    EXPECT_TRUE(stack.can_redo());

    stack.redo();
    EXPECT_EQ(map->get_lower_layer().at(1, 1), 42);
    EXPECT_EQ(signals.take(), (Events{"redo", "undo"}));
}

TEST_F(UndoStackTest, PushAfterUndoDropsTheUndoneActions) {
    stack.push(paint(*map, 0, 0, 1));
    auto b = paint(*map, 1, 0, 2);
    // Once b is moved into the stack, this weak pointer keeps nothing alive, so its expiry shows
    // that the push released the undone action.
    std::weak_ptr<MapEditAction> b_alive = b;
    stack.push(std::move(b));
    stack.undo();
    signals.take();

    stack.push(paint(*map, 2, 0, 3));
    EXPECT_TRUE(b_alive.expired());
    // The first action could still be undone before this push, so only redo changes state.
    EXPECT_EQ(signals.take(), (Events{"redo"}));
    EXPECT_FALSE(stack.can_redo());

    stack.undo();
    stack.undo();
    EXPECT_EQ(map->get_lower_layer(), TileGrid(15, 20));
    stack.redo();
    stack.redo();
    stack.redo();
    EXPECT_EQ(map->get_lower_layer().at(0, 0), 1);
    EXPECT_EQ(map->get_lower_layer().at(1, 0), 0);
    EXPECT_EQ(map->get_lower_layer().at(2, 0), 3);
}

TEST_F(UndoStackTest, PushAfterUndoingEverythingSignalsBoth) {
    stack.push(paint(*map, 0, 0, 1));
    stack.undo();
    signals.take();
    stack.push(paint(*map, 0, 0, 2));
    EXPECT_EQ(signals.take(), (Events{"redo", "undo"}));
}

TEST_F(UndoStackTest, ClearForgetsSilently) {
    stack.push(paint(*map, 0, 0, 1));
    stack.push(paint(*map, 0, 0, 2));
    stack.undo();
    signals.take();
    // Both directions are open here and clear closes them without a signal, so a caller that
    // displays them has to ask can_undo and can_redo afterwards.
    stack.clear();
    EXPECT_FALSE(stack.can_undo());
    EXPECT_FALSE(stack.can_redo());
    EXPECT_TRUE(signals.take().empty());
    EXPECT_EQ(map->get_lower_layer().at(0, 0), 1);
}

TEST_F(UndoStackTest, EventLayerActionStillMovesThePosition) {
    CapturedLog log;
    stack.push(std::make_shared<MapEditAction>(LAYER_TYPE_EVENT, TileGrid(15, 20, 1), 300));
    stack.undo();
    EXPECT_TRUE(stack.can_redo());
    // The message comes from the undo, since push records the action without applying it. The
    // refused edit still moves the stack's position.
    EXPECT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(map->get_lower_layer(), TileGrid(15, 20));
}

TEST(UndoStack, RefusesMissingArguments) {
    CapturedLog log;
    Stack without_map(nullptr);
    without_map.push(nullptr);
    EXPECT_FALSE(without_map.can_undo());
    EXPECT_TRUE(log.contains("map != NULL"));
    EXPECT_TRUE(log.contains("action != NULL"));
}
