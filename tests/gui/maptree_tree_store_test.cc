/*
 * Exercises the map tree's store as the source and target of row drags, and its walking, lookup
 * and subtree removal. Each test starts from the rows of fill_test_tree, in the store of a shown
 * view, so a move also runs the view's own handlers. A drag has a fixed order of calls:
 * row_draggable for the source, then row_drop_possible or drag_data_received with that row's
 * selection data, then drag_data_delete. Results are mostly compared as (id, path) pairs, so a
 * wrong row and a right row in the wrong place both fail.
 */
#include "ui/maptree_tree_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "maptree_test_tree.h"
#include "ui/maptree_tree_view.h"

using testing::ElementsAre;
using testing::Pair;
using Rows = std::vector<std::pair<int, std::string>>;

namespace {

class MaptreeTreeStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        fill_test_tree(store);
        window.add(view);
        window.show_all();
    }

    // The row_draggable call is needed although its answer is dropped: the store checks the drag
    // data against the row it was last asked about, so without it even a good drop would be
    // refused.
    bool drop_possible(const std::string& source, const std::string& dest) {
        store->row_draggable(Gtk::TreeModel::Path(source));
        return store->row_drop_possible(Gtk::TreeModel::Path(dest), row_drag_data(store, source));
    }

    // What the view does for a move: drop a copy at dest, then delete the dragged row at
    // the place it has after the insertion.
    bool drag(const std::string& source, const std::string& dest) {
        if (!store->row_draggable(Gtk::TreeModel::Path(source))) return false;
        // The reference follows the row when the insertion shifts it; a plain path would then
        // delete the wrong row. Moving 0:0:0:0 to 0:0, for example, pushes the old row to 0:1:0:0.
        const Gtk::TreeRowReference dragged(store, Gtk::TreeModel::Path(source));
        if (!store->drag_data_received(Gtk::TreeModel::Path(dest), row_drag_data(store, source))) {
            return false;
        }
        return store->drag_data_delete(dragged.get_path());
    }

    Gtk::Window window;
    MaptreeTreeView view;
    // Declared after the view because members are initialised in order and the store comes out of
    // the view.
    Glib::RefPtr<MaptreeTreeStore> store = view.get_store();
};

TEST_F(MaptreeTreeStoreTest, OnlyMapRowsCanBeDragged) {
    EXPECT_FALSE(store->row_draggable(Gtk::TreeModel::Path("0")));
    EXPECT_TRUE(store->row_draggable(Gtk::TreeModel::Path("0:0")));
    EXPECT_TRUE(store->row_draggable(Gtk::TreeModel::Path("0:0:0:0")));
}

// A destination is the place the row would be inserted at while the old row is still there. So 0:1
// is refused for 0:0, as the map would end up where it was, and 0:3 means the end, one past C at
// 0:2.
TEST_F(MaptreeTreeStoreTest, DropRules) {
    struct Case {
        const char* source;
        const char* dest;
        bool possible;
    };
    const Case cases[] = {
        {"0:0", "0", false},                                   // in the project row's place
        {"0:0", "1", false},                                   // beside the project row
        {"0:0", "0:0", false},                                 // onto itself
        {"0:0", "0:1", false},                                 // just after itself
        {"0:0", "0:0:0", false},                               // into its own sub-maps
        {"0:0", "0:0:0:0:0", false}, {"0:0", "0:7:0", false},  // below a row that does not exist
        {"0:0", "0:2", true},                                  // between B and C
        {"0:0", "0:3", true},                                  // after the last top-level map
        {"0:0", "0:1:0", true},                                // into B
        {"0:1", "0:0", true},                                  // before A
        {"0:1", "0:0:2", true},                                // after A's last sub-map
        {"0:0:0", "0:0", true},                                // A1 up beside A
        {"0:0:0", "0:0:1", false},                             // A1 just after itself
        {"0:0:0", "0:0:2", true},                              // A1 after A2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drop_possible(c.source, c.dest), c.possible) << c.source << " -> " << c.dest;
    }
}

// Both drops would be allowed by the rules above if the data matched, so only the mismatch can
// refuse them: first a different path, then the same path in another store.
TEST_F(MaptreeTreeStoreTest, RefusesDragDataThatIsNotTheDraggedRowOfThisStore) {
    store->row_draggable(Gtk::TreeModel::Path("0:1"));
    EXPECT_FALSE(
        store->row_drop_possible(Gtk::TreeModel::Path("0:2"), row_drag_data(store, "0:0")));

    MaptreeTreeView other_view;
    fill_test_tree(other_view.get_store());
    other_view.get_store()->row_draggable(Gtk::TreeModel::Path("0:0"));
    store->row_draggable(Gtk::TreeModel::Path("0:0"));
    EXPECT_FALSE(store->row_drop_possible(Gtk::TreeModel::Path("0:2"),
                                          row_drag_data(other_view.get_store(), "0:0")));
}

TEST_F(MaptreeTreeStoreTest, RefusedDropChangesNothing) {
    const Rows before = rows_of(store);
    int signals = 0;
    store->signal_map_path_changed().connect([&](int, const Gtk::TreeModel::Path&) { ++signals; });
    store->row_draggable(Gtk::TreeModel::Path("0:0"));
    // 0:0:0:1 lies after A1a inside A1, so A would land within its own subtree.
    EXPECT_FALSE(
        store->drag_data_received(Gtk::TreeModel::Path("0:0:0:1"), row_drag_data(store, "0:0")));
    EXPECT_EQ(rows_of(store), before);
    EXPECT_EQ(signals, 0);
}

