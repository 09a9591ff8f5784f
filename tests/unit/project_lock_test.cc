/*
 * Exercises the lock file that keeps two editors off one project, with real files and real
 * processes. A lock names its owner by process id, host and boot id, and the tests write such
 * texts by hand to play other editors: an ended child is a dead owner, the parent process a living
 * one, and an invented host name another machine. From that owner acquire decides whether the lock
 * can be taken. Once the file names somebody else, renew and release have to leave it alone.
 */
#include "core/project_lock.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "temp_dir.h"

namespace {

// The id of a process that has just ended.
long ended_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Without this wait the ended child would stay in the process table, and its id would still
    // look like that of an existing process.
    waitpid(child, nullptr, 0);
    return child;
}

class ProjectLockTest : public testing::Test, public TempDir {
  protected:
    std::string lock_path() const { return ProjectLock::path_for(file("game.rproject")); }
    void write_lock(const ProjectLock::Owner& owner) const {
        write(".game.rproject.lock", ProjectLock::to_text(owner));
    }
    ProjectLock::Owner self = ProjectLock::current_process();
};

TEST_F(ProjectLockTest, TakenBesideTheProjectFileAndReleased) {
    EXPECT_EQ(lock_path(), file(".game.rproject.lock"));
    ProjectLock lock;
    ASSERT_EQ(lock.acquire(lock_path()), ProjectLock::Result::ACQUIRED);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), self);
    EXPECT_EQ(self.pid, getpid());
    EXPECT_EQ(self.host, g_get_host_name());
    // This process's own lock stops nobody here (Revert opens the project again).
    EXPECT_FALSE(ProjectLock::holder(lock_path()));
    ProjectLock again;
    // The file names this very process, so a second lock object succeeds as well. Its release
    // removes the file although the first object still exists.
    EXPECT_EQ(again.acquire(lock_path()), ProjectLock::Result::ACQUIRED);
    again.release();
    EXPECT_FALSE(exists(".game.rproject.lock"));
    // Nothing left beside it either.
    EXPECT_EQ(Glib::Dir(path()).begin(), Glib::Dir(path()).end());
}

struct StaleCase {
    const char* what;
    std::string text;
};

TEST_F(ProjectLockTest, StaleLocksAreTakenOver) {
    // In the second case the process id is in use right now, but ids are given out afresh after a
    // restart, so with another boot id the match means nothing. The last four texts name no usable
    // owner at all.
    const StaleCase cases[] = {
        {"ended process", ProjectLock::to_text({ended_pid(), self.host, self.boot_id})},
        {"living pid of an earlier boot",
         ProjectLock::to_text({getppid(), self.host, "other-boot"})},
        {"empty file", ""},
        {"no host", "123\n"},
        {"not a number", "12x\nhost\n"},
        {"negative pid", "-5\nhost\n"},
    };
    for (const StaleCase& stale : cases) {
        write(".game.rproject.lock", stale.text);
        // Asked while the stale text is still in place: holder must already see nobody there,
        // before acquire replaces it.
        EXPECT_FALSE(ProjectLock::holder(lock_path())) << stale.what;
        ProjectLock lock;
        EXPECT_EQ(lock.acquire(lock_path()), ProjectLock::Result::ACQUIRED) << stale.what;
        EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), self) << stale.what;
    }
}

TEST_F(ProjectLockTest, LivingEditorsElsewhereKeepTheirLock) {
    const ProjectLock::Owner others[] = {
        {static_cast<long>(getppid()), self.host, self.boot_id},  // a living process here
        {ended_pid(), "another-host", "x"},  // another machine's process cannot be checked
    };
    for (const ProjectLock::Owner& other : others) {
        write_lock(other);
        ASSERT_EQ(ProjectLock::holder(lock_path()), other);
        ProjectLock lock;
        EXPECT_EQ(lock.acquire(lock_path()), ProjectLock::Result::HELD);
        EXPECT_FALSE(lock.held());
        // Releasing a lock that was not obtained must do nothing; the other owner's file is
        // compared right after.
        lock.release();
        EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), other);
    }
}

TEST_F(ProjectLockTest, ReleaseLeavesALockTakenOverByAnother) {
    ProjectLock lock;
    ASSERT_EQ(lock.acquire(lock_path()), ProjectLock::Result::ACQUIRED);
    const ProjectLock::Owner other{static_cast<long>(getppid()), self.host, self.boot_id};
    // Replaces the file behind the back of the lock object, which acquired it just before. To
    // pass, release has to go by the owner in the file and not by its own memory.
    write_lock(other);
    lock.release();
    EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), other);
}

