// How the document meets files that another program changed while the project was open.
#include <glibmm/fileutils.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/game_file.h"
#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "project_files_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using Answer = ProjectDocument::ConflictAnswer;
using DiskChange = ProjectDocument::DiskChange;

namespace {

// Maps 1 "Town" with sub-map 2 "Inn", and 3 "Field", each 4 × 3.
class DocumentDiskTest : public testing::Test, public ProjectDirFixture {
  protected:
    // Every file is written before the open, so what the document read matches the disk when a
    // test starts. The open is checked with EXPECT because ASSERT returns from its function and
    // cannot be used in a constructor.
    DocumentDiskTest() {
        write("game.rproject", project_creation::project_file_text());
        write("data/game.xml", project_creation::game_file_text("Quest"));
        write_tree(
            "<map id=\"1\" name=\"Town\"><map id=\"2\" name=\"Inn\"/></map>"
            "<map id=\"3\" name=\"Field\"/>");
        // The records are named Map1 to Map3, unlike the tree's Town, Inn and Field, so a test can
        // tell which of the two names a message uses.
        for (int id : {1, 2, 3}) write_map(id, "Map" + std::to_string(id), 0);
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
    }

    // The argument goes in between the root tags unchecked, so a test can also pass a fragment
    // that leaves the file malformed.
    void write_tree(const std::string& maps) const {
        write("data/maps/maptree.xml", "<maptree>" + maps + "</maptree>");
    }
    // Another program's map: named `name`, lower cell (0, 0) holding `tile`.
    void write_map(int id, const std::string& name, int tile) const {
        Map map(name);
        map.set_size(4, 3);
        // The change is made on a local grid, which has to be set back into the map before saving
        // or the file would lack the tile.
        TileGrid lower = map.get_lower_layer();
        lower.at(0, 0) = tile;
        map.set_lower_layer(lower);
        map.save_to_file(file("data/maps/map" + std::to_string(id) + ".xml"));
    }
    std::string map_text(int id) const {
        return read("data/maps/map" + std::to_string(id) + ".xml");
    }
    // Changes of the tree, the database and the game file carry map id 0, so a 0 in an expected
    // list stands for one of those and not for a map.
    static std::vector<int> ids_of(const std::vector<DiskChange>& changes) {
        std::vector<int> ids;
        for (const DiskChange& change : changes) ids.push_back(change.map_id);
        return ids;
    }
    // Paints cell (1, 1), while write_map sets (0, 0), so the user's edit and the other program's
    // can be told apart in one map. The tile must differ from the one already there, since
    // painting the same value returns false and fails the assertion.
    void paint(int id, int tile) {
        ASSERT_TRUE(document.paint(id, LAYER_TYPE_LOWER, 1, 1, TileGrid(1, 1, tile)));
    }

