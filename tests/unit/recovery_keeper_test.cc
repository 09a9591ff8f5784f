#include "core/recovery_keeper.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/map.h"
#include "core/project_creation.h"
#include "core/project_document.h"
#include "core/recovery_store.h"
#include "project_files_fixture.h"

namespace {

// Runs the main loop until `done` or `ms` milliseconds passed; answers `done()`.
bool run_until(const std::function<bool()>& done, int ms) {
    auto context = Glib::MainContext::get_default();
    const gint64 end = g_get_monotonic_time() + gint64{ms} * 1000;
    while (!done() && g_get_monotonic_time() < end) {
        if (!context->iteration(false)) g_usleep(1000);
    }
    return done();
}

void run_for(int ms) {
    run_until([] { return false; }, ms);
}

class RecoveryKeeperTest : public testing::Test, public ProjectDirFixture {
  protected:
    RecoveryKeeperTest() {
        write("game.rproject", project_creation::project_file_text());
        write("data/game.xml", project_creation::game_file_text("Quest"));
        write("data/maps/maptree.xml", "<maptree><map id=\"1\" name=\"Town\"/></maptree>");
        Map map("Town");
        map.set_size(20, 20);
        map.save_to_file(file("data/maps/map1.xml"));
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
        keeper.signal_write_failed().connect(
            [this](const std::string& message) { failures.push_back(message); });
    }
    bool has_copies() const { return keeper.store()->has_copies(); }
    void paint(int x) {
        ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, x % 20, x / 20, TileGrid(1, 1, 3)));
    }

    TempDir base{"orv-recovery-XXXXXX"};
    ProjectDocument document;
    // Short times, so that the test waits little.
    RecoveryKeeper keeper{document, base.path(), RecoveryKeeper::Timing{150, 400}};
    std::vector<std::string> failures;
};

TEST_F(RecoveryKeeperTest, CopiesFollowTheLastChangeAfterAQuietSpell) {
    paint(0);
    run_for(150);
    EXPECT_FALSE(has_copies()) << "nothing is kept before start()";

    keeper.start();  // the change already made counts
    EXPECT_TRUE(keeper.is_pending());
    ASSERT_TRUE(run_until([&] { return has_copies(); }, 2000));
    Map copy;
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    EXPECT_EQ(copy.get_lower_layer().at(0, 0), 3);

    paint(1);
    EXPECT_TRUE(keeper.is_pending());
    run_for(20);
    EXPECT_TRUE(keeper.is_pending()) << "written before the quiet spell";
    ASSERT_TRUE(run_until([&] { return !keeper.is_pending(); }, 2000));
    ASSERT_TRUE(copy.load_from_file(keeper.store()->dir() + "/map1.xml"));
    EXPECT_EQ(copy.get_lower_layer().at(1, 0), 3);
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
    ASSERT_EQ(contents.maps.count(1), 1u);
    EXPECT_EQ(contents.maps[1]->get_events(), std::vector<MapEvent>{sign});
    // Undone, nothing is unsaved: the copies go.
    ASSERT_TRUE(document.undo(1));
    EXPECT_FALSE(has_copies());
}

TEST_F(RecoveryKeeperTest, ContinuousWorkIsCopiedAtTheLongestInterval) {
    keeper.start();
    const gint64 start = g_get_monotonic_time();
    int cell = 0;
    gint64 written_after = 0;
    // A change every 20 ms never leaves a quiet spell of 150 ms.
    while (g_get_monotonic_time() - start < 1'200'000) {
        paint(cell++);
        run_for(20);
        if (written_after == 0 && has_copies()) written_after = g_get_monotonic_time() - start;
    }
    ASSERT_NE(written_after, 0) << "no copy during continuous work";
    EXPECT_LT(written_after, 1'000'000);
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
    const std::string dir = keeper.store()->dir();
    document.close();
    EXPECT_FALSE(Glib::file_test(dir, Glib::FILE_TEST_EXISTS));
    EXPECT_FALSE(keeper.is_keeping());

    // A session that ends without closing (as a crash does) leaves them.
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    {
        RecoveryKeeper crashing(document, base.path(), RecoveryKeeper::Timing{60, 250});
        crashing.start();
        paint(2);
        crashing.write_now();
    }
    EXPECT_TRUE(has_copies());
    EXPECT_EQ(keeper.store()->read().maps.count(1), 1u);
}

TEST_F(RecoveryKeeperTest, AFailedWriteIsReportedAndTriedAgain) {
    base.write("blocked", "");
    RecoveryKeeper blocked(document, base.file("blocked"), RecoveryKeeper::Timing{10, 50});
    std::vector<std::string> messages;
    blocked.signal_write_failed().connect([&](const std::string& m) { messages.push_back(m); });
    blocked.start();
    paint(0);
    blocked.write_now();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The recovery copies could not be written: ", 0), 0u);
    paint(1);
    ASSERT_TRUE(run_until([&] { return messages.size() == 2; }, 2000));
}

}  // namespace
