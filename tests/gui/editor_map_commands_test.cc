// The Editor's map commands: New Map, Map Properties, Delete Map and Shift Map.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "canvas_cells.h"
#include "core/undo_stack.h"
#include "editor_test_support.h"
#include "maptree_test_tree.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/map_properties_dialog.h"
#include "ui/map_shift_dialog.h"
#include "ui/maptree_tree_view.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

using dialog_test::pump_until;
using maptree_file::Entry;

// The rows of the maps, without the project row.
std::vector<Entry> map_rows(Editor& editor) {
    // The project row is the one at depth 0, so maps at the top level have depth 1. The tests list
    // their expected rows as id, name and depth, in tree order.
    std::vector<Entry> rows = tree_rows(editor);
    std::erase_if(rows, [](const Entry& row) { return row.depth == 0; });
    return rows;
}

// The width (row 0) or height (row 1) field of the properties dialog's "Dimensions" table.
Gtk::SpinButton* size_spin(Gtk::Dialog& dialog, int row) {
    // Tells the size fields from the dialog's other spin buttons by two marks: a Gtk::Table as
    // parent and an upper limit of 499. If the dialog changes that limit or its container, this
    // search has to follow.
    for (Gtk::SpinButton* spin : dialog_test::all_of<Gtk::SpinButton>(dialog)) {
        auto* table = dynamic_cast<Gtk::Table*>(spin->get_parent());
        if (!table || spin->get_adjustment()->get_upper() != 499) continue;
        guint top = 0;
        // The row is a child property of the table and not of the spin button, so it is asked from
        // the container; the null pointer ends the list of properties.
        gtk_container_child_get(GTK_CONTAINER(table->gobj()), GTK_WIDGET(spin->gobj()),
                                "top-attach", &top, nullptr);
        if (static_cast<int>(top) == row) return spin;
    }
    ADD_FAILURE() << "no size field in row " << row;
    return nullptr;
}

// Answers the map properties dialog with a new name and, when given, a new size.
ScriptedRunner::Handler properties(const std::string& name, int width = 0, int height = 0,
                                   std::string* proposed = nullptr) {
    // The handler runs later, when the dialog comes up, so it copies its arguments. Of `proposed`
    // it copies just the pointer: the string behind it has to outlive the dialog.
    return [=](Gtk::Dialog& dialog) {
        EXPECT_NE(dynamic_cast<MapPropertiesDialog*>(&dialog), nullptr);
        auto* entry = find_descendant<Gtk::Entry>(dialog);
        // Read before the name is set, so the caller gets the name the dialog itself offered. An
        // empty name or a size of 0 leaves that field as the dialog filled it.
        if (proposed) *proposed = entry->get_text();
        if (!name.empty()) entry->set_text(name);
        if (width > 0) size_spin(dialog, 0)->set_value(width);
        if (height > 0) size_spin(dialog, 1)->set_value(height);
        return static_cast<int>(Gtk::RESPONSE_OK);
    };
}

// Opens a project of four rows: One holds Two, Two holds Seven, and Nine stands beside One at the
// top level. The three loaded maps are 4 x 3 with numbered cells, which is where the tile counts
// in the questions come from.
class EditorMapCommandsTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Quest");
        // Map 9 has a row but no file.
        project.write_maptree({{1, "One", 1}, {2, "Two", 2}, {7, "Seven", 3}, {9, "Nine", 1}});
        project.write_map(1, TestProject::numbered_map("One", 4, 3));
        project.write_map(2, TestProject::numbered_map("Two", 4, 3));
        project.write_map(7, TestProject::numbered_map("Seven", 4, 3));
        editor.open_project(project.project_file());
        // A fatal failure in SetUp keeps the test body from running, so no test works on a project
        // that did not open.
        ASSERT_TRUE(editor.is_project_open());
    }
    // An answer left over means that a dialog the test expected did not come up. This is how a
    // question that is wrongly skipped fails a test that does not check for it itself.
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    // Puts tile 2 into the top left cell, which held 1, and so gives the open map one step to
    // undo. A map has to be selected first.
    void paint_open_map() { pen_paint(window, {1, 0}, {0, 0}); }
};

