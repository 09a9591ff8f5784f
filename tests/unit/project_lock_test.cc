#include "core/project_lock.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"

namespace {

// The id of a process that has just ended.
long ended_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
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
        lock.release();
        EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), other);
    }
}

TEST_F(ProjectLockTest, ReleaseLeavesALockTakenOverByAnother) {
    ProjectLock lock;
    ASSERT_EQ(lock.acquire(lock_path()), ProjectLock::Result::ACQUIRED);
    const ProjectLock::Owner other{static_cast<long>(getppid()), self.host, self.boot_id};
    write_lock(other);
    lock.release();
    EXPECT_EQ(ProjectLock::parse(read(".game.rproject.lock")), other);
}

TEST_F(ProjectLockTest, AFolderThatCannotTakeItFails) {
    ProjectLock lock;
    EXPECT_EQ(lock.acquire(file("missing/.game.rproject.lock")), ProjectLock::Result::FAILED);
    EXPECT_FALSE(lock.held());
}

}  // namespace
