// The map tree's Copy Map, Paste Map and Generate Dungeon through the Editor.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "core/dungeon_generator.h"
#include "editor_test_support.h"
#include "ui/dungeon_dialog.h"
#include "ui/main_window.h"
#include "ui/map_properties_dialog.h"
#include "ui/maptree_tree_view.h"

namespace {

using maptree_file::Entry;

// Fixture for the copy, paste and dungeon tests: every test starts with the project "Quest" open
// and nothing copied. Dialogs are answered by functions or responses queued on runner, so an
// answer has to be queued before the editor call that opens its dialog.
class EditorMapCopyTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        // The third value of a tree row is its depth, with the project row at 0. So Two lies under
        // One, Seven under Two, and Nine stands beside One.
        project.write_basics("Quest");
        // Map 9 has a row but no file.
        project.write_maptree({{1, "One", 1}, {2, "Two", 2}, {7, "Seven", 3}, {9, "Nine", 1}});
        // The size 20 by 15 matters to the dungeon test, which generates layers of the same size
        // to compare with.
        project.write_map(1, TestProject::numbered_map("One", 20, 15));
        project.write_map(2, TestProject::numbered_map("Two", 4, 3));
        project.write_map(7, TestProject::numbered_map("Seven", 5, 3));
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
    }
    // A queued answer that no dialog asked for fails the test, so a dialog that should have opened
    // but did not is noticed.
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    // Ctrl+C or Ctrl+V on the tree with `map_id` selected.
    bool key(int map_id, guint keyval) {
        // The event carries no map id, so the row must be selected first: it is how the handler
        // knows which map is meant.
        window.treeview.select_map(map_id);
        GdkEventKey event{};
        event.type = GDK_KEY_PRESS;
        event.keyval = keyval;
        event.state = GDK_CONTROL_MASK;
        // The handler is called directly with a hand-made event, so the tree needs neither the
        // keyboard focus nor a running main loop.
        return window.treeview.on_key_press(&event);
    }
};

TEST_F(EditorMapCopyTest, CopyAndPasteAreSensitiveWhereTheyCanActAndPasteAgainAndAgain) {
    EXPECT_EQ(editor.map_command_state(1).copy, true);
    EXPECT_EQ(editor.map_command_state(9).copy, false);   // no file: nothing to copy
    EXPECT_EQ(editor.map_command_state(0).copy, false);   // the project row
    EXPECT_EQ(editor.map_command_state(1).paste, false);  // nothing copied yet
    EXPECT_EQ(editor.map_command_state(9).dungeon, false);

    // Copying map 1 takes the maps below it along, so three maps, 1, 2 and 7, are ready for
    // pasting.
    key(1, GDK_KEY_c);
    // A copy leaves the project as it was; only a paste makes it unsaved.
    EXPECT_FALSE(editor.has_unsaved_changes());
    // Paste needs only a row to go under, so it works on the project row and on map 9, which has
    // no file.
    EXPECT_TRUE(editor.map_command_state(0).paste);
    EXPECT_TRUE(editor.map_command_state(9).paste);
    key(9, GDK_KEY_v);
    // The second paste uses the same copy again, this time through the command handler on the
    // project row.
    window.treeview.select_map(0);
    editor.on_map_paste(0);
    // New ids continue after the highest one in use, and depths follow the target. Under Nine
    // (depth 1) the maps 1, 2 and 7 become 10, 11 and 12 at depths 2, 3 and 4; under the project
    // row they become 13, 14 and 15 at depths 1, 2 and 3.
    EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Quest", 0},
                                                     {1, "One", 1},
                                                     {2, "Two", 2},
                                                     {7, "Seven", 3},
                                                     {9, "Nine", 1},
                                                     {10, "One", 2},
                                                     {11, "Two", 3},
                                                     {12, "Seven", 4},
                                                     {13, "One", 1},
                                                     {14, "Two", 2},
                                                     {15, "Seven", 3}}));
    EXPECT_TRUE(editor.has_unsaved_changes());
    EXPECT_EQ(window.get_title(), "*Quest — Orvendel Editor");
    // The first pasted map is selected and shown.
    EXPECT_EQ(window.treeview.get_selected_map_id(), 13);

    editor.save_changes();
    EXPECT_FALSE(editor.has_unsaved_changes());
    // Map 15 is the second copy of map 7, and its file must match the source byte for byte.
    EXPECT_EQ(project.read("data/maps/map15.xml"), project.read("data/maps/map7.xml"));
}

