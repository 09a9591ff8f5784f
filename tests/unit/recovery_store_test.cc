/*
 * Exercises the store of recovery copies with a real project of three maps and a second temporary
 * directory as the base folder. A session changes a ProjectDocument and calls write with the ids
 * of the maps to write again; a fresh store then reads the copies, and another ProjectDocument
 * takes them over as unsaved changes, as after a crash. The project's own files are compared as
 * text to show that writing copies does not touch them. Further tests spoil the index, play other
 * processes by giving a store another owner, and block the folder.
 */
#include "core/recovery_store.h"

#include <glib/gstdio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "project_files_fixture.h"

using testing::ElementsAre;

namespace {

// The id of a process that has just ended.
long ended_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Only after this wait is the child really gone; until then its id would still look like that
    // of an existing process.
    waitpid(child, nullptr, 0);
    return child;
}

// A project of maps 1 "Town" (sub-map 2 "Inn") and 3 "Field", and a separate base folder for
// the copies, as the user's state directory would be.
class RecoveryStoreTest : public testing::Test, public ProjectDirFixture {
  protected:
    RecoveryStoreTest() {
        write_three_map_project();
        EXPECT_TRUE(document.open(project_file()).ok);
        // Kept to prove later that writing copies left the map tree and the three maps alone. The
        // game file is not part of it, so the test of the starts compares that one by itself.
        before = snapshot_of_project();
    }
    std::string project_file() const { return file("game.rproject"); }
    // Gives a new object on each call, so that what it reads must come from the disk and not from
    // the memory of the store that wrote.
    RecoveryStore store() const { return RecoveryStore(base.path(), project_file()); }
    std::string snapshot_of_project() const {
        std::string all;
        for (const char* name : {"data/maps/maptree.xml", "data/maps/map1.xml",
                                 "data/maps/map2.xml", "data/maps/map3.xml"}) {
            all += read(name);
        }
        return all;
    }
    void paint(int id, int x, int tile) {
        // The maps are 4 cells wide, so x has to lie between 0 and 3.
        ASSERT_TRUE(document.paint(id, LAYER_TYPE_LOWER, x, 0, TileGrid(1, 1, tile)));
    }

    TempDir base{"orv-recovery-XXXXXX"};
    ProjectDocument document;
    std::string before;
};

TEST_F(RecoveryStoreTest, OneFolderPerProjectOutsideIt) {
    const RecoveryStore one = store();
    // The copies lie two levels below the base: a folder for the project and in it one for the
    // session.
    EXPECT_EQ(Glib::path_get_dirname(one.dir()), one.project_dir());
    EXPECT_EQ(Glib::path_get_dirname(one.project_dir()), base.path());
    // The same project file by another path is the same project.
    ASSERT_EQ(symlink(path().c_str(), (base.path() + "/link").c_str()), 0);
    // The two paths differ as text but lead through the link to one file, so the folder must
    // depend on the resolved path.
    EXPECT_EQ(RecoveryStore(base.path(), base.path() + "/link/game.rproject").dir(), one.dir());
    EXPECT_EQ(one.project_file(), RecoveryStore::canonical_path(project_file()));
    write("other/game.rproject", "");
    // The file has the same name in another folder, so its name alone cannot tell projects apart.
    EXPECT_NE(RecoveryStore(base.path(), file("other/game.rproject")).dir(), one.dir());
    // The program's own place is the user's state (or cache) folder, never a project.
    EXPECT_THAT(RecoveryStore::default_base_dir(), testing::EndsWith("/orvendel-editor/recovery"));
}

