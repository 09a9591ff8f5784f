#include "core/project_document.h"

#include <glib/gstdio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/map.h"
#include "core/map_event.h"
#include "core/project_creation.h"
#include "project_files_fixture.h"

using testing::ElementsAre;

namespace {

// A project of three maps: 1 "Town" with sub-map 2 "Inn", and 3 "Field".
class ProjectDocumentTest : public testing::Test, public ProjectDirFixture {
  protected:
    ProjectDocumentTest() {
        write_three_map_project();
        document.signal_cells_changed().connect([this](int id, LayerType layer, const Rect& cells) {
            cells_changed.push_back({id, layer, cells});
        });
        document.signal_tree_changed().connect(
            [this](const ProjectDocument::TreeChange& change) { tree_changes.push_back(change); });
        document.signal_unsaved_changed().connect(
            [this](bool unsaved) { unsaved_signals.push_back(unsaved); });
    }

    std::vector<int> top_level() const { return document.get_tree().children(0); }

    struct CellsChanged {
        int map_id;
        LayerType layer;
        Rect cells;
        bool operator==(const CellsChanged&) const = default;
    };
    ProjectDocument document;
    std::vector<CellsChanged> cells_changed;
    std::vector<ProjectDocument::TreeChange> tree_changes;
    std::vector<bool> unsaved_signals;
};

TEST_F(ProjectDocumentTest, OpenReadsEveryFileIntoTheDocument) {
    const DocumentResult result = document.open(file("game.rproject"));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(document.is_open());
    EXPECT_EQ(document.get_game_title(), "Quest");
    EXPECT_THAT(top_level(), ElementsAre(1, 3));
    EXPECT_THAT(document.get_tree().children(1), ElementsAre(2));
    // A loaded map is named by its record, not by the tree file.
    EXPECT_EQ(document.map_name(2), "Map2");
    EXPECT_FALSE(document.has_unsaved_changes());
    ASSERT_EQ(tree_changes.size(), 1u);
    EXPECT_EQ(tree_changes[0].kind, ProjectDocument::TreeChange::RESET);
}

TEST_F(ProjectDocumentTest, FailedOpenLeavesNothingOpen) {
    g_remove(file("data/game.xml").c_str());
    const DocumentResult result = document.open(file("game.rproject"));
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0].message, testing::HasSubstr("game.xml"));
    EXPECT_EQ(result.problems[0].file, "data/game.xml");
    EXPECT_FALSE(document.is_open());
    EXPECT_EQ(document.get_tree().size(), 0u);
    EXPECT_EQ(document.get_game_title(), "");
}

// The sentence shown for a map that is not loaded says why: no file, a file that is no file to
// read, or text that is not XML, with the line of the file where it goes wrong.
TEST_F(ProjectDocumentTest, AMapThatIsNotLoadedSaysWhy) {
    g_remove(file("data/maps/map1.xml").c_str());
    g_remove(file("data/maps/map2.xml").c_str());
    g_mkdir(file("data/maps/map2.xml").c_str(), 0755);
    std::string broken = read("data/maps/map3.xml");
    const size_t width = broken.find("<width>");
    ASSERT_NE(width, std::string::npos);
    broken.replace(width, 7, "<width");
    write("data/maps/map3.xml", broken);
    const int broken_line =
        1 + static_cast<int>(std::count(broken.begin(), broken.begin() + width, '\n'));
    ASSERT_GT(broken_line, 2);
    ASSERT_TRUE(document.open(file("game.rproject")).ok);

    EXPECT_EQ(document.load_failure_message(1),
              "The map “Town” could not be loaded: its file data/maps/map1.xml is missing.");
    EXPECT_THAT(document.load_failure_message(2),
                testing::StartsWith("The map “Inn” could not be loaded: "));
    EXPECT_THAT(document.load_failure_message(2), testing::HasSubstr("not a regular file"));
    EXPECT_THAT(document.load_failure_message(3),
                testing::StartsWith("The map “Field” could not be loaded: its file "
                                    "data/maps/map3.xml is not well-formed XML at line " +
                                    std::to_string(broken_line) + ": "));
    // Where the markup parser saw the fault, counted in the text without its line breaks, is
    // no place a user can find.
    EXPECT_THAT(document.load_failure_message(3), testing::Not(testing::HasSubstr("line 1 ")));
}