    ProjectDocument document;
};

TEST_F(DocumentDiskTest, OnlyOtherProgramsChangesAreSeen) {
    EXPECT_TRUE(document.changed_on_disk().empty());
    paint(1, 5);
    ASSERT_TRUE(document.save().ok);
    // The document's own writes are not another program's.
    EXPECT_TRUE(document.changed_on_disk().empty());

    write_map(2, "Inn of others", 9);
    write_tree("<map id=\"3\" name=\"Field\"/>");
    const auto changes = document.changed_on_disk();
    // The size is asserted because the lines below index the list. Maps come before the tree in
    // it.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, DiskChange::MAP);
    EXPECT_EQ(changes[0].map_id, 2);
    EXPECT_EQ(changes[0].path, file("data/maps/map2.xml"));
    EXPECT_FALSE(changes[0].has_edits);
    EXPECT_EQ(changes[1].kind, DiskChange::TREE);
    // The name comes from the record the document holds, so it is neither the tree's "Inn" nor the
    // "Inn of others" now on disk.
    EXPECT_EQ(document.describe(changes[0]), "The map “Map2”");
    EXPECT_EQ(document.describe(changes[1]), "The map tree");
    // Map 2 was only viewed and is not written by Save: no question about it.
    EXPECT_THAT(ids_of(document.save_conflicts()), ElementsAre(0));
    // The map the user has open is written, edited or not: Save asks about it first.
    const auto conflicts = document.save_conflicts(2);
    EXPECT_THAT(ids_of(conflicts), ElementsAre(2, 0));
    EXPECT_FALSE(conflicts[0].has_edits);
    const std::string others = map_text(2);
    EXPECT_FALSE(document.save().ok);
    EXPECT_EQ(map_text(2), others);
}

TEST_F(DocumentDiskTest, WithoutAnswersSaveWritesNothingAndSaysWhy) {
    paint(1, 5);
    paint(3, 6);
    // Only map 3 is changed on both sides. Map 1 has edits but an untouched file, so it shows
    // whether a refused Save still writes the maps that have no conflict.
    write_map(3, "Field of others", 9);
    const std::string others = map_text(3);
    const std::string tree = read("data/maps/maptree.xml");
    const std::string map1 = map_text(1);

    const DocumentResult result = document.save();
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].message,
              "The map “Map3” (" + file("data/maps/map3.xml") +
                  ") was changed by another program; nothing was saved.");
    // The problem's file is relative to the project folder, while the message above spells out the
    // full path.
    EXPECT_EQ(result.problems[0].file, "data/maps/map3.xml");
    EXPECT_EQ(map_text(3), others);
    EXPECT_EQ(map_text(1), map1);
    EXPECT_EQ(read("data/maps/maptree.xml"), tree);
    // The edits must still count as unsaved, or a later Save would skip these maps and the work
    // would be lost.
    EXPECT_TRUE(document.get_maps().is_changed(1));
    EXPECT_TRUE(document.get_maps().is_changed(3));
}

TEST_F(DocumentDiskTest, EachAnswerKeepsWhatItPromises) {
    struct Case {
        Answer answer;
        bool saved;     // whether Save went through
        int map3_tile;  // cell (0, 0) of map 3 in the document afterwards
        bool map3_ours_on_disk;
    };
    // Map 3 is painted only at (1, 1), so the document's own version has 0 at (0, 0) and the other
    // program's has 9. Overwriting keeps the 0 and puts it on disk, keeping the other brings the 9
    // into the document, and cancelling leaves both sides as they were.
    for (const Case& c :
         {Case{Answer::OVERWRITE, true, 0, true}, Case{Answer::KEEP_OTHER, true, 9, false},
          Case{Answer::CANCEL, false, 0, false}}) {
        // Opening again drops the edits of the previous case and reads the files as restored at
        // the end of the loop. The other program's write has to come after it to count as a
        // change.
        ASSERT_TRUE(document.open(file("game.rproject")).ok);
        paint(1, 5);
        paint(3, 6);
        write_map(3, "Field of others", 9);
        const std::string others = map_text(3);
        std::vector<DiskChange> asked;
        const DocumentResult result = document.save([&](const DiskChange& change) {
            asked.push_back(change);
            return c.answer;
        });
        EXPECT_EQ(result.ok, c.saved);
        // Even Cancel reports no problem, as the user chose it; a Save called without a way to ask
        // does report one.
        EXPECT_TRUE(result.problems.empty());
        // Map 1 is edited too, but nobody else touched its file, so there is no question about it.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].map_id, 3);
        EXPECT_TRUE(asked[0].has_edits);
        EXPECT_EQ(document.map(3)->get_lower_layer().at(0, 0), c.map3_tile);
        EXPECT_EQ(map_text(3) != others, c.map3_ours_on_disk);
        // Map 1's edits are never lost: saved, or still unsaved after Cancel.
        Map map1;
        ASSERT_TRUE(map1.load_from_file(file("data/maps/map1.xml")));
        EXPECT_EQ(map1.get_lower_layer().at(1, 1) == 5, c.saved);
        EXPECT_EQ(document.map(1)->get_lower_layer().at(1, 1), 5);
        EXPECT_EQ(document.has_unsaved_changes(), !c.saved);
        if (c.answer == Answer::KEEP_OTHER) {
            EXPECT_EQ(document.map(3)->get_name(), "Field of others");
            EXPECT_FALSE(document.get_maps().is_changed(3));
            EXPECT_FALSE(document.can_undo(3));
        }
        // Whatever was chosen, the next Save has nothing more to ask.
        EXPECT_TRUE(document.save_conflicts().empty() || c.answer == Answer::CANCEL);
        // Both files go back to their first state for the next case. Otherwise map 1 would still
        // hold the saved 5, painting 5 again would change nothing, and the helper's assertion
        // would fail.
        write_map(1, "Map1", 0);
        write_map(3, "Map3", 0);
    }
}