// Ids 3 to 6 are free but are not used: the new id follows the highest one, 9. The new row goes in
// as the last child of Two, after Seven, and so at depth 3.
TEST_F(EditorMapCommandsTest, NewMapTakesTheNextFreeIdAmongMapsAndRows) {
    std::string proposed;
    runner.then(properties("", 0, 0, &proposed));
    editor.on_map_new(2);
    EXPECT_EQ(proposed, "Map10");  // row 9 keeps its id although its map is not loaded
    EXPECT_EQ(
        map_rows(editor),
        (std::vector<Entry>{
            {1, "One", 1}, {2, "Two", 2}, {7, "Seven", 3}, {10, "Map10", 3}, {9, "Nine", 1}}));
    EXPECT_TRUE(editor.get_loaded_maps().contains(10));
    EXPECT_TRUE(editor.has_unsaved_changes());
    // Making a map does not open it: no map was selected before, and none is now.
    EXPECT_EQ(editor.get_current_map_id(), 0);

    runner.then(properties("Top"));
    // Parent 0 is the project row, so the map lands at the end of the top level with depth 1.
    editor.on_map_new(0);
    EXPECT_EQ(map_rows(editor).back(), (Entry{11, "Top", 1}));

    editor.save_changes();
    EXPECT_TRUE(project.exists("data/maps/map10.xml"));
    EXPECT_TRUE(project.exists("data/maps/map11.xml"));
    // Reading the project again shows that the new rows come from the saved files and not just
    // from memory.
    editor.reload_project();
    EXPECT_EQ(map_rows(editor).back(), (Entry{11, "Top", 1}));
}

TEST_F(EditorMapCommandsTest, CancelledNewMapLeavesTheIdFree) {
    std::string proposed;
    runner.then([&](Gtk::Dialog& dialog) {
        proposed = find_descendant<Gtk::Entry>(dialog)->get_text();
        return static_cast<int>(Gtk::RESPONSE_CANCEL);
    });
    editor.on_map_new(0);
    runner.then(properties("", 0, 0, &proposed));
    editor.on_map_new(0);
    // The second dialog has written over `proposed`, so this is its offer: the cancelled one did
    // not use up id 10. One new row joins the four there were.
    EXPECT_EQ(proposed, "Map10");
    EXPECT_EQ(map_rows(editor).size(), 5u);
}

// Covers -1 for no row, 0 for the project row, which can take a new map but cannot be deleted, and
// 42 as a parent that does not exist. None of them may even open a dialog.
TEST_F(EditorMapCommandsTest, CommandsWithoutARowDoNothing) {
    editor.on_map_new(-1);
    editor.on_map_properties(-1);
    editor.on_map_delete(-1);
    editor.on_map_shift(-1);
    editor.on_map_delete(0);
    editor.on_map_new(42);
    EXPECT_EQ(map_rows(editor).size(), 4u);
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_TRUE(runner.shown().empty());
}

TEST_F(EditorMapCommandsTest, RenameShowsAtOnceAndInTheFilesAfterSave) {
    editor.on_map_selected(2);
    paint_open_map();
    ASSERT_TRUE(editor.get_map_changes()->can_undo());
    runner.then(properties("Renamed"));
    editor.on_map_properties(2);
    EXPECT_EQ(map_rows(editor)[1].name, "Renamed");
    // The name alone keeps the history.
    EXPECT_TRUE(editor.get_map_changes()->can_undo());
    EXPECT_TRUE(window.get_undo_button().get_sensitive());
    // The tree file still has the old name: a rename stays in memory until the project is saved.
    EXPECT_NE(project.read("data/maps/maptree.xml").find("Two"), std::string::npos);

    editor.save_changes();
    // The name is kept twice, in the tree file and in the map's own file, and saving has to bring
    // both up to date.
    EXPECT_NE(project.read("data/maps/maptree.xml").find("\"Renamed\""), std::string::npos);
    EXPECT_NE(project.read("data/maps/map2.xml").find("Renamed"), std::string::npos);
}