// A project's own files that are not XML say so, and where in the file.
TEST_F(ProjectDocumentTest, ABrokenProjectFileSaysAtWhichLine) {
    write(
        "data/maps/maptree.xml",
        "<maptree>\n\t<map id=\"1\" name=\"Town\" />\n\t<map id=\"3\" name=Field />\n</maptree>\n");
    const DocumentResult result = document.open(file("game.rproject"));
    ASSERT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0].message,
                testing::HasSubstr("maptree.xml” is not well-formed XML at line 3: "));
}

// A file renamed with its references takes its old name back when they are dropped, unless
// another file took that name since: then neither is touched, and the error says so.
TEST_F(ProjectDocumentTest, TakingBackARenameNeverReplacesAnotherFile) {
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    write("graphics/tilesets/new.png", "renamed");
    write("graphics/tilesets/old.png", "another file");
    document.file_renamed(file("graphics/tilesets/old.png"), file("graphics/tilesets/new.png"));
    const std::vector<Problem> problems = document.take_back_renames();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].severity, Problem::Severity::ERROR);
    EXPECT_THAT(problems[0].message,
                testing::StartsWith("“new.png” could not get its old name “old.png” back"));
    EXPECT_EQ(read("graphics/tilesets/new.png"), "renamed");
    EXPECT_EQ(read("graphics/tilesets/old.png"), "another file");
    EXPECT_TRUE(document.take_back_renames().empty());
}

// Many map files are read side by side; what reaches the document is what reading them one
// after the other gives: every record, every failure with its reason, warnings in the tree's
// order, and each file remembered as read.
TEST_F(ProjectDocumentTest, ManyMapsOpenAsIfReadOneAfterTheOther) {
    constexpr int COUNT = 300;
    std::string tree = "<maptree>";
    for (int id = 1; id <= COUNT; ++id) {
        tree += "<map id=\"" + std::to_string(id) + "\" name=\"T" + std::to_string(id) + "\"/>";
        const std::string map_file = file("data/maps/map" + std::to_string(id) + ".xml");
        if (id % 7 == 0) {
            write("data/maps/map" + std::to_string(id) + ".xml", "<map><name>cut off");
        } else if (id % 11 == 0) {
            continue;  // no file
        } else {
            Map map("Map" + std::to_string(id));
            map.set_size(2 + id % 5, 3);
            map.save_to_file(map_file);
        }
    }
    write("data/maps/maptree.xml", tree + "</maptree>");
    std::vector<std::string> warnings;
    const guint handler = g_log_set_handler(
        nullptr, G_LOG_LEVEL_WARNING,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
            static_cast<std::vector<std::string>*>(data)->push_back(message);
        },
        &warnings);
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    g_log_remove_handler(nullptr, handler);

    std::vector<std::string> expected_warnings;
    for (int id = 1; id <= COUNT; ++id) {
        SCOPED_TRACE(id);
        if (id % 7 == 0) {
            EXPECT_FALSE(document.is_loaded(id));
            EXPECT_THAT(document.load_error(id), testing::HasSubstr("ended unexpectedly"));
            expected_warnings.push_back("editor:587: map " + std::to_string(id) +
                                        " could not be loaded: " + document.load_error(id));
        } else if (id % 11 == 0) {
            EXPECT_FALSE(document.is_loaded(id));
        } else {
            ASSERT_TRUE(document.is_loaded(id));
            EXPECT_EQ(document.map(id)->get_name(), "Map" + std::to_string(id));
            EXPECT_EQ(document.map(id)->get_width(), 2 + id % 5);
        }
    }
    EXPECT_EQ(warnings, expected_warnings);
    EXPECT_TRUE(document.changed_on_disk().empty());
    // A file that appears where none was read counts as another program's change.
    write("data/maps/map11.xml", "<map/>");
    ASSERT_EQ(document.changed_on_disk().size(), 1u);
    EXPECT_EQ(document.changed_on_disk()[0].map_id, 11);
}