TEST_F(DocumentDiskTest, KeepingTheOtherTreeKeepsEveryEditedMap) {
    paint(1, 5);
    const auto id = document.new_map_id();
    ASSERT_EQ(id, 4);
    // Cave starts as a sub-map of 3. The tree that is kept does not know it, which is why it ends
    // up at the top level below.
    ASSERT_TRUE(document.add_map(3, *id, std::make_shared<Map>("Cave")));
    // The other program dropped Town (with Inn) and made map 5.
    write_map(5, "Lake", 0);
    write_tree("<map id=\"3\" name=\"Field\"/><map id=\"5\" name=\"Lake\"/>");
    std::vector<ProjectDocument::TreeChange::Kind> announced;
    // Connected only after the map was added, so that addition is not among the recorded changes.
    document.signal_tree_changed().connect(
        [&](const ProjectDocument::TreeChange& change) { announced.push_back(change.kind); });

    ASSERT_TRUE(document.save([](const DiskChange&) { return Answer::KEEP_OTHER; }).ok);
    EXPECT_THAT(announced, testing::Contains(ProjectDocument::TreeChange::RESET));
    // Town (edited) and Cave (new) stay as top-level maps; Inn (untouched) goes with the tree.
    EXPECT_THAT(document.get_tree().children(0), ElementsAre(3, 5, 1, 4));
    EXPECT_FALSE(document.is_loaded(2));
    EXPECT_EQ(document.map(5)->get_name(), "Lake");
    EXPECT_EQ(document.map(1)->get_lower_layer().at(1, 1), 5);
    // The maps were written; the tree file keeps the other version, so the tree is unsaved.
    EXPECT_TRUE(exists("data/maps/map4.xml"));
    EXPECT_EQ(read("data/maps/maptree.xml"),
              "<maptree><map id=\"3\" name=\"Field\"/><map id=\"5\" name=\"Lake\"/></maptree>");
    EXPECT_TRUE(document.is_tree_changed());
    // No answer is needed this time: the version kept in the first Save counts as seen, so the
    // tree file is no longer a conflict.
    ASSERT_TRUE(document.save().ok);
    EXPECT_THAT(read("data/maps/maptree.xml"), HasSubstr("<map id=\"4\" name=\"Cave\" />"));
}

TEST_F(DocumentDiskTest, ReloadingABrokenTreeChangesNothing) {
    paint(1, 5);
    // The map tag is never closed, so the file is not well-formed XML.
    write_tree("<map id=\"3\"");
    const DocumentResult result = document.reload_tree();
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_THAT(result.problems[0].message, HasSubstr("maptree.xml"));
    EXPECT_EQ(result.problems[0].file, "data/maps/maptree.xml");
    // The old tree stays whole, and with it the edited map 1.
    EXPECT_THAT(document.get_tree().children(0), ElementsAre(1, 3));
    EXPECT_TRUE(document.get_maps().is_changed(1));
    // A Save that was to keep that version stops with the same message, writing nothing.
    const DocumentResult saved =
        document.save([](const DiskChange&) { return Answer::KEEP_OTHER; });
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.problems, result.problems);
    EXPECT_EQ(read("data/maps/maptree.xml"), "<maptree><map id=\"3\"</maptree>");
}