TEST_F(EditorMapCommandsTest, ResizeRenewsTheHistoryAndShowsTheNewSize) {
    editor.on_map_selected(2);
    paint_open_map();
    // From 4 x 3 to 6 x 5 nothing is cut off, so the properties dialog is the one dialog scripted
    // here.
    runner.then(properties("", 6, 5));
    editor.on_map_properties(2);
    EXPECT_EQ(editor.get_map()->get_width(), 6);
    EXPECT_EQ(editor.get_map()->get_height(), 5);
    EXPECT_EQ(window.drawingarea.get_map_width(), 6);
    // The painting's undo step belongs to the old size, so a resize drops it, unlike a rename.
    EXPECT_FALSE(editor.get_map_changes()->can_undo());
    EXPECT_FALSE(window.get_undo_button().get_sensitive());
}

// A smaller size that drops tiles is asked about first, with what it drops.
TEST_F(EditorMapCommandsTest, ResizeThatDropsTilesAsksFirst) {
    editor.on_map_selected(2);
    paint_open_map();
    std::string question;
    const auto answer = [&](int response) {
        // The handler outlives this call, so `response` is copied into it, while `question` is a
        // reference to the test's own string and holds the text of the latest question.
        return [&question, response](Gtk::Dialog& dialog) {
            question = dynamic_cast<Gtk::MessageDialog&>(dialog).property_text().get_value();
            EXPECT_EQ(button_labels(dialog), (std::vector<std::string>{"_Cancel", "Cu_t Off"}));
            return response;
        };
    };
    // 4 x 3 numbered cells; 2 columns of 3 rows go. Cancel goes back to the dialog with what
    // it held; cancelling that too changes nothing.
    runner.then(properties("Renamed", 2, 3));
    runner.then(answer(Gtk::RESPONSE_CANCEL));
    std::string name_again;
    int width_again = 0;
    runner.then([&](Gtk::Dialog& dialog) {
        name_again = find_descendant<Gtk::Entry>(dialog)->get_text();
        width_again = size_spin(dialog, 0)->get_value_as_int();
        return static_cast<int>(Gtk::RESPONSE_CANCEL);
    });
    editor.on_map_properties(2);
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(name_again, "Renamed");
    EXPECT_EQ(width_again, 2);
    EXPECT_EQ(question, "2 columns with 6 tiles will be cut off the map “Two”.");
    EXPECT_EQ(editor.get_map()->get_width(), 4);
    // The name typed along with the declined size is not applied either: the dialog's settings go
    // in together or not at all.
    EXPECT_EQ(map_rows(editor)[1].name, "Two");
    EXPECT_TRUE(editor.get_map_changes()->can_undo());

    runner.then(properties("", 3, 2));
    runner.then(answer(Gtk::RESPONSE_ACCEPT));
    editor.on_map_properties(2);
    // The column holds 3 tiles and the row 4, but they share the corner cell, which is counted
    // once: 3 + 4 - 1 = 6.
    EXPECT_EQ(question, "1 column and 1 row with 6 tiles will be cut off the map “Two”.");
    EXPECT_EQ(editor.get_map()->get_width(), 3);
    EXPECT_EQ(editor.get_map()->get_height(), 2);
    EXPECT_FALSE(editor.get_map_changes()->can_undo());

    // Growing, and shrinking back over empty cells only, go without a question.
    runner.then(properties("", 6, 5));
    editor.on_map_properties(1);
    runner.then(properties("", 4, 3));
    editor.on_map_properties(1);
    EXPECT_EQ(editor.get_document().map(1)->get_width(), 4);
    // The two messages are the cut questions from map 2. Map 1 added none, since the cells gained
    // at 6 x 5 were still empty when it went back to 4 x 3.
    EXPECT_EQ(runner.messages().size(), 2u);
}

