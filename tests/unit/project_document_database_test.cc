// The database as project data of the document: read, changed, saved, dropped, recovered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/project_document.h"
#include "core/recovery_store.h"
#include "core/xml_writer.h"
#include "project_files_fixture.h"
#include "project_snapshot.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Deriving from ProjectDirFixture lets the tests call file, read, write and path directly. The
// constructor puts a project on disk and starts counting signals but does not open the document,
// so that a test can first write its own database file.
class DocumentDatabaseTest : public testing::Test, public ProjectDirFixture {
  protected:
    DocumentDatabaseTest() {
        write_three_map_project();
        document.signal_database_changed().connect([this] { ++database_signals; });
    }
    bool open() { return document.open(file("game.rproject")).ok; }
    // Opens the project once saved, so that every file is in the writer's form.
    bool open_saved() {
        // A separate document does the rewriting, and the shared one opens only after that.
        // Snapshots taken later then differ only by what the test did, not by files being put into
        // the writer's form.
        ProjectDocument first;
        return first.open(file("game.rproject")).ok && first.save().ok && open();
    }
    // The document's database with a second actor named `name`.
    Database with_second_actor(const std::string& name) const {
        // Works on a copy, so the document is unchanged until set_database. Actors are numbered
        // from 1, and the count has to be raised before actor 2 can be named.
        Database database = document.get_database();
        database.set_actor_count(2);
        database.actor(2).name = name;
        return database;
    }

    ProjectDocument document;
    int database_signals = 0;
};

TEST_F(DocumentDatabaseTest, WithoutTheFileSaveWritesNothingNewUntilTheDatabaseChanges) {
    ASSERT_TRUE(open_saved());
    // A missing database file is no problem to report: the document simply holds a default
    // Database.
    EXPECT_EQ(document.get_database(), Database());
    EXPECT_TRUE(document.database_problems().empty());
    const auto before = snapshot(path());
    ASSERT_TRUE(document.save().ok);
    EXPECT_EQ(snapshot(path()), before);
    // Taking the same database again changes nothing either.
    EXPECT_FALSE(document.set_database(document.get_database()));
    EXPECT_FALSE(document.has_unsaved_changes());
    EXPECT_EQ(database_signals, 0);
}

TEST_F(DocumentDatabaseTest, AChangedDatabaseIsUnsavedUntilSaveWritesIt) {
    ASSERT_TRUE(open_saved());
    std::vector<bool> unsaved;
    // Connected after opening, so only the edit and the save are recorded. The list must be
    // exactly true, false, which also rules out repeated signals.
    document.signal_unsaved_changed().connect([&unsaved](bool value) { unsaved.push_back(value); });
    const Database edited = with_second_actor("Mia");
    ASSERT_TRUE(document.set_database(edited));
    EXPECT_EQ(database_signals, 1);
    EXPECT_TRUE(document.has_unsaved_changes());
    EXPECT_TRUE(document.is_database_changed());
    // Taken after the edit but before the save. As it must equal the later snapshot less the
    // database file, it also shows that set_database alone wrote nothing to disk.
    auto before = snapshot(path());
    ASSERT_TRUE(document.save().ok);
    EXPECT_FALSE(document.has_unsaved_changes());
    EXPECT_THAT(unsaved, ElementsAre(true, false));
    EXPECT_EQ(read("data/database.xml"), XmlWriter::to_text(*edited.to_node()));
    // Only the database file is new.
    auto after = snapshot(path());
    after.erase("data/database.xml");
    EXPECT_EQ(after, before);

    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(file("game.rproject")).ok);
    EXPECT_EQ(reopened.get_database(), edited);
}

TEST_F(DocumentDatabaseTest, ClosingOrReopeningDropsUnsavedChanges) {
    // Written before the document is opened, so that the project has a saved database to fall back
    // to.
    write("data/database.xml", XmlWriter::to_text(*with_second_actor("Kept").to_node()));
    ASSERT_TRUE(open());
    const std::string saved = read("data/database.xml");
    ASSERT_TRUE(document.set_database(with_second_actor("Dropped")));
    // Opening the same document again without saving reads the file afresh, so "Dropped" gives way
    // to "Kept".
    ASSERT_TRUE(open());
    EXPECT_EQ(document.get_database().actor(2).name, "Kept");
    EXPECT_FALSE(document.has_unsaved_changes());
    document.close();
    EXPECT_EQ(read("data/database.xml"), saved);
}

