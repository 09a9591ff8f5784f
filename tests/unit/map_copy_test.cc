/*
 * Copies a map together with the maps nested under it, pastes it elsewhere in the tree or into
 * another project, and checks what the document then holds. A copy is a flat list in tree order
 * whose depths count from the copied map, and pasting rebuilds the nesting from it under new ids.
 * Each test first writes a project to disk and then opens it, so map files must be changed before
 * the open. The last test paints two layers of one map and follows the change through its signals,
 * undo and redo.
 */
#include "core/map_copy.h"

#include <gtest/gtest.h>

#include "core/event_command.h"
#include "core/map.h"
#include "core/map_event.h"
#include "core/project_document.h"
#include "test_project.h"

namespace {

// 1 "Town" (2 "Inn" (3 "Cellar")), 4 "Forest"; every map numbered, the cellar with music.
void write_town(const TestProject& project) {
    project.write_basics();
    project.write_maptree({{1, "Town", 1}, {2, "Inn", 2}, {3, "Cellar", 3}, {4, "Forest", 1}});
    for (auto [id, name] : {std::pair{1, "Town"}, {2, "Inn"}, {3, "Cellar"}, {4, "Forest"}}) {
        // Widths run from 5 cells for the town to 8 for the forest, so the saved texts of two
        // different maps cannot compare equal.
        Map map = TestProject::numbered_map(name, 4 + id, 3);
        if (id == 3) map.set_scroll_type(2);
        project.write_map(id, map);
    }
}

std::string saved_map_text(const Map& map) { return map.save_to_text(); }

TEST(MapCopyTest, PastedMapsHaveNewIdsTheSameContentsAndNestingAndAreSaved) {
    TestProject project;
    write_town(project);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    const auto copied = map_copy::copy(document, 1);
    ASSERT_EQ(copied.size(), 3U);
    EXPECT_EQ((std::vector{copied[0].depth, copied[1].depth, copied[2].depth}),
              (std::vector{0, 1, 2}));
    EXPECT_FALSE(document.has_unsaved_changes());

    // The highest id in use is 4, so the three copies take 5, 6 and 7, returned in the order of
    // the copied list.
    EXPECT_EQ(map_copy::paste(document, 4, copied), (std::vector{5, 6, 7}));
    const MapTree& tree = document.get_tree();
    EXPECT_EQ(tree.children(4), std::vector{5});
    EXPECT_EQ(tree.children(5), std::vector{6});
    EXPECT_EQ(tree.children(6), std::vector{7});
    for (auto [copy, original] : {std::pair{5, 1}, {6, 2}, {7, 3}}) {
        EXPECT_EQ(document.map_name(copy), document.map_name(original));
        // The saved text takes in whatever the map file keeps, so a field lost in pasting shows up
        // here.
        EXPECT_EQ(saved_map_text(*document.map(copy)), saved_map_text(*document.map(original)));
    }
    // Again, at the top level: the next ids.
    EXPECT_EQ(map_copy::paste(document, 0, copied), (std::vector{8, 9, 10}));
    EXPECT_EQ(tree.children(0).back(), 8);
    EXPECT_TRUE(document.has_unsaved_changes());

    ASSERT_TRUE(document.save().ok);
    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(project.project_file()).ok);
    EXPECT_EQ(reopened.get_tree().children(6), std::vector{7});
    // The second paste made 8 the town, 9 the inn and 10 the cellar, so map 10 is compared with
    // map 3.
    EXPECT_EQ(saved_map_text(*reopened.map(10)), saved_map_text(*document.map(3)));
}

TEST(MapCopyTest, TeleportsWithinTheCopyGoToTheNewCopiesAndOthersStay) {
    TestProject project;
    write_town(project);
    // Replaces the town's file before the document opens it; its door has one teleport into the
    // copied branch and one out of it.
    Map town = TestProject::numbered_map("Town", 5, 3);
    MapEvent door = MapEvent::make(1, 1, 1);
    for (int target : {2, 4}) {
        EventCommand teleport(CommandKind::TELEPORT);
        teleport.set_number("map", target);
        door.pages[0].commands.push_back(teleport);
    }
    ASSERT_TRUE(town.put_event(door));
    project.write_map(1, town);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    ASSERT_EQ(map_copy::paste(document, 0, map_copy::copy(document, 1)), (std::vector{5, 6, 7}));
    const auto& commands = document.map(5)->get_events().at(0).pages[0].commands;
    EXPECT_EQ(commands.at(0).number("map"), 6);  // the inn's copy
    EXPECT_EQ(commands.at(1).number("map"), 4);  // the forest was not copied
    // The original keeps its door as it was.
    EXPECT_EQ(document.map(1)->get_events().at(0), door);
}