// Declining the cut keeps the dialog's other changes for a size that cuts nothing.
TEST_F(EditorMapCommandsTest, ACutDeclinedKeepsTheOtherChangesOfTheDialog) {
    editor.on_map_selected(2);
    paint_open_map();
    runner.then(properties("Renamed", 2, 3));
    runner.then_answer(Gtk::RESPONSE_CANCEL);  // the cut
    // The empty name leaves the field alone, so "Renamed" can only come from what the reopened
    // dialog kept. 4 x 3 is the size the map already has, so this OK is a plain rename and the
    // history survives.
    runner.then(properties("", 4, 3));
    editor.on_map_properties(2);
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(runner.messages().size(), 1u);
    EXPECT_EQ(map_rows(editor)[1].name, "Renamed");
    EXPECT_EQ(editor.get_map()->get_width(), 4);
    EXPECT_TRUE(editor.get_map_changes()->can_undo()) << "the painting's undo step stays";
}

// Another program writes the map while its properties are open; the editor reads it again.
// OK then asks before putting the dialog's settings onto that version, and never puts the copy
// the dialog started from in its place.
TEST_F(EditorMapCommandsTest, PropertiesOfAMapAnotherProgramChangedMeanwhileAsk) {
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        // The value differs between the rounds, so the wait in the second one cannot end on the
        // cell that the first one left behind.
        const int32_t mark = apply ? 98 : 99;  // a cell of each round's other version
        runner.then([&](Gtk::Dialog& dialog) {
            Map other = TestProject::numbered_map(apply ? "One again" : "One of others", 4, 3);
            TileGrid lower = other.get_lower_layer();
            lower.at(3, 2) = mark;
            other.set_lower_layer(lower);
            project.write_map(1, other);
            // Runs the main loop inside the open dialog until the editor has read the file again.
            // Without this wait, OK could come before the change is noticed and no question would
            // be asked.
            EXPECT_TRUE(pump_until(
                [&] { return editor.get_document().map(1)->get_lower_layer().at(3, 2) == mark; }));
            find_descendant<Gtk::Entry>(dialog)->set_text("Renamed");
            return static_cast<int>(Gtk::RESPONSE_OK);
        });
        std::vector<std::string> buttons;
        runner.then([&](Gtk::Dialog& dialog) {
            buttons = button_labels(dialog);
            return static_cast<int>(apply ? Gtk::RESPONSE_ACCEPT : Gtk::RESPONSE_CANCEL);
        });
        editor.on_map_properties(1);
        ASSERT_TRUE(runner.all_answered());
        // The message uses the name the map had when its dialog opened. The second round therefore
        // starts from "One of others", the name that the first round's file brought in.
        EXPECT_EQ(runner.messages().back(),
                  std::string("The map “") + (apply ? "One of others" : "One") +
                      "” was changed by another program while its properties were open.");
        EXPECT_EQ(buttons, (std::vector<std::string>{"_Cancel", "_Apply"}));
        const Map& record = *editor.get_document().map(1);
        EXPECT_EQ(record.get_lower_layer().at(3, 2), mark) << "the other program's cells stay";
        EXPECT_EQ(record.get_name(), apply ? "Renamed" : "One of others");
        // Cancel leaves the map as the file has it, so there is nothing to save; applying the new
        // name makes a change.
        EXPECT_EQ(editor.has_unsaved_changes(), apply);
    }
}

TEST_F(EditorMapCommandsTest, CancelledPropertiesChangeNothing) {
    runner.then([](Gtk::Dialog& dialog) {
        find_descendant<Gtk::Entry>(dialog)->set_text("Never");
        return static_cast<int>(Gtk::RESPONSE_CANCEL);
    });
    editor.on_map_properties(1);
    EXPECT_EQ(map_rows(editor)[0].name, "One");
    EXPECT_FALSE(editor.has_unsaved_changes());
}

// Map 9 has no data to edit or shift, so the answers scripted here go to the error messages that
// come up in place of the two dialogs.
TEST_F(EditorMapCommandsTest, CommandsOnAMapThatIsNotLoadedSaySo) {
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_properties(9);
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_shift(9);
    ASSERT_EQ(runner.messages().size(), 2u);
    EXPECT_NE(runner.messages()[0].find("“Nine” could not be loaded"), std::string::npos);
    EXPECT_FALSE(editor.has_unsaved_changes());

    // Delete works on the row alone.
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_delete(9);
    EXPECT_EQ(map_rows(editor).size(), 3u);
}