TEST_F(DocumentDatabaseTest, AnUnreadableFileIsLeftAsItIs) {
    for (const std::string broken :
         {"<database><actors>", "<items/>", "", "<database>\n<actors>\n</database>\n"}) {
        write("data/database.xml", broken);
        ASSERT_TRUE(open()) << broken;
        ASSERT_EQ(document.database_problems().size(), 1u);
        EXPECT_THAT(document.database_report(),
                    HasSubstr("The database (data/database.xml) could not be read"));
        EXPECT_FALSE(document.database_error().empty());
        // Where in the file the text goes wrong, counted in the file's own lines.
        if (broken.find('\n') != std::string::npos) {
            EXPECT_THAT(document.database_error(),
                        testing::StartsWith("it is not well-formed XML at line 3: "));
        }
        // While the file can't be read, a new database is refused. Otherwise the save that follows
        // would replace text the user may still want to repair by hand.
        EXPECT_FALSE(document.set_database(with_second_actor("Lost")));
        ASSERT_TRUE(document.save().ok);
        EXPECT_EQ(read("data/database.xml"), broken);
    }
}

TEST_F(DocumentDatabaseTest, MendedValuesAreReportedWhenTheProjectOpens) {
    // Both zeros are values the database does not accept, one per actor, so that the order of the
    // reports can be checked too.
    write("data/database.xml",
          "<database><actors><actor id=\"1\"><initial_level>0</initial_level></actor>"
          "<actor id=\"2\"><critical_chance>0</critical_chance></actor></actors></database>");
    ASSERT_TRUE(open());
    EXPECT_THAT(document.database_problems(),
                ElementsAre(HasSubstr("Actor 1: the initial level 0"),
                            HasSubstr("Actor 2: the critical chance 0")));
    EXPECT_THAT(document.database_report(),
                testing::StartsWith("The database (data/database.xml) had to be mended: Actor 1"));
    EXPECT_EQ(document.get_database().actor_count(), 2);
    // Mending happens in memory while loading and does not count as an edit by the user.
    EXPECT_FALSE(document.has_unsaved_changes());
}

TEST_F(DocumentDatabaseTest, ADatabaseFileAnotherProgramChangedIsAskedAbout) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(document.set_database(with_second_actor("Mine")));
    // The file changes after the document has its own edit, so there are two versions to choose
    // between; has_edits below reports the document's side of that.
    write("data/database.xml", XmlWriter::to_text(*with_second_actor("Theirs").to_node()));
    const auto conflicts = document.save_conflicts();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].kind, ProjectDocument::DiskChange::DATABASE);
    EXPECT_TRUE(conflicts[0].has_edits);
    EXPECT_EQ(document.describe(conflicts[0]), "The database");
    // Without a callback to answer the conflict, save fails and leaves the other program's file in
    // place.
    EXPECT_FALSE(document.save().ok);
    EXPECT_THAT(read("data/database.xml"), HasSubstr("Theirs"));

    // KEEP_OTHER takes the file's version into the document, dropping the edit, so nothing is left
    // unsaved.
    ASSERT_TRUE(
        document.save([](const auto&) { return ProjectDocument::ConflictAnswer::KEEP_OTHER; }).ok);
    EXPECT_EQ(document.get_database().actor(2).name, "Theirs");
    EXPECT_FALSE(document.has_unsaved_changes());
    // The first conflict is settled, so a second one needs a new edit and another change on disk.
    // This time OVERWRITE lets the document's version win.
    ASSERT_TRUE(document.set_database(with_second_actor("Mine")));
    write("data/database.xml", "<database/>");
    ASSERT_TRUE(
        document.save([](const auto&) { return ProjectDocument::ConflictAnswer::OVERWRITE; }).ok);
    EXPECT_THAT(read("data/database.xml"), HasSubstr("Mine"));
}

TEST_F(DocumentDatabaseTest, RecoveryCopiesHoldTheDatabase) {
    ASSERT_TRUE(open());
    // The copies live outside the project's directory; the store is given the project file's path
    // to tell which project they belong to.
    TempDir base{"orv-recovery-XXXXXX"};
    RecoveryStore store(base.path(), file("game.rproject"));
    ASSERT_TRUE(document.set_database(with_second_actor("Unsaved")));
    store.write(document, {});
    RecoveryStore::Contents contents = store.read();
    ASSERT_TRUE(contents.database.has_value());
    EXPECT_FALSE(contents.empty());
    // The document already holds this edit, and applying the helper to it again gives an equal
    // database.
    EXPECT_EQ(*contents.database, with_second_actor("Unsaved"));

    ProjectDocument next;
    ASSERT_TRUE(next.open(file("game.rproject")).ok);
    // Restored into a second document, as after a restart. The project has to be open first, and
    // the restored data counts as unsaved because the project's own file still lacks it.
    next.restore_unsaved_database(*contents.database);
    EXPECT_TRUE(next.has_unsaved_changes());
    EXPECT_EQ(next.get_database().actor(2).name, "Unsaved");
    // Saved, the copy is not written again; removed, it is gone.
    ASSERT_TRUE(document.save().ok);
    // With nothing unsaved, writing again also takes away the earlier database copy, so a later
    // start is not offered stale data.
    store.write(document, {});
    EXPECT_FALSE(store.read().database.has_value());
    store.remove();
    EXPECT_FALSE(Glib::file_test(store.dir(), Glib::FILE_TEST_EXISTS));
}

}  // namespace