TEST_F(RecoveryStoreTest, CopiesComeBackAsUnsavedChanges) {
    paint(1, 0, 5);
    paint(3, 1, 6);
    const auto id = document.new_map_id();
    ASSERT_TRUE(document.add_map(1, *id, std::make_shared<Map>("Cave")));
    // Parent 0 is the top level and position 0 its first place, so Field moves before Town. That
    // is the order 3, 1 expected after the restart.
    ASSERT_TRUE(document.move_map(3, 0, 0));
    RecoveryStore copies = store();
    EXPECT_FALSE(copies.has_copies());
    // The ids name only the maps to write. The changed tree is copied along without being asked
    // for.
    copies.write(document, {1, 3, *id});
    EXPECT_TRUE(copies.has_copies());
    // The project's own files are untouched.
    EXPECT_EQ(snapshot_of_project(), before);

    // As after a crash: a new session opens the project and takes the copies.
    ProjectDocument restarted;
    ASSERT_TRUE(restarted.open(project_file()).ok);
    RecoveryStore::Contents contents = store().read();
    EXPECT_EQ(contents.project_file, copies.project_file());
    EXPECT_FALSE(contents.written_at.empty());
    EXPECT_TRUE(contents.problems.empty());
    ASSERT_TRUE(contents.tree);
    // These are maps 1 and 3 and the new Cave. Map 2 was not changed and has no copy.
    EXPECT_THAT(contents.maps.size(), 3u);
    EXPECT_FALSE(contents.starts) << "no start position was moved";
    // The tree and the maps are moved out, so contents must not be used for them after this.
    restarted.restore_unsaved(std::move(contents.tree), std::move(contents.maps));
    EXPECT_TRUE(restarted.has_unsaved_changes());
    EXPECT_FALSE(restarted.is_game_changed());
    EXPECT_THAT(restarted.get_tree().children(0), ElementsAre(3, 1));
    EXPECT_THAT(restarted.get_tree().children(1), ElementsAre(2, *id));
    // The first document is still open with its changes in memory and serves as the measure for
    // the restored one.
    EXPECT_EQ(*restarted.map(1), *document.map(1));
    EXPECT_EQ(*restarted.map(3), *document.map(3));
    EXPECT_EQ(restarted.map(*id)->get_name(), "Cave");
    EXPECT_TRUE(restarted.get_maps().is_changed(1));
    // Map 2 only got a new neighbour in the tree; its own cells are as saved.
    EXPECT_FALSE(restarted.get_maps().is_changed(2));

    // Save writes them into the project.
    ASSERT_TRUE(restarted.save().ok);
    Map saved;
    ASSERT_TRUE(saved.load_from_file(file("data/maps/map1.xml")));
    EXPECT_EQ(saved.get_lower_layer().at(0, 0), 5);
    EXPECT_TRUE(exists("data/maps/map" + std::to_string(*id) + ".xml"));
}

TEST_F(RecoveryStoreTest, OnlyChangedMapsAreKeptAndRewrittenWhenDirty) {
    paint(1, 0, 5);
    paint(2, 0, 6);
    RecoveryStore copies = store();
    copies.write(document, {1, 2});
    const std::string copy2 = copies.dir() + "/map2.xml";
    ASSERT_TRUE(Glib::file_test(copy2, Glib::FILE_TEST_EXISTS));
    // Nothing was moved or added, so there is no copy of the tree.
    EXPECT_FALSE(Glib::file_test(copies.dir() + "/maptree.xml", Glib::FILE_TEST_EXISTS));

    // A map not named dirty keeps its copy as it was: only the painted one is written again.
    paint(2, 1, 7);
    // This text is a mark: if write touched map 1 again, real map data would replace it. It also
    // makes the copy unreadable, which is why map 1 turns up among the problems at the end.
    Glib::file_set_contents(copies.dir() + "/map1.xml", "stale but kept");
    copies.write(document, {2});
    EXPECT_EQ(Glib::file_get_contents(copies.dir() + "/map1.xml"), "stale but kept");
    Map copy;
    ASSERT_TRUE(copy.load_from_file(copy2));
    EXPECT_EQ(copy.get_lower_layer().at(1, 0), 7);

    // After map 2 is reloaded (no longer changed), its copy goes; a tree change brings the tree.
    document.reload_map(2);
    ASSERT_TRUE(document.move_map(3, 0, 0));
    // Even without ids, write brings the folder into line with the document: the copy of map 2
    // goes, the tree is added, and the copy of map 1, still changed, stays.
    copies.write(document, {});
    EXPECT_FALSE(Glib::file_test(copy2, Glib::FILE_TEST_EXISTS));
    EXPECT_TRUE(Glib::file_test(copies.dir() + "/maptree.xml", Glib::FILE_TEST_EXISTS));
    RecoveryStore::Contents contents = store().read();
    EXPECT_EQ(contents.maps.count(2), 0u);
    EXPECT_EQ(contents.maps.count(1), 0u);  // its copy holds no map any more
    EXPECT_THAT(contents.problems, ElementsAre("map 1"));

    copies.remove();
    EXPECT_FALSE(copies.has_copies());
    EXPECT_FALSE(Glib::file_test(copies.dir(), Glib::FILE_TEST_EXISTS));
    // Reading after the folder is gone gives empty contents, not an error.
    EXPECT_TRUE(store().read().empty());
}

