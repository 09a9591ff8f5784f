// The commands of the command line that write into a project meet a window that has it open:
// the window's lock makes them refuse, and once the window closed the project they write.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/editor.h"
#include "command_run.h"
#include "core/project_lock.h"
#include "editor_test_support.h"
#include "project_snapshot.h"

namespace {

// The editor runs inside the test process and the commands run as child processes, so the lock is
// met across processes as in real use. The TMX file lies in a folder of its own.
class CommandLockTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Quest");
        project.write_maptree({{1, "One", 1}});
        project.write_map(1, TestProject::numbered_map("One"));
        // The map as TMX, with a changed name, to import again.
        const CommandRun exported =
            run_command({"export-tmx", "--map=1", project.project_file(), tmx()});
        ASSERT_EQ(exported.status, 0) << exported.err;
        std::string text = elsewhere.read("one.tmx");
        const std::string name = "name=\"name\" value=\"One\"";
        // Checked first because replace() throws when given npos as its position.
        ASSERT_NE(text.find(name), std::string::npos) << text;
        elsewhere.write("one.tmx", text.replace(text.find(name), name.size(),
                                                "name=\"name\" value=\"Imported\""));
    }
    std::string tmx() const { return elsewhere.file("one.tmx"); }

    TempDir elsewhere;
};

TEST_F(CommandLockTest, AWindowHoldingTheProjectMakesWritingCommandsRefuse) {
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    // Taken after opening, so that what opening itself adds to the project counts in both
    // snapshots.
    const auto before = snapshot(project.path());
    // The lock names the process that holds it, which is this one, hence getpid().
    const std::string held =
        project.project_file() + ": The project is open in an editor (process " +
        std::to_string(getpid()) + " on " + g_get_host_name() + "); close it there first.";
    // The imports aim at map 1, which exists, and at map 2, which SetUp does not write; both must
    // be refused. Only the import's message ends with the extra sentence.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } commands[] = {
        {{"import-tmx", project.project_file(), "1", tmx()}, held + " Nothing was written.\n"},
        {{"import-tmx", project.project_file(), "2", tmx()}, held + " Nothing was written.\n"},
        {{"generate-dungeon", "--map=1", project.project_file()}, held + "\n"},
    };
    for (const auto& command : commands) {
        const CommandRun run = run_command(command.arguments);
        EXPECT_EQ(run.status, 1) << command.arguments[0];
        EXPECT_EQ(run.err, command.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(snapshot(project.path()), before);

    // The same import that was refused above now succeeds, so the lock alone was in its way.
    editor.close_project();
    const CommandRun imported = run_command({"import-tmx", project.project_file(), "1", tmx()});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    // The new name has to reach both the map's own file and the tree that lists it.
    EXPECT_NE(project.read("data/maps/map1.xml").find("<name>Imported</name>"), std::string::npos);
    EXPECT_NE(project.read("data/maps/maptree.xml").find("name=\"Imported\""), std::string::npos);
    // The command's lock went with it.
    EXPECT_FALSE(project.exists(".game.rproject.lock"));
}

}  // namespace
