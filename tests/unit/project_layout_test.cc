/*
 * Pins down where the files of a project lie and which names are accepted. Most tests work on path
 * texts alone, with a project folder such as /p/ that need not exist. Building and recognising a
 * name are checked against each other, so map_id_of_file has to accept just the spelling that
 * map_file gives. The two tests of list_tilesets use a real temporary directory.
 */
#include "core/project_layout.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "project_files_fixture.h"

using namespace project_layout;

TEST(ProjectLayout, FilesLieBelowTheProjectDirectory) {
    EXPECT_EQ(game_file("/p/"), "/p/data/game.xml");
    EXPECT_EQ(maptree_file("/p/"), "/p/data/maps/maptree.xml");
    EXPECT_EQ(map_file("/p/", 7), "/p/data/maps/map7.xml");
    EXPECT_EQ(map_file("/p/", 123), "/p/data/maps/map123.xml");
    EXPECT_EQ(tileset_file("/p/", "world.png"), "/p/graphics/tilesets/world.png");
}

TEST(ProjectLayout, OnlyTheNamesMapFileGivesAreMapFiles) {
    EXPECT_EQ(map_id_of_file("/p/", map_file("/p/", 7)), 7);
    // This is the largest 32-bit int. The list below holds the next number, which must be refused
    // instead of wrapping round to another id.
    EXPECT_EQ(map_id_of_file("/p/", map_file("/p/", 2147483647)), 2147483647);
    for (const char* path :
         {"/p/data/maps/map07.xml", "/p/data/maps/map0.xml", "/p/data/maps/map-7.xml",
          "/p/data/maps/map+7.xml", "/p/data/maps/map.xml", "/p/data/maps/map7.xml~",
          "/p/data/maps/.map7.xml.ABC123", "/p/data/maps/map7x.xml", "/p/data/maps/maptree.xml",
          "/p/data/maps/map2147483648.xml", "/p/data/maps/sub/map7.xml", "/p/data/map7.xml",
          "/q/data/maps/map7.xml", "/p/data/maps/"}) {
        EXPECT_EQ(map_id_of_file("/p/", path), std::nullopt) << path;
    }
}

TEST(ProjectLayout, TilesetNamesStayInsideTheTilesetDirectory) {
    for (const char* name : {"world.png", "a b.png", ".hidden.png", "..png"}) {
        EXPECT_TRUE(is_safe_tileset_name(name)) << name;
    }
    // A backslash is refused like a slash, although Linux allows it in a file name.
    for (const char* name :
         {"", ".", "..", "../game.xml", "sub/x.png", "/etc/passwd", "..\\x.png", "a\\b"}) {
        EXPECT_FALSE(is_safe_tileset_name(name)) << name;
    }
}

TEST(ProjectLayout, StoredFileNamesAreLookedUpInTheProjectFolder) {
    EXPECT_EQ(project_file("/p/", "sky.png"), "/p/sky.png");
    EXPECT_EQ(project_file("/p/", "graphics/panoramas/sky.png"), "/p/graphics/panoramas/sky.png");
    // Two dots within a longer name are fine; a whole component of two dots is not.
    EXPECT_EQ(project_file("/p/", "..sky/x..png"), "/p/..sky/x..png");
    EXPECT_EQ(project_file("", "sky.png"), "sky.png");
    for (const char* name : {"", "/etc/passwd", "../sky.png", "a/../../sky.png", "a/..", ".."})
        EXPECT_EQ(project_file("/p/", name), std::nullopt) << name;
}

TEST(ProjectLayout, ChosenFilesAreStoredRelativeToTheProjectWhenInside) {
    EXPECT_EQ(stored_name("/p/", "/p/sky.png"), "sky.png");
    EXPECT_EQ(stored_name("/p/", "/p/music/../music/theme.ogg"), "music/theme.ogg");
    // The folder /pq begins with the same letters as /p but is another one, so the comparison has
    // to respect the slash.
    EXPECT_EQ(stored_name("/p/", "/pq/sky.png"), "/pq/sky.png");
    EXPECT_EQ(stored_name("/p/", "/elsewhere/sky.png"), "/elsewhere/sky.png");
    EXPECT_EQ(stored_name("/", "/sky.png"), "sky.png");
}

TEST(ProjectLayout, TilesetListHoldsEveryEntry) {
    ProjectDirFixture dir;
    // The tileset directory does not exist yet, which counts as an empty list.
    EXPECT_TRUE(list_tilesets(dir.project_path()).empty());

    dir.write("graphics/tilesets/world.png", "x");
    dir.write("graphics/tilesets/notes.txt", "x");
    dir.make_dir("graphics/tilesets/sub");
    auto names = list_tilesets(dir.project_path());
    // A directory is read in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "sub", "world.png"}));
}

TEST(ProjectLayout, UnlistableTilesetDirectoryIsAWarningAndAnEmptyList) {
    ProjectDirFixture dir;
    dir.write("graphics/tilesets", "a plain file where the directory should be");
    std::vector<std::string> names{"leftover"};
    names = list_tilesets(dir.project_path());
    EXPECT_TRUE(names.empty());
}