TEST_F(RecoveryStoreTest, AMovedStartComesBackAsAnUnsavedChangeOfTheGameFile) {
    const std::string game_before = read("data/game.xml");
    // The boat is not moved. Its map is remembered to show that restoring the starts leaves it as
    // it was.
    const StartPosition boat = document.get_start(game_file::StartKind::BOAT);
    ASSERT_TRUE(document.set_start(game_file::StartKind::PARTY, 3, 2, 1));
    RecoveryStore copies = store();
    // No map was changed, so the list is empty and the start is the only thing to copy.
    copies.write(document, {});
    EXPECT_EQ(read("data/game.xml"), game_before);
    EXPECT_EQ(snapshot_of_project(), before);

    // Found by the index and, with the index gone, by its name.
    for (const bool index : {true, false}) {
        SCOPED_TRACE(index ? "indexed" : "without the index");
        // Only the second pass takes the index away, so the first one must have left the copies in
        // place.
        if (!index) g_remove(copies.index_file().c_str());
        RecoveryStore::Contents contents = store().read();
        EXPECT_TRUE(contents.problems.empty());
        EXPECT_FALSE(contents.empty());
        EXPECT_FALSE(contents.tree);
        EXPECT_TRUE(contents.maps.empty());
        ASSERT_TRUE(contents.starts);

        ProjectDocument restarted;
        ASSERT_TRUE(restarted.open(project_file()).ok);
        std::vector<game_file::StartKind> moved;
        restarted.signal_start_changed().connect(
            [&moved](game_file::StartKind kind, const StartPosition&) { moved.push_back(kind); });
        std::vector<bool> unsaved;
        restarted.signal_unsaved_changed().connect([&unsaved](bool u) { unsaved.push_back(u); });
        restarted.restore_unsaved_starts(*contents.starts);
        // All starts are handed over together, but only that of the party differs from the game
        // file, so just this one is announced.
        EXPECT_THAT(moved, ElementsAre(game_file::StartKind::PARTY));
        EXPECT_THAT(unsaved, ElementsAre(true));
        EXPECT_TRUE(restarted.is_game_changed());
        const StartPosition party = restarted.get_start(game_file::StartKind::PARTY);
        // Map 3, column 2 and row 1, compared as one array so that a failure shows all three
        // values.
        EXPECT_EQ((std::array{party.map_id, party.x, party.y}), (std::array{3, 2, 1}));
        EXPECT_EQ(restarted.get_start(game_file::StartKind::BOAT).map_id, boat.map_id);

        // Save writes it into the game file, keeping the title.
        ASSERT_TRUE(restarted.save().ok);
        ProjectDocument reopened;
        ASSERT_TRUE(reopened.open(project_file()).ok);
        EXPECT_EQ(reopened.get_start(game_file::StartKind::PARTY).map_id, 3);
        EXPECT_EQ(reopened.get_game_title(), "Quest");
        // Puts the old game file back, so that the second pass also begins with an unmoved start.
        write("data/game.xml", game_before);
    }

    // Once the start is saved, its copy goes.
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5)));
    // Other sessions have meanwhile saved to the same project and the game file was written back
    // by hand, so this document may meet a conflict. The answer lets the save go through.
    ASSERT_TRUE(
        document.save([](const auto&) { return ProjectDocument::ConflictAnswer::OVERWRITE; }).ok);
    // A new change gives write a map to copy, while the start is now saved and its copy has to go.
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 1, 0, TileGrid(1, 1, 5)));
    copies.write(document, {1});
    EXPECT_FALSE(Glib::file_test(copies.dir() + "/game.xml", Glib::FILE_TEST_EXISTS));
    EXPECT_FALSE(store().read().starts);
    copies.remove();
    EXPECT_FALSE(Glib::file_test(copies.dir(), Glib::FILE_TEST_EXISTS));
}

// Whatever became of the index after a crash, every copy that can be read is offered.
TEST_F(RecoveryStoreTest, ADamagedIndexLosesNoCopy) {
    paint(1, 0, 5);
    paint(3, 1, 6);
    ASSERT_TRUE(document.move_map(3, 0, 0));
    for (const auto& [what, spoil] :
         std::vector<std::pair<const char*, std::function<void(const std::string&)>>>{
             {"cut off",
              [](const std::string& index) {
                  // Half of the text is no complete XML document.
                  const std::string text = Glib::file_get_contents(index);
                  Glib::file_set_contents(index, text.substr(0, text.size() / 2));
              }},
             {"emptied", [](const std::string& index) { Glib::file_set_contents(index, ""); }},
             {"gone", [](const std::string& index) { g_remove(index.c_str()); }},
             {"a pipe",
              [](const std::string& index) {
                  // Opening a pipe for reading normally waits for a writer, and none comes here. A
                  // store that simply opened its index would hang.
                  g_remove(index.c_str());
                  ASSERT_EQ(mkfifo(index.c_str(), 0600), 0);
              }},
             {"a link to an endless device",
              [](const std::string& index) {
                  g_remove(index.c_str());
                  // This device delivers zero bytes without end, so reading the index to its end
                  // would never finish.
                  ASSERT_EQ(symlink("/dev/zero", index.c_str()), 0);
              }},
         }) {
        SCOPED_TRACE(what);
        RecoveryStore copies = store();
        // The copies are written anew for each kind of damage, as the pass before ended by
        // removing them.
        copies.write(document, {1, 3});
        spoil(copies.index_file());
        EXPECT_TRUE(copies.has_copies());
        RecoveryStore::Contents contents = store().read();
        // A spoiled index is not listed as a problem as long as the copies themselves can be read.
        EXPECT_TRUE(contents.problems.empty());
        // The time must be known even when the index can no longer give it.
        EXPECT_FALSE(contents.written_at.empty());
        ASSERT_EQ(contents.maps.size(), 2u);
        EXPECT_EQ(*contents.maps.at(1), *document.map(1));
        EXPECT_EQ(*contents.maps.at(3), *document.map(3));
        ASSERT_TRUE(contents.tree);
        EXPECT_EQ(contents.tree->front().id, 3);
        copies.remove();
        // A folder can be deleted only when it is empty, so remove has to clear away the pipe or
        // the link as well.
        EXPECT_FALSE(Glib::file_test(copies.dir(), Glib::FILE_TEST_EXISTS));
    }
}