// Editors started at the same instant, on a stale lock or none: exactly one takes it, and every
// other one finds it held.
TEST_F(ProjectLockTest, OfEditorsStartingAtOnceExactlyOneTakesTheLock) {
    constexpr int kEditors = 4;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The children leave through _exit, which runs no destructors, so the winner's file from
        // the previous round may still be there. Rounds 0, 2 and 4 then start with a stale lock,
        // 1, 3 and 5 with none.
        g_remove(lock_path().c_str());
        if (round % 2 == 0) write_lock({ended_pid(), self.host, self.boot_id});
        // Three pipes set the order: start holds the children back until all are forked, tried
        // tells the parent that a child has called acquire, and done keeps the children alive
        // until all have tried. A winner that ended early would leave a stale lock, which the next
        // child could rightly take, giving two winners.
        int start[2], tried[2], done[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(tried), 0);
        ASSERT_EQ(pipe(done), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kEditors; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                char go;
                // Each child drops the ends it does not use. If it kept its own copy of done[1],
                // its read from done[0] below would never see the end and would wait forever.
                close(start[1]);
                close(tried[0]);
                close(done[1]);
                // The leading colons reach the system call; plain read would find the fixture's
                // function for files.
                if (::read(start[0], &go, 1) != 1) _exit(3);
                ProjectLock lock;
                const ProjectLock::Result result = lock.acquire(lock_path());
                // Held until every editor has tried.
                if (::write(tried[1], "t", 1) != 1) _exit(3);
                close(tried[1]);  // so that the parent sees the end when a child failed
                // No byte is sent through this pipe. The read blocks until the parent closes its
                // end and then returns 0, so only a negative result is a failure.
                if (::read(done[0], &go, 1) < 0) _exit(3);
                // The result travels as the exit status: 1 for taken, 2 for held, 3 for anything
                // else. _exit also keeps the child from running the rest of the test and the
                // fixture's destructors.
                _exit(result == ProjectLock::Result::ACQUIRED ? 1
                      : result == ProjectLock::Result::HELD   ? 2
                                                              : 3);
            }
            children.push_back(child);
        }
        close(start[0]);
        close(tried[1]);
        close(done[0]);
        // One write wakes them all together.
        ASSERT_EQ(::write(start[1], std::string(kEditors, 'g').data(), kEditors), kEditors);
        // The bytes already written stay readable, one for each child.
        close(start[1]);
        // Every editor has tried before any lets go.
        char answer;
        for (int i = 0; i < kEditors; ++i) ASSERT_EQ(::read(tried[0], &answer, 1), 1);
        close(tried[0]);
        // Closing this last write end is what lets the waiting children go on to their exit.
        close(done[1]);
        int acquired = 0, held = 0;
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            // A child ended by a signal has no exit status that could be counted.
            ASSERT_TRUE(WIFEXITED(status));
            acquired += WEXITSTATUS(status) == 1;
            held += WEXITSTATUS(status) == 2;
        }
        EXPECT_EQ(acquired, 1);
        EXPECT_EQ(held, kEditors - 1);
    }
}

TEST_F(ProjectLockTest, TheHeartbeatIsWrittenAndRenewed) {
    ProjectLock lock;
    ASSERT_EQ(lock.acquire(lock_path()), ProjectLock::Result::ACQUIRED);
    // The clock counts microseconds; the heartbeat is in whole seconds.
    const gint64 now = g_get_real_time() / G_USEC_PER_SEC;
    const auto written = ProjectLock::parse(read(".game.rproject.lock"));
    ASSERT_TRUE(written);
    EXPECT_NEAR(written->heartbeat, now, 5);
    EXPECT_TRUE(ProjectLock::is_renewed(*written, now));
    // Another host's lock not renewed for longer than the limit, or never, is not renewed.
    ProjectLock::Owner other{4, "another-host", "x", now - ProjectLock::STALE_SECONDS - 1};
    // This heartbeat is one second past the limit; the one tried last lies five seconds inside it.
    EXPECT_FALSE(ProjectLock::is_renewed(other, now));
    other.heartbeat = 0;
    EXPECT_FALSE(ProjectLock::is_renewed(other, now));
    other.heartbeat = now - ProjectLock::STALE_SECONDS + 5;
    EXPECT_TRUE(ProjectLock::is_renewed(other, now));
    // An old lock without the line reads with no heartbeat.
    EXPECT_EQ(ProjectLock::parse("12\nhost\nboot\n")->heartbeat, 0);

    // Sets the heartbeat of the own lock back to 5, so that renew has something visible to change.
    write(".game.rproject.lock", ProjectLock::to_text({self.pid, self.host, self.boot_id, 5}));
    EXPECT_TRUE(lock.renew());
    EXPECT_NEAR(ProjectLock::parse(read(".game.rproject.lock"))->heartbeat, now, 5);
    // Taken over by another editor: not renewed, and no longer held.
    write_lock({static_cast<long>(getppid()), "another-host", "x", 7});
    EXPECT_FALSE(lock.renew());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock"))->heartbeat, 7);
}

TEST_F(ProjectLockTest, TakingOverReplacesTheLockOfAnotherHost) {
    const ProjectLock::Owner other{ended_pid(), "another-host", "x", 100};
    write_lock(other);
    ProjectLock lock;
    // A heartbeat of 100 is long out of date, yet acquire still answers HELD. Age alone does not
    // free the lock of another host; it takes the explicit call of take_over.
    ASSERT_EQ(lock.acquire(lock_path()), ProjectLock::Result::HELD);
    ASSERT_EQ(lock.take_over(lock_path()), ProjectLock::Result::ACQUIRED);
    EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), self);
    lock.release();
    EXPECT_FALSE(exists(".game.rproject.lock"));
}

TEST_F(ProjectLockTest, AFolderThatCannotTakeItFails) {
    ProjectLock lock;
    // The folder does not exist, so no file can be made in it. That is reported as FAILED, apart
    // from HELD, and without an exception.
    EXPECT_EQ(lock.acquire(file("missing/.game.rproject.lock")), ProjectLock::Result::FAILED);
    EXPECT_FALSE(lock.held());
}

}  // namespace