TEST_F(ProjectDocumentTest, PaintUndoRedoAnnounceOnlyTheChangedCells) {
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    TileGrid block(2, 3, 7);
    block.at(0, 0) = 0;  // already 0 in the map: not a change
    // The block reaches past the right edge of the 4 × 3 map: its last column is dropped.
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_UPPER, 2, 1, block));
    const Map& map = *document.map(1);
    EXPECT_EQ(map.get_upper_layer().at(3, 1), 7);
    EXPECT_EQ(map.get_upper_layer().at(2, 2), 7);
    EXPECT_EQ(map.get_upper_layer().at(2, 1), 0);
    EXPECT_EQ(map.get_lower_layer(), TileGrid(3, 4));
    EXPECT_TRUE(document.has_unsaved_changes());
    EXPECT_THAT(unsaved_signals, ElementsAre(true));

    // Painting what is already there changes nothing and records nothing.
    EXPECT_FALSE(document.paint(1, LAYER_TYPE_UPPER, 2, 1, block));
    EXPECT_FALSE(document.paint(1, LAYER_TYPE_EVENT, 0, 0, block));
    EXPECT_FALSE(document.paint(1, LAYER_TYPE_LOWER, 9, 9, block));

    ASSERT_TRUE(document.undo(1));
    EXPECT_EQ(map.get_upper_layer(), TileGrid(3, 4));
    EXPECT_FALSE(document.can_undo(1));
    ASSERT_TRUE(document.redo(1));
    EXPECT_EQ(map.get_upper_layer().at(3, 2), 7);
    const CellsChanged expected{1, LAYER_TYPE_UPPER, Rect{2, 1, 2, 2}};
    EXPECT_THAT(cells_changed, ElementsAre(expected, expected, expected));
}

TEST_F(ProjectDocumentTest, WholeCycleReachesTheFiles) {
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5)));
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 1, 0, TileGrid(1, 1, 6)));
    ASSERT_TRUE(document.undo(1));
    ASSERT_TRUE(document.redo(1));
    ASSERT_TRUE(document.undo(1));  // the 6 is gone again

    Map resized = *document.map(3);
    resized.set_size(5, 5);
    resized.set_name("Wide Field");
    std::vector<ProjectDocument::MapChange> replaced;
    document.signal_map_replaced().connect(
        [&](int, ProjectDocument::MapChange change) { replaced.push_back(change); });
    ASSERT_TRUE(document.set_map_properties(3, resized));
    EXPECT_FALSE(document.set_map_properties(3, resized));  // nothing new

    ASSERT_TRUE(document.paint(3, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 8)));
    ASSERT_TRUE(document.shift_map(3, DIRECTION_RIGHT, 1));
    EXPECT_FALSE(document.can_undo(3));  // a shift starts a new history
    EXPECT_THAT(replaced,
                ElementsAre(ProjectDocument::MapChange::SIZE, ProjectDocument::MapChange::TILES));

    const auto id = document.new_map_id();
    ASSERT_EQ(id, 4);
    ASSERT_TRUE(document.add_map(3, *id, std::make_shared<Map>("Cave")));
    ASSERT_TRUE(document.delete_map(1));  // with its sub-map 2
    EXPECT_FALSE(document.is_loaded(2));
    ASSERT_TRUE(document.move_map(4, 0, 0));
    EXPECT_THAT(top_level(), ElementsAre(4, 3));

    ASSERT_TRUE(document.save().ok);
    EXPECT_FALSE(document.has_unsaved_changes());
    EXPECT_EQ(read("data/maps/maptree.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<maptree>\n"
              "\t<map id=\"4\" name=\"Cave\" />\n\t<map id=\"3\" name=\"Wide Field\" />\n"
              "</maptree>\n");
    Map saved;
    ASSERT_TRUE(saved.load_from_file(file("data/maps/map3.xml")));
    EXPECT_EQ(saved, *document.map(3));
    EXPECT_EQ(saved.get_lower_layer().at(1, 0), 8);
    EXPECT_TRUE(exists("data/maps/map4.xml"));
    // A deleted map's file stays where it was; only the tree forgets it.
    Map map1;
    ASSERT_TRUE(map1.load_from_file(file("data/maps/map1.xml")));
    EXPECT_EQ(map1.get_lower_layer().at(0, 0), 0);

    // The history ends with Save, and reopening gives the same document.
    EXPECT_FALSE(document.can_undo(3));
    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(file("game.rproject")).ok);
    EXPECT_EQ(*reopened.map(3), *document.map(3));
    EXPECT_THAT(reopened.get_tree().children(0), ElementsAre(4, 3));
}

