/*
 * Drives a RecoveryKeeper with a fake clock, so that waits of a minute take no real time. A change
 * to the document makes the keeper wait for a quiet spell, or at most for the longest interval,
 * before its store writes copies below a separate base folder, where the tests look at them.
 * Keeping begins with start; saving, closing or undoing the only change takes the copies away. The
 * clock is advanced in milliseconds, so 2'999 and then 1 step just up to and onto a limit of three
 * seconds.
 */
#include "core/recovery_keeper.h"

#include <gtest/gtest.h>

#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/recovery_store.h"
#include "fake_clock.h"
#include "project_files_fixture.h"

namespace {

class RecoveryKeeperTest : public testing::Test, public ProjectDirFixture {
  protected:
    RecoveryKeeperTest() {
        write("game.rproject", project_creation::project_file_text());
        write("data/game.xml", project_creation::game_file_text("Quest"));
        write("data/maps/maptree.xml", "<maptree><map id=\"1\" name=\"Town\"/></maptree>");
        Map map("Town");
        map.set_size(20, 20);
        map.save_to_file(file("data/maps/map1.xml"));
        // The members are built before this body runs, so the keeper already exists and must cope
        // with a document that is opened later. EXPECT is used because ASSERT returns from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
        keeper.signal_write_failed().connect(
            [this](const std::string& message) { failures.push_back(message); });
    }
    bool has_copies() const { return keeper.store()->has_copies(); }
    void paint(int x) {
        // x is a running cell number on a map 20 cells wide: 29 is column 9 of row 1. Rising
        // numbers therefore keep changing fresh cells.
        ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, x % 20, x / 20, TileGrid(1, 1, 3)));
    }

    // Base, document and clock must stand before keeper, which is built from them. Members are
    // destroyed in reverse order, so the keeper goes while the others still exist.
    TempDir base{"orv-recovery-XXXXXX"};
    ProjectDocument document;
    FakeClock clock;
    RecoveryKeeper keeper{document, base.path(), RecoveryKeeper::Timing{}, clock};
    std::vector<std::string> failures;
};