// Each editor process keeps a store of its own; the stores of processes that ended (and the
// copies an earlier version kept in the project's folder) are what a new session is offered.
TEST_F(RecoveryStoreTest, EachSessionHasItsOwnStore) {
    paint(1, 0, 5);
    const ProjectLock::Owner self = ProjectLock::current_process();
    const ProjectLock::Owner ended{ended_pid(), self.host, self.boot_id};
    const ProjectLock::Owner living{static_cast<long>(getppid()), self.host, self.boot_id};
    RecoveryStore own = store();
    // The third argument makes the store belong to another process, here one that has ended; the
    // next store belongs to the parent process, which is alive.
    RecoveryStore crashed(base.path(), project_file(), ended);
    RecoveryStore running(base.path(), project_file(), living);
    EXPECT_NE(own.dir(), crashed.dir());
    EXPECT_EQ(own.project_dir(), crashed.project_dir());
    // The loop goes over pointers, so that the three stores themselves are used and not copies of
    // them.
    for (RecoveryStore* each : {&own, &crashed, &running}) each->write(document, {1});
    // A folder of an earlier version, with its copies directly in the project's folder.
    Glib::file_set_contents(own.project_dir() + "/map1.xml",
                            Glib::file_get_contents(own.dir() + "/map1.xml"));
    // An index directly in the project's folder, beside the session folders, naming the project
    // and map 1.
    Glib::file_set_contents(
        own.project_dir() + "/recovery.xml",
        "<recovery><project>" + own.project_file() + "</project><map id=\"1\" /></recovery>");

    std::vector<RecoveryStore> found = RecoveryStore::left_behind(base.path(), project_file());
    // Collected in a set, so the order in which the folders are found does not matter.
    std::set<std::string> dirs;
    for (const RecoveryStore& each : found) dirs.insert(each.dir());
    // Of the four places with copies two are offered. This session's own folder is in use, and the
    // owner of the running one is alive.
    EXPECT_EQ(dirs, (std::set<std::string>{crashed.dir(), own.project_dir()}));
    for (RecoveryStore& each : found) {
        EXPECT_EQ(each.read().maps.size(), 1u) << each.dir();
        // One of these stores lies in the project's folder itself, above the session folders.
        // Removing it must spare the folders of own and running inside it.
        each.remove();
    }
    EXPECT_TRUE(own.has_copies());
    EXPECT_TRUE(running.has_copies());
    EXPECT_FALSE(crashed.has_copies());
    EXPECT_TRUE(RecoveryStore::left_behind(base.path(), project_file()).empty());
}

TEST_F(RecoveryStoreTest, AnIndexOfAnotherProjectIsNotOffered) {
    paint(1, 0, 5);
    RecoveryStore copies = store();
    copies.write(document, {1});
    std::string index = Glib::file_get_contents(copies.index_file());
    const std::string own = copies.project_file();
    // Only the path in the index changes; the folder and the copy of map 1 stay. If the path were
    // not found, replace would throw, so the test cannot pass with an unchanged index.
    index.replace(index.find(own), own.size(), "/elsewhere/game.rproject");
    Glib::file_set_contents(copies.index_file(), index);
    // A readable index that names another project rules the copies out, whereas a damaged one does
    // not.
    EXPECT_TRUE(store().read().empty());
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeMadeThrows) {
    paint(1, 0, 5);
    // No folder can be made below a plain file, so write cannot create its own.
    base.write("blocked", "a file where the folder would go");
    RecoveryStore copies(base.file("blocked"), project_file());
    EXPECT_THROW(copies.write(document, {1}), Glib::FileError);
    // After the failure has_copies must answer no instead of throwing too.
    EXPECT_FALSE(copies.has_copies());
}

}  // namespace