TEST_F(EditorMapCommandsTest, DeleteRemovesTheSubtreeAndTakesTheOpenMapAway) {
    // The open map lies two levels below the one that is deleted, so the editor has to look
    // through the whole subtree to know that its open map goes too.
    editor.on_map_selected(7);
    paint_open_map();
    std::string question;
    runner.then([&](Gtk::Dialog& dialog) {
        EXPECT_EQ(dialog.get_title(), "Delete Map?");
        Gtk::Label& label = *find_descendant<Gtk::Label>(*dialog.get_content_area());
        question = label.get_text();
        // The text keeps clear of the dialog's edges.
        dialog.show();
        while (Gtk::Main::events_pending()) Gtk::Main::iteration();
        int x = 0, y = 0;
        // Gives the label's top left corner in the dialog's coordinates. The space on the right is
        // what remains of the dialog's width after x and the label's own width.
        label.translate_coordinates(dialog, 0, 0, x, y);
        EXPECT_GE(x, 6);
        EXPECT_GE(y, 6);
        EXPECT_GE(dialog.get_allocated_width() - x - label.get_allocated_width(), 6);
        return static_cast<int>(Gtk::RESPONSE_OK);
    });
    editor.on_map_delete(1);
    EXPECT_EQ(question, "Map \"One\" will be deleted. Proceed?");
    EXPECT_EQ(map_rows(editor), (std::vector<Entry>{{9, "Nine", 1}}));
    EXPECT_EQ(editor.get_current_map_id(), 0);
    EXPECT_FALSE(window.drawingarea.get_tileset());
    EXPECT_EQ(editor.get_map(), nullptr);
    EXPECT_FALSE(window.get_undo_button().get_sensitive());
    EXPECT_TRUE(editor.get_loaded_maps().empty());

    // Save, Undo and Redo now have nothing to act on; the files of the deleted maps stay.
    editor.on_undo();
    editor.save_changes();
    EXPECT_TRUE(project.exists("data/maps/map7.xml"));
    EXPECT_EQ(project.read("data/maps/maptree.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<maptree>\n"
              "\t<map id=\"9\" name=\"Nine\" />\n</maptree>\n");
}

// Two has Seven below it, so a delete that went ahead in spite of Cancel would also unload map 7.
TEST_F(EditorMapCommandsTest, CancelledDeleteKeepsEverything) {
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    editor.on_map_delete(2);
    EXPECT_EQ(map_rows(editor).size(), 4u);
    EXPECT_TRUE(editor.get_loaded_maps().contains(7));
}

TEST_F(EditorMapCommandsTest, ShiftMovesTheTilesAndEndsTheHistory) {
    editor.on_map_selected(1);
    paint_open_map();
    const auto shift_by = [](Direction direction, int amount) {
        return [=](Gtk::Dialog& dialog) {
            dynamic_cast<MapShiftDialog&>(dialog).updateDirection(direction);
            find_descendant<Gtk::SpinButton>(dialog)->set_value(amount);
            return static_cast<int>(Gtk::RESPONSE_OK);
        };
    };
    // The cells are stored row by row, so the first 4 are row 0 of this map, which is 4 wide. The
    // map is looked up anew at each call, so the result follows every shift.
    const auto row_0 = [&] {
        const TileGrid& lower = editor.get_map()->get_lower_layer();
        return std::vector<int32_t>(lower.cells.begin(), lower.cells.begin() + 4);
    };
    // Tiles that would fall off are asked about; Cancel goes back to the dialog with the
    // choice it held, and cancelling that too leaves the map and its history.
    runner.then(shift_by(DIRECTION_RIGHT, 2));
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    Direction dir_again = DIRECTION_NONE;
    int amount_again = 0;
    runner.then([&](Gtk::Dialog& dialog) {
        dir_again = dynamic_cast<MapShiftDialog&>(dialog).get_dir();
        amount_again = find_descendant<Gtk::SpinButton>(dialog)->get_value_as_int();
        return static_cast<int>(Gtk::RESPONSE_CANCEL);
    });
    editor.on_map_shift(1);
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(dir_again, DIRECTION_RIGHT);
    EXPECT_EQ(amount_again, 2);
    EXPECT_EQ(runner.messages().back(), "2 columns with 6 tiles will be cut off the map “One”.");
    // Still the painted row: 2 in the first cell, then the numbered 2, 3 and 4.
    EXPECT_EQ(row_0(), (std::vector<int32_t>{2, 2, 3, 4}));
    EXPECT_TRUE(window.get_undo_button().get_sensitive());

    runner.then(shift_by(DIRECTION_RIGHT, 2));
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.on_map_shift(1);
    // Row 0 held 2 (painted), 2, 3, 4; shifted right by 2 it holds 0, 0, 2, 2.
    const TileGrid& lower = editor.get_map()->get_lower_layer();
    EXPECT_EQ(row_0(), (std::vector<int32_t>{0, 0, 2, 2}));
    // The canvas has to show the shifted tiles as well, not just the map's data.
    EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER), lower);
    EXPECT_FALSE(window.get_undo_button().get_sensitive());
    EXPECT_FALSE(window.get_redo_button().get_sensitive());
    EXPECT_EQ(statusbar_text(window.get_statusbar_tooltip()),
              "The map “One” was shifted right by 2 cells.");

    // Back left over the two empty columns: nothing is lost, nothing is asked.
    runner.then(shift_by(DIRECTION_LEFT, 1));
    editor.on_map_shift(1);
    EXPECT_EQ(row_0(), (std::vector<int32_t>{0, 2, 2, 0}));
    EXPECT_EQ(statusbar_text(window.get_statusbar_tooltip()),
              "The map “One” was shifted left by 1 cell.");

    editor.save_changes();
    EXPECT_NE(project.read("data/maps/map1.xml").find("0 2 2 0"), std::string::npos);
}