// The watch asks about the one file an event names: only that file's change comes back, as the
// list of every change holds it.
TEST_F(DocumentDiskTest, AFileIsLookedAtAlone) {
    paint(1, 5);
    // Map 1 is changed on both sides and map 3 only on disk, which gives one row with edits and
    // one without in the table below.
    write_map(1, "Theirs", 1);
    write_map(3, "Theirs", 3);
    write_tree("<map id=\"3\" name=\"Field\"/>");
    write("data/database.xml", "<database/>");
    write_map(9, "Not in the project", 0);
    write("data/maps/.map2.xml.T3MP01", "");
    write("data/game.xml", project_creation::game_file_text("Retitled"));
    const std::string& project = document.get_project_path();
    // Finds the same path in the full list, so each row checks that the single lookup and the list
    // agree.
    const auto as_listed = [&](const std::string& path) {
        for (const DiskChange& change : document.changed_on_disk())
            if (change.path == path) return std::optional<DiskChange>(change);
        return std::optional<DiskChange>();
    };
    struct Case {
        std::string path;
        bool changed;
        DiskChange::Kind kind;
        int map_id;
        bool has_edits;
    };
    // In rows that expect no change the kind, id and edit flag are only fillers, as the loop moves
    // on before comparing them.
    for (const Case& c : std::vector<Case>{
             {project_layout::map_file(project, 1), true, DiskChange::MAP, 1, true},
             {project_layout::map_file(project, 2), false, DiskChange::MAP, 0, false},
             {project_layout::map_file(project, 3), true, DiskChange::MAP, 3, false},
             {project_layout::maptree_file(project), true, DiskChange::TREE, 0, false},
             {project_layout::database_file(project), true, DiskChange::DATABASE, 0, false},
             {project_layout::map_file(project, 9), false, DiskChange::MAP, 0, false},
             {project_layout::maps_dir(project) + ".map2.xml.T3MP01", false, DiskChange::MAP, 0,
              false},
             {project_layout::game_file(project), true, DiskChange::GAME, 0, false},
         }) {
        const std::optional<DiskChange> change = document.changed_on_disk(c.path);
        ASSERT_EQ(change.has_value(), c.changed) << c.path;
        ASSERT_EQ(as_listed(c.path).has_value(), c.changed) << c.path;
        if (!change) continue;
        EXPECT_EQ(change->path, c.path);
        EXPECT_EQ(change->kind, c.kind) << c.path;
        EXPECT_EQ(change->map_id, c.map_id) << c.path;
        EXPECT_EQ(change->has_edits, c.has_edits) << c.path;
    }
    document.close();
    EXPECT_EQ(document.changed_on_disk(project_layout::map_file(project, 1)), std::nullopt);
}

TEST_F(DocumentDiskTest, AGameFileAnotherProgramChangedIsAskedAboutBeforeStartsAreSaved) {
    const std::string game = file("data/game.xml");
    // An assertion in a lambda returns from the lambda only, so the test itself would run on after
    // a failure.
    const auto set_party = [&](int x) {
        ASSERT_TRUE(document.set_start(game_file::StartKind::PARTY, 1, x, 1));
    };
    write("data/game.xml", project_creation::game_file_text("Theirs"));
    // Without a start position of its own to write, the document only tells of it.
    const auto noticed = document.changed_on_disk(game);
    ASSERT_TRUE(noticed);
    EXPECT_EQ(noticed->kind, DiskChange::GAME);
    EXPECT_FALSE(noticed->has_edits);
    // Here a changed game file becomes a conflict only once a start position waits to be written.
    EXPECT_TRUE(document.save_conflicts().empty());

    set_party(2);
    const auto conflicts = document.save_conflicts();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].kind, DiskChange::GAME);
    EXPECT_TRUE(conflicts[0].has_edits);
    EXPECT_EQ(document.describe(conflicts[0]), "The game file");
    EXPECT_FALSE(document.save().ok);
    EXPECT_THAT(read("data/game.xml"), HasSubstr("Theirs"));

    // A broken other version cannot be kept: nothing is saved and the start stays.
    write("data/game.xml", "<game><title>");
    EXPECT_FALSE(document.save([](const DiskChange&) { return Answer::KEEP_OTHER; }).ok);
    EXPECT_EQ(document.get_start(game_file::StartKind::PARTY).x, 2);
    EXPECT_EQ(read("data/game.xml"), "<game><title>");

    write("data/game.xml", project_creation::game_file_text("Theirs"));
    ASSERT_TRUE(document.save([](const DiskChange&) { return Answer::KEEP_OTHER; }).ok);
    EXPECT_EQ(document.get_game_title(), "Theirs");
    // Keeping the other version drops the pending start: map id 0 replaces the position set on map
    // 1.
    EXPECT_EQ(document.get_start(game_file::StartKind::PARTY).map_id, 0);
    EXPECT_FALSE(document.has_unsaved_changes());
    // The text is compared whole, to show that Save left the kept file as the other program wrote
    // it.
    EXPECT_EQ(read("data/game.xml"), project_creation::game_file_text("Theirs"));

    set_party(3);
    // A third version, different from the one just kept, so that there is something to ask about
    // again.
    write("data/game.xml", project_creation::game_file_text("Later"));
    ASSERT_TRUE(document.save([](const DiskChange&) { return Answer::OVERWRITE; }).ok);
    EXPECT_THAT(read("data/game.xml"), HasSubstr("<x_coordinate>3</x_coordinate>"));
    EXPECT_FALSE(document.changed_on_disk(game));
}