TEST(MapCopyTest, CopiesPasteIntoAnotherProjectAndUnreadableSubMapsAreLeftOut) {
    TestProject first;
    write_town(first);
    // Overwrites the inn's file with XML that breaks off, while the tree still lists the inn
    // between the town and the cellar.
    first.write("data/maps/map2.xml", "<map><width>");  // the inn cannot be read
    ProjectDocument document;
    ASSERT_TRUE(document.open(first.project_file()).ok);
    const auto copied = map_copy::copy(document, 1);
    ASSERT_EQ(copied.size(), 2U);  // the town, and the cellar under it
    EXPECT_EQ(copied[1].id, 3);
    // With the inn left out, the cellar moves up from depth 2 to depth 1 and so hangs directly
    // under the town.
    EXPECT_EQ(copied[1].depth, 1);
    EXPECT_TRUE(map_copy::copy(document, 2).empty());

    TestProject second;
    second.write_basics();
    second.write_maptree({{7, "Harbour", 1}});
    second.write_map(7, TestProject::numbered_map("Harbour"));
    // The same document now holds another project, so the copies must not depend on the one they
    // came from.
    ASSERT_TRUE(document.open(second.project_file()).ok);
    EXPECT_EQ(map_copy::paste(document, 7, copied), (std::vector{8, 9}));
    EXPECT_EQ(document.get_tree().children(8), std::vector{9});
    // write_town gives scroll type 2 to the cellar alone, which shows that map 9 is its copy.
    EXPECT_EQ(document.map(9)->get_scroll_type(), 2);
}

}  // namespace

namespace {

TEST(DocumentPaintLayersTest, BothLayersAreOneStepAnnouncedPerLayer) {
    TestProject project;
    write_town(project);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    const Map before = *document.map(4);
    std::vector<std::pair<LayerType, Rect>> announced;
    document.signal_cells_changed().connect(
        [&](int, LayerType layer, const Rect& cells) { announced.push_back({layer, cells}); });
    // Grids take rows, then columns: the lower one covers the whole 8 by 3 map, the upper one just
    // the cells (5, 1) and (6, 1).
    TileGrid lower(3, 8, 7), upper(1, 2, 9);
    ASSERT_TRUE(document.paint_layers(4, {{LAYER_TYPE_LOWER, {0, 0, lower}},
                                          {LAYER_TYPE_UPPER, {5, 1, upper}}}));
    EXPECT_EQ(document.map(4)->get_lower_layer(), lower);
    EXPECT_EQ(document.map(4)->get_upper_layer().at(6, 1), 9);
    ASSERT_EQ(announced.size(), 2U);
    EXPECT_EQ(announced[1], (std::pair{LAYER_TYPE_UPPER, Rect{5, 1, 2, 1}}));

    announced.clear();
    ASSERT_TRUE(document.undo(4));
    // One undo used up the whole history, so the two layers were not recorded as separate steps.
    EXPECT_FALSE(document.can_undo(4));
    EXPECT_EQ(document.map(4)->get_lower_layer(), before.get_lower_layer());
    EXPECT_EQ(document.map(4)->get_upper_layer(), before.get_upper_layer());
    EXPECT_EQ(announced.size(), 2U);
    EXPECT_FALSE(document.has_unsaved_changes());
    ASSERT_TRUE(document.redo(4));
    EXPECT_EQ(document.map(4)->get_lower_layer(), lower);
    // Nothing that changes no cell is a step.
    EXPECT_FALSE(document.paint_layers(4, {{LAYER_TYPE_LOWER, {0, 0, lower}}}));
}

}  // namespace