TEST_F(EditorMapCommandsTest, MovedMapsKeepTheirRowsForLaterCommands) {
    // Drag Two (with its sub-map Seven) from below One to the end of the top level.
    auto store = window.treeview.get_store();
    window.show_all();
    // Paths count from the project row: 0:0:0 is Two, the first child of One, and 0:2 is the place
    // after Nine.
    ASSERT_TRUE(store->row_draggable(Gtk::TreeModel::Path("0:0:0")));
    // A row reference follows its row when others are inserted or removed, so it still names the
    // source row after the drop has added the new one.
    const Gtk::TreeRowReference dragged(store, Gtk::TreeModel::Path("0:0:0"));
    ASSERT_TRUE(
        store->drag_data_received(Gtk::TreeModel::Path("0:2"), row_drag_data(store, "0:0:0")));
    // A drag within a tree view ends in these two steps: the drop inserts the rows at the target,
    // then the source row is deleted. Without the second, Two and Seven would be there twice.
    ASSERT_TRUE(store->drag_data_delete(dragged.get_path()));
    EXPECT_EQ(map_rows(editor),
              (std::vector<Entry>{{1, "One", 1}, {9, "Nine", 1}, {2, "Two", 1}, {7, "Seven", 2}}));
    EXPECT_EQ(editor.get_current_map_id(), 2);  // the moved row is selected and shown
    EXPECT_TRUE(editor.has_unsaved_changes());

    runner.then(properties("Moved"));
    editor.on_map_properties(7);
    // Seven was below One when the project was opened. Deleting One must now leave it alone, which
    // shows that the command goes by the rows as they stand after the move.
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_delete(1);
    EXPECT_EQ(map_rows(editor),
              (std::vector<Entry>{{9, "Nine", 1}, {2, "Two", 1}, {7, "Moved", 2}}));
    EXPECT_TRUE(editor.get_loaded_maps().contains(7));
    editor.save_changes();
    // The saved nesting follows the move as well: Seven, under its new name, is inside Two, and
    // Two is at the top level after Nine.
    EXPECT_EQ(project.read("data/maps/maptree.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<maptree>\n"
              "\t<map id=\"9\" name=\"Nine\" />\n\t<map id=\"2\" name=\"Two\">\n"
              "\t\t<map id=\"7\" name=\"Moved\" />\n\t</map>\n</maptree>\n");
}

}  // namespace