// Only the insertion runs here, not the deletion, so the paths are those of the copy while old A
// is still at 0:0 and B at 0:1. Children come before their parent: 3, then 2, then 4, then 1.
TEST_F(MaptreeTreeStoreTest, DropAnnouncesEveryMovedMapDeepestFirst) {
    Rows announced;
    store->signal_map_path_changed().connect([&](int id, const Gtk::TreeModel::Path& path) {
        announced.emplace_back(id, path.to_string());
    });
    store->row_draggable(Gtk::TreeModel::Path("0:0"));
    ASSERT_TRUE(
        store->drag_data_received(Gtk::TreeModel::Path("0:1:0"), row_drag_data(store, "0:0")));
    EXPECT_THAT(announced, ElementsAre(Pair(3, "0:1:0:0:0"), Pair(2, "0:1:0:0"), Pair(4, "0:1:0:1"),
                                       Pair(1, "0:1:0")));
}

TEST_F(MaptreeTreeStoreTest, DropMovesTheWholeSubtreeAndSelectsIt) {
    std::vector<int> selected;
    view.signal_map_selected().connect([&](int id) { selected.push_back(id); });
    // A is dropped at 0:1:0, but deleting the old row moves B from 0:1 to 0:0, so A ends at 0:0:0.
    ASSERT_TRUE(drag("0:0", "0:1:0"));
    EXPECT_THAT(rows_of(store),
                ElementsAre(Pair(0, "0"), Pair(5, "0:0"), Pair(1, "0:0:0"), Pair(2, "0:0:0:0"),
                            Pair(3, "0:0:0:0:0"), Pair(4, "0:0:0:1"), Pair(6, "0:1")));
    EXPECT_THAT(selected, ElementsAre(1));
    EXPECT_EQ(view.get_selected_map_id(), 1);
    // B had no children before; it must be open afterwards, or the moved map would be hidden.
    EXPECT_TRUE(view.row_expanded(Gtk::TreeModel::Path("0:0")));
    EXPECT_EQ(MaptreeTreeStore::get_label(store->find_row(3)), "A1a");
}

// The editor keeps one row reference per map and renews it on map-reordered; after each move
// every reference must point at the live row of its map.
TEST_F(MaptreeTreeStoreTest, RenewedReferencesFollowTheirRowsThroughMoves) {
    std::map<int, Gtk::TreeRowReference> references;
    for (auto [id, path] : rows_of(store)) {
        references[id] = Gtk::TreeRowReference(store, Gtk::TreeModel::Path(path));
    }
    // A move inserts a copy and deletes the original, so the old references of the moved maps die
    // with their rows. Only this handler keeps the table usable.
    view.signal_map_reordered().connect(
        [&](int id, const Gtk::TreeRowReference& reference) { references[id] = reference; });

    // Each path is read in the tree left by the move before it: after the first, A1 is at 0:0:0:0;
    // after the second, C is at 0:2 and A at 0:1:0.
    const std::pair<const char*, const char*> moves[] = {
        {"0:0", "0:1:0"},    // A with its sub-maps down into B
        {"0:0:0:0", "0:0"},  // A1 (with A1a) up before B, ahead of its old place
        {"0:2", "0:0:1"},    // C into A1 after A1a
        {"0:1:0", "0:2"},    // A out of B to the end
    };
    for (auto [source, dest] : moves) {
        ASSERT_TRUE(drag(source, dest)) << source << " -> " << dest;
        for (auto [id, path] : rows_of(store)) {
            ASSERT_TRUE(references[id].is_valid()) << "map " << id;
            EXPECT_EQ(references[id].get_path().to_string(), path) << "map " << id;
        }
        // The indexing above adds an invalid entry for a map without one, which is_valid catches;
        // the size catches entries for ids that have no row.
        EXPECT_EQ(references.size(), rows_of(store).size());
    }
    EXPECT_THAT(rows_of(store),
                ElementsAre(Pair(0, "0"), Pair(2, "0:0"), Pair(3, "0:0:0"), Pair(6, "0:0:1"),
                            Pair(5, "0:1"), Pair(1, "0:2"), Pair(4, "0:2:0")));
}

// The second removal returns 3, 2, 1 without 4, which is already gone. The rows behind A close up,
// so D, added at 0:3, ends at 0:2 with its sub-map.
TEST_F(MaptreeTreeStoreTest, RemoveAllReturnsTheSubtreeInPostOrder) {
    EXPECT_THAT(store->remove_all(store->find_row(4)), ElementsAre(4));
    auto root = store->append_row(store->find_row(0), 7, {}, "D");
    store->append_row(root, 8, {}, "D1");
    EXPECT_THAT(store->remove_all(store->find_row(1)), ElementsAre(3, 2, 1));
    EXPECT_THAT(rows_of(store), ElementsAre(Pair(0, "0"), Pair(5, "0:0"), Pair(6, "0:1"),
                                            Pair(7, "0:2"), Pair(8, "0:2:0")));
}

TEST_F(MaptreeTreeStoreTest, WalkGivesDepthsAndFindRowMissesUnknownIds) {
    std::vector<std::pair<int, int>> depths;
    store->for_each_row([&](const Gtk::TreeModel::const_iterator& row, int depth) {
        depths.emplace_back(MaptreeTreeStore::get_map_id(row), depth);
    });
    EXPECT_THAT(depths, ElementsAre(Pair(0, 0), Pair(1, 1), Pair(2, 2), Pair(3, 3), Pair(4, 2),
                                    Pair(5, 1), Pair(6, 1)));
    // An unknown id gives an iterator that tests false, so callers can check it before use.
    EXPECT_FALSE(store->find_row(99));
    EXPECT_EQ(MaptreeTreeStore::get_label(store->find_row(0)), "Game");
}

}  // namespace
