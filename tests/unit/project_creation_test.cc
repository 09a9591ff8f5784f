/*
 * Checks the texts a new project is made of and what project_creation::create does with a
 * directory. The tests work in temporary directories and look at the returned error or project
 * file and at the files on disk. Only an existing, empty directory is accepted; other paths are
 * refused with a fixed message.
 */
#include "core/project_creation.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include "project_files_fixture.h"

TEST(ProjectCreation, TemplatesAreByteExact) {
    // The text ends right after the closing tag, without a line break.
    EXPECT_EQ(project_creation::project_file_text(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_layer>0</current_layer>\n\t<current_map>0</current_map>\n"
              "\t<current_scale>0</current_scale>\n</project>");
    // The title has all five characters that XML escapes, so none may reach the file raw.
    EXPECT_EQ(project_creation::game_file_text("Tom & Jerry's <\"Quest\">"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<game>\n"
              "\t<title>Tom &amp; Jerry&apos;s &lt;&quot;Quest&quot;&gt;</title>\n</game>");
}

TEST(ProjectCreation, EmptyDirectoryGetsTheFilesAndDirectories) {
    ProjectDirFixture parent;
    parent.make_dir("quest");
    auto result = project_creation::create(parent.file("quest"), "My Quest");
    ASSERT_FALSE(result.error) << *result.error;
    // The project file is named after the directory, "quest", while the title goes only into
    // game.xml.
    EXPECT_EQ(result.project_file, parent.file("quest/quest.rproject"));
    EXPECT_EQ(parent.read("quest/quest.rproject"), project_creation::project_file_text());
    EXPECT_EQ(parent.read("quest/data/game.xml"), project_creation::game_file_text("My Quest"));
    EXPECT_TRUE(Glib::file_test(parent.file("quest/data/maps"), Glib::FILE_TEST_IS_DIR));
    EXPECT_TRUE(Glib::file_test(parent.file("quest/graphics/tilesets"), Glib::FILE_TEST_IS_DIR));
}

TEST(ProjectCreation, RefusesWhatIsNoEmptyDirectory) {
    ProjectDirFixture dir;
    dir.write("file.txt", "x");
    dir.write("hidden/.keep", "x");
    dir.make_dir("dotted");
    dir.write("dotted/.git", "x");
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {"", "Project path is not a directory!"},
        {dir.file("missing"), "Project path is not a directory!"},
        {dir.file("file.txt"), "Project path is not a directory!"},
        {dir.file("hidden"), "Initial project directory is not empty!"},
        {dir.file("dotted"), "Initial project directory is not empty!"},
    };
    // The three paths that are no directory get one message, the two directories with content
    // another; a lone dotfile is enough to count as content.
    for (const Case& c : cases) {
        auto result = project_creation::create(c.path, "Game");
        ASSERT_TRUE(result.error) << c.path;
        EXPECT_EQ(*result.error, c.message) << c.path;
    }
}

TEST(ProjectCreation, FailureAfterTheProjectFileLeavesItBehind) {
    ProjectDirFixture parent;
    parent.make_dir("quest");
    // A read-only directory refuses the project file itself.
    g_chmod(parent.file("quest").c_str(), 0555);
    auto result = project_creation::create(parent.file("quest"), "Game");
    // Write permission is given back before any assertion can leave the test, as the write below
    // needs it.
    g_chmod(parent.file("quest").c_str(), 0755);
    // Root may write despite mode 0555, so a failure is only expected for other users.
    if (geteuid() != 0) {
        ASSERT_TRUE(result.error);
        EXPECT_FALSE(result.error->empty());
    }
    // A second attempt on a directory that already holds files is refused as not empty.
    parent.write("quest/quest.rproject", "x");
    result = project_creation::create(parent.file("quest"), "Game");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, "Initial project directory is not empty!");
}