TEST_F(EditorMapCopyTest, CopiedMapsPasteIntoAProjectOpenedLater) {
    // The copy is made before the other project is opened, so it has to outlive the project it
    // came from.
    editor.on_map_copy(2);
    TestProject other;
    other.write_basics("Other");
    other.write_maptree({{3, "Harbour", 1}});
    other.write_map(3, TestProject::numbered_map("Harbour"));
    editor.open_project(other.project_file());
    ASSERT_TRUE(editor.is_project_open());
    // Two and its child Seven land under Harbour. Their ids follow the highest id of the new
    // project, 3, and so become 4 and 5 instead of keeping 2 and 7.
    key(3, GDK_KEY_v);
    EXPECT_EQ(
        tree_rows(editor),
        (std::vector<Entry>{{0, "Other", 0}, {3, "Harbour", 1}, {4, "Two", 2}, {5, "Seven", 3}}));
}

TEST_F(EditorMapCopyTest, GenerateDungeonWritesBothLayersAsOneStep) {
    ProjectDocument& document = editor.get_document();
    window.treeview.select_map(1);
    // This is a copy by value, because the record itself is about to be changed by the generator.
    const Map before = *document.map(1);
    dungeon::Settings chosen;
    // The function runs while on_map_dungeon shows its dialog. It stores the settings in chosen,
    // which is therefore meaningful only after that call returns.
    runner.then([&](Gtk::Dialog& dialog) {
        auto* dungeon = dynamic_cast<DungeonDialog*>(&dialog);
        EXPECT_NE(dungeon, nullptr);
        if (!dungeon) return int(Gtk::RESPONSE_CANCEL);
        dungeon->rooms_spin().set_value(3);
        dungeon->seed_spin().set_value(77);
        dungeon->decoration_check().set_active(true);
        chosen = dungeon->get_settings();
        return int(Gtk::RESPONSE_OK);
    });
    editor.on_map_dungeon(1);
    // Generating again from the same settings and size must give the same layers, so the expected
    // tiles need not be written out here.
    const dungeon::Layers layers = dungeon::generate(chosen, 20, 15);
    EXPECT_EQ(document.map(1)->get_lower_layer(), layers.lower);
    EXPECT_EQ(document.map(1)->get_upper_layer(), layers.upper);
    EXPECT_EQ(chosen.seed, 77U);
    EXPECT_TRUE(editor.has_unsaved_changes());

    // One undo brings back both layers and leaves nothing more to undo, which shows that they were
    // written as a single step.
    editor.on_undo();
    EXPECT_EQ(document.map(1)->get_lower_layer(), before.get_lower_layer());
    EXPECT_EQ(document.map(1)->get_upper_layer(), before.get_upper_layer());
    EXPECT_FALSE(document.can_undo(1));
    editor.on_redo();
    EXPECT_EQ(document.map(1)->get_lower_layer(), layers.lower);

    // Cancel changes nothing; the dialog starts from the settings last confirmed.
    runner.then([&](Gtk::Dialog& dialog) {
        EXPECT_EQ(dynamic_cast<DungeonDialog&>(dialog).get_settings(), chosen);
        return int(Gtk::RESPONSE_CANCEL);
    });
    editor.on_map_dungeon(1);
    EXPECT_EQ(document.map(1)->get_lower_layer(), layers.lower);
}

TEST_F(EditorMapCopyTest, TheDungeonGeneratorPageOfMapPropertiesOpensTheGenerator) {
    runner.then([](Gtk::Dialog& dialog) {
        auto& properties = dynamic_cast<MapPropertiesDialog&>(dialog);
        find_descendant<Gtk::Entry>(dialog)->set_text("Crypt");
        // The click alone must confirm the properties. The function then returns the response that
        // belongs to the button, and the editor goes on to the generator, which takes the second
        // queued answer.
        properties.get_generate_dungeon_button().clicked();
        EXPECT_TRUE(properties.confirmed());
        return MapPropertiesDialog::GENERATE_DUNGEON;
    });
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_properties(1);
    // The new name is kept although the dialog was left through the generator button and not
    // through OK.
    EXPECT_EQ(editor.get_document().map_name(1), "Crypt");
    EXPECT_TRUE(editor.get_document().can_undo(1));
    const TileGrid& lower = editor.get_document().map(1)->get_lower_layer();
    // The generator's settings are left as the dialog offers them, so the test checks only which
    // tile ids occur in the lower layer, not where they are.
    EXPECT_TRUE(std::all_of(lower.cells.begin(), lower.cells.end(),
                            [](int id) { return id == 32 || id == 44; }));
}

}  // namespace