// An import replaces a loaded map, one whose file could not be read, or adds a new one.
TEST_F(ProjectDocumentTest, ReplacingAMapTakesTheWholeRecordWithANewHistory) {
    write("data/maps/map2.xml", "<map><name>Cut");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    ASSERT_FALSE(document.is_loaded(2));
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5)));
    Map imported("Imported");
    imported.set_size(6, 5);
    TileGrid lower = imported.get_lower_layer();
    lower.cells[7] = 9;
    imported.set_lower_layer(lower);
    ASSERT_TRUE(imported.adopt_events({MapEvent::make(1, 2, 2)}));
    std::vector<int> replaced;
    document.signal_map_replaced().connect(
        [&](int map_id, ProjectDocument::MapChange) { replaced.push_back(map_id); });
    tree_changes.clear();
    for (int map_id : {1, 2, 7}) {
        ASSERT_TRUE(document.replace_map(map_id, imported)) << map_id;
        EXPECT_EQ(*document.map(map_id), imported) << map_id;
        EXPECT_FALSE(document.can_undo(map_id)) << map_id;
        EXPECT_EQ(document.load_error(map_id), "") << map_id;
    }
    EXPECT_FALSE(document.replace_map(1, imported));  // nothing new
    EXPECT_THAT(replaced, ElementsAre(1, 2));
    EXPECT_THAT(top_level(), ElementsAre(1, 3, 7));
    ASSERT_EQ(tree_changes.size(), 3u);  // two maps renamed, one added
    EXPECT_EQ(tree_changes[2].kind, ProjectDocument::TreeChange::ADDED);

    ASSERT_TRUE(document.save().ok);
    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(file("game.rproject")).ok);
    for (int map_id : {1, 2, 7}) EXPECT_EQ(*reopened.map(map_id), imported) << map_id;
    EXPECT_EQ(reopened.get_tree().stored_name(7), "Imported");
}

TEST_F(ProjectDocumentTest, SaveFailureNamesTheMapAndKeepsItChanged) {
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    ASSERT_TRUE(document.paint(2, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5)));
    // A folder where the map file was cannot be replaced, whoever runs the test.
    g_remove(file("data/maps/map2.xml").c_str());
    make_dir("data/maps/map2.xml/keep");
    const DocumentResult result = document.save();
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0].message,
                testing::StartsWith("The map “Map2” could not be saved: "));
    EXPECT_EQ(result.problems[0].file, "data/maps/map2.xml");
    EXPECT_TRUE(document.has_unsaved_changes());
}

// A name of 12 Mi apostrophes makes a map file of 72 MiB, which the reader would refuse: Save
// writes none of the files then, so the project opens as it was.
TEST_F(ProjectDocumentTest, SaveWritesNothingWhenAFileWouldBeTooLargeToReadBack) {
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5)));
    Map renamed = *document.map(3);
    renamed.set_name(std::string(12 * 1024 * 1024, '\''));
    ASSERT_TRUE(document.set_map_properties(3, renamed));
    const std::string map1 = read("data/maps/map1.xml"), tree = read("data/maps/maptree.xml");
    const DocumentResult result = document.save();
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0].message, testing::StartsWith("The map “"));
    EXPECT_THAT(result.problems[0].message,
                testing::HasSubstr("map3.xml” would be 72.0 MiB, more than the 64 MiB the editor "
                                   "reads back, and was not written."));
    EXPECT_EQ(result.problems[0].file, "data/maps/map3.xml");
    EXPECT_TRUE(document.has_unsaved_changes());
    EXPECT_EQ(read("data/maps/map1.xml"), map1);
    EXPECT_EQ(read("data/maps/maptree.xml"), tree);
    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(file("game.rproject")).ok);
    EXPECT_EQ(reopened.get_maps().ids().size(), 3u);
}