TEST_F(RecoveryKeeperTest, CopiesFollowTheLastChangeAfterAQuietSpell) {
    paint(0);
    clock.advance(60'000);
    EXPECT_FALSE(has_copies()) << "nothing is kept before start()";

    keeper.start();  // the change already made counts
    EXPECT_TRUE(keeper.is_pending());
    clock.advance(2'999);
    EXPECT_FALSE(has_copies()) << "written before the quiet spell";
    clock.advance(1);
    ASSERT_TRUE(has_copies());
    EXPECT_FALSE(keeper.is_pending());
    Map copy;
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    EXPECT_EQ(copy.get_lower_layer().at(0, 0), 3);

    // Each change starts the quiet spell again.
    paint(1);
    clock.advance(2'000);
    paint(2);
    // By the end of this step 4'999 ms have passed since the first of the two changes but 2'999
    // since the second, which is the one that counts.
    clock.advance(2'999);
    EXPECT_TRUE(keeper.is_pending()) << "written before the quiet spell after the last change";
    clock.advance(1);
    EXPECT_FALSE(keeper.is_pending());
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    EXPECT_EQ(copy.get_lower_layer().at(1, 0), 3);
    EXPECT_EQ(copy.get_lower_layer().at(2, 0), 3);
    // With nothing waiting to be copied, no timer waits.
    clock.advance(60'000);
    EXPECT_EQ(clock.waiting(), 0);
    EXPECT_TRUE(failures.empty());
}

TEST_F(RecoveryKeeperTest, EventChangesAreCopiedAndRestored) {
    keeper.start();
    MapEvent sign = MapEvent::make(1, 4, 5);
    sign.name = "Sign";
    ASSERT_TRUE(document.add_event(1, sign));
    EXPECT_TRUE(keeper.is_pending());
    keeper.write_now();
    RecoveryStore::Contents contents = keeper.store()->read();
    // This has to be certain before the next line, where the index operator would add an empty
    // pointer for a missing id.
    ASSERT_EQ(contents.maps.count(1), 1u);
    EXPECT_EQ(contents.maps[1]->get_events(), std::vector<MapEvent>{sign});
    // Undone, nothing is unsaved: the copies go.
    ASSERT_TRUE(document.undo(1));
    EXPECT_FALSE(has_copies());
}

TEST_F(RecoveryKeeperTest, AMovedStartIsCopied) {
    keeper.start();
    ASSERT_TRUE(document.set_start(game_file::StartKind::AIRSHIP, 1, 7, 8));
    EXPECT_TRUE(keeper.is_pending());
    clock.advance(3'000);
    const std::optional<game_file::Starts> starts = keeper.store()->read().starts;
    ASSERT_TRUE(starts);
    EXPECT_EQ((*starts)[size_t(game_file::StartKind::AIRSHIP)].x, 7);
}

TEST_F(RecoveryKeeperTest, ContinuousWorkIsCopiedAtTheLongestInterval) {
    keeper.start();
    // A change every second never leaves a quiet spell of three.
    int cell = 0;
    for (int second = 0; second < 29; ++second) {
        paint(cell++);
        clock.advance(1'000);
    }
    paint(cell++);
    // The loop took 29 seconds, so this makes 29'999 ms since the first change. The next
    // millisecond completes the interval of 30 seconds.
    clock.advance(999);
    EXPECT_FALSE(has_copies()) << "written before the longest interval";
    clock.advance(1);
    ASSERT_TRUE(has_copies()) << "no copy during continuous work";
    Map copy;
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    EXPECT_EQ(copy.get_lower_layer().at(9, 1), 3) << "the last change before the copy";

    // The next interval counts from the first change after the copy.
    clock.advance(500);
    // This is cell 30, painted half a second after the copy, and the loop goes on to cell 59,
    // column 19 of row 2. The half second without unsaved work must not shorten the new interval.
    paint(cell++);
    for (int second = 0; second < 29; ++second) {
        clock.advance(1'000);
        paint(cell++);
    }
    clock.advance(999);
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    // Still 0, so the file is the copy from the first interval.
    EXPECT_EQ(copy.get_lower_layer().at(19, 2), 0);
    clock.advance(1);
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    EXPECT_EQ(copy.get_lower_layer().at(19, 2), 3);
}

TEST_F(RecoveryKeeperTest, SaveAndCloseRemoveTheCopiesACrashDoesNot) {
    keeper.start();
    paint(0);
    keeper.write_now();
    ASSERT_TRUE(has_copies());
    ASSERT_TRUE(document.save().ok);
    EXPECT_FALSE(has_copies());

    paint(1);
    keeper.write_now();
    ASSERT_TRUE(has_copies());
    // The path is kept because the folder is looked for after close, when the keeper is no longer
    // keeping.
    const std::string dir = keeper.store()->dir();
    document.close();
    EXPECT_FALSE(Glib::file_test(dir, Glib::FILE_TEST_EXISTS));
    EXPECT_FALSE(keeper.is_keeping());

    // A session that ends without closing (as a crash does) leaves them.
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    {
        // Leaving the block destroys this second keeper while the document is still open, which
        // stands for the crash. Its copies have to outlive it.
        RecoveryKeeper crashing(document, base.path(), RecoveryKeeper::Timing{}, clock);
        crashing.start();
        paint(2);
        crashing.write_now();
    }
    EXPECT_TRUE(has_copies());
    EXPECT_EQ(keeper.store()->read().maps.count(1), 1u);
}

TEST_F(RecoveryKeeperTest, AFailedWriteIsReportedAndTriedAgain) {
    // A plain file in the place of the base folder makes writing the copies fail.
    base.write("blocked", "");
    RecoveryKeeper blocked(document, base.file("blocked"), RecoveryKeeper::Timing{10, 50}, clock);
    std::vector<std::string> messages;
    blocked.signal_write_failed().connect([&](const std::string& m) { messages.push_back(m); });
    blocked.start();
    paint(0);
    blocked.write_now();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The recovery copies could not be written: ", 0), 0u);
    // A failed write is not repeated by a timer of its own. Only the next change starts the wait
    // of 10 ms again and leads to the second message.
    clock.advance(1'000);
    EXPECT_EQ(messages.size(), 1u) << "tried again without a change";
    paint(1);
    clock.advance(10);
    EXPECT_EQ(messages.size(), 2u);
}

}  // namespace