TEST_F(DocumentDiskTest, ReloadingAMapWhoseFileWentLeavesItUnloaded) {
    // The edit gives the reload something to discard; the last check shows that it is gone.
    paint(2, 5);
    g_remove(file("data/maps/map2.xml").c_str());
    EXPECT_THAT(ids_of(document.changed_on_disk()), ElementsAre(2));
    // Save would only write it anew: nothing to ask.
    EXPECT_TRUE(document.save_conflicts().empty());
    document.reload_map(2);
    EXPECT_FALSE(document.is_loaded(2));
    // Only the record is dropped; the map keeps its place in the tree.
    EXPECT_TRUE(document.get_tree().contains(2));
    EXPECT_FALSE(document.has_unsaved_changes());
}

TEST_F(DocumentDiskTest, ANewMapsFileMadeMeanwhileIsAConflict) {
    const auto id = document.new_map_id();
    ASSERT_TRUE(document.add_map(0, *id, std::make_shared<Map>("Cave")));
    // The document read no file under this id, so one that appears there is another program's, and
    // saving Cave would replace it.
    write_map(*id, "Someone else's", 0);
    EXPECT_THAT(ids_of(document.save_conflicts()), ElementsAre(*id));
}

// Saving a large map keeps its last version beside it, under a temporary name, for the next
// Save to write over; that file is no change of the project's, and it goes with the project.
TEST_F(DocumentDiskTest, ALargeMapsLastVersionStaysBesideItUntilTheProjectCloses) {
    Map big("Big");
    big.set_size(400, 400);
    TileGrid lower = big.get_lower_layer();
    // Gives each of the 160,000 cells a number from 1000 to 9999, starting over at 1000 with cell
    // 9000. None equals the 5 or 6 painted later, so both paints are real changes.
    for (size_t i = 0; i < lower.cells.size(); ++i)
        lower.cells[i] = 1000 + static_cast<int>(i % 9000);
    big.set_lower_layer(lower);
    big.save_to_file(file("data/maps/map1.xml"));
    // The constructor opened the project with the small map 1, so it is opened again to read the
    // large one.
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    const auto spares = [this] {
        std::vector<std::string> names;
        for (const std::string& name : Glib::Dir(file("data/maps")))
            if (atomic_file::is_temporary_name(name)) names.push_back(name);
        return names;
    };
    // The first Save sets the original aside, the second writes over that spare, so there is
    // exactly one after each pass.
    for (int tile : {5, 6}) {
        paint(1, tile);
        ASSERT_TRUE(document.save().ok);
        EXPECT_EQ(map_text(1), document.map(1)->save_to_text());
        ASSERT_EQ(spares().size(), 1u);
        EXPECT_EQ(document.changed_on_disk(file("data/maps/" + spares().front())), std::nullopt);
        EXPECT_TRUE(document.changed_on_disk().empty());
    }
    // The spare holds the version before the last.
    Map before;
    ASSERT_TRUE(before.load_from_text(read("data/maps/" + spares().front())));
    EXPECT_EQ(before.get_lower_layer().at(1, 1), 5);
    // Another program's change of the map is seen as ever.
    write_map(1, "Theirs", 1);
    EXPECT_THAT(ids_of(document.changed_on_disk()), ElementsAre(1));
    document.close();
    EXPECT_TRUE(spares().empty());
}

}  // namespace