TEST_F(ProjectDocumentTest, SaveWritesTheCurrentMapLayerAndZoomIntoTheProjectFile) {
    write("game.rproject",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
          "\t<current_layer>1</current_layer>\n\t<current_map>0</current_map>\n"
          "\t<current_scale>2</current_scale>\n\t<author>me</author>\n</project>");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    // Nothing set: the file's own values go back.
    ASSERT_TRUE(document.save().ok);
    EXPECT_EQ(read("game.rproject"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_layer>1</current_layer>\n\t<current_map>0</current_map>\n"
              "\t<current_scale>2</current_scale>\n\t<author>me</author>\n</project>\n");

    ASSERT_TRUE(document.save({}, project_file::Settings{LAYER_TYPE_EVENT, 3, SCALE_1_8}).ok);
    EXPECT_EQ(read("game.rproject"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_layer>2</current_layer>\n\t<current_map>3</current_map>\n"
              "\t<current_scale>3</current_scale>\n\t<author>me</author>\n</project>\n");
    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(file("game.rproject")).ok);
    EXPECT_EQ(reopened.get_settings().current_map, 3);
    EXPECT_EQ(reopened.get_settings().current_layer, 2);
    EXPECT_EQ(reopened.get_settings().current_scale, 3);
}

TEST_F(ProjectDocumentTest, ProjectFileThatCannotBeWrittenLosesNothingButIsTold) {
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5)));
    g_remove(file("game.rproject").c_str());
    make_dir("game.rproject/keep");
    const DocumentResult result = document.save();
    EXPECT_TRUE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0].message,
                testing::StartsWith("The maps were saved, but the project file, which keeps the "
                                    "map, zoom and layer you are on, could not be written: "));
    EXPECT_EQ(result.problems[0].file, "game.rproject");
    EXPECT_EQ(result.problems[0].severity, Problem::Severity::WARNING);
    EXPECT_FALSE(document.has_unsaved_changes());
    // The maps and the tree were written before it.
    Map saved;
    ASSERT_TRUE(saved.load_from_file(file("data/maps/map1.xml")));
    EXPECT_EQ(saved.get_lower_layer().at(0, 0), 5);
}

TEST(MapTree, MovesRefuseCyclesAndCountWithoutTheMovedMap) {
    MapTree tree;
    tree.assign({{1, "A", 1}, {2, "A1", 2}, {3, "A2", 2}, {4, "B", 1}, {5, "C", 9}});
    // An entry deeper than one below the previous one goes one level below it.
    EXPECT_EQ(tree.parent(5), 4);
    EXPECT_FALSE(tree.move(1, 2, 0));  // into its own sub-map
    EXPECT_FALSE(tree.move(0, 1, 0));
    EXPECT_TRUE(tree.move(2, 1, 1));  // after A2
    EXPECT_THAT(tree.children(1), ElementsAre(3, 2));
    EXPECT_TRUE(tree.move(1, 0, 99));
    EXPECT_THAT(tree.children(0), ElementsAre(4, 1));
    EXPECT_THAT(tree.remove_subtree(1), ElementsAre(3, 2, 1));
    EXPECT_FALSE(tree.contains(2));
    EXPECT_EQ(tree.size(), 2u);
    const auto entries = tree.entries([&](int id) { return tree.stored_name(id); });
    EXPECT_EQ(entries, (std::vector<maptree_file::Entry>{{4, "B", 1}, {5, "C", 2}}));
}

}  // namespace
