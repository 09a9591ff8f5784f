// The watch on the open project's files: what another program's writes, renames and moves
// make the window do, that an event looks only at the files it names, and that the editor's
// own Save is no other program's change.
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "core/atomic_file.h"
#include "core/project_document.h"
#include "core/xml_writer.h"
#include "editor_test_support.h"
#include "ui/main_window.h"

namespace {

using dialog_test::pump_until;

class EditorWatchTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override { project.write_two_map_quest(); }
    void open() {
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
        window.get_statusbar_tooltip().signal_text_pushed().connect(
            [this](guint, const Glib::ustring& text) {
                if (text.find("another program") != Glib::ustring::npos) notices.push_back(text);
            });
    }
    static std::string map_text(const std::string& name) {
        return XmlWriter::to_text(*TestProject::numbered_map(name).save_data());
    }
    std::string map_path(int id) const {
        return project.file("data/maps/map" + std::to_string(id) + ".xml");
    }
    std::string name_of(int id) {
        const Map* map = editor.get_document().map(id);
        return map ? map->get_name() : "";
    }
    void paint(int map_id, int tile) {
        ASSERT_TRUE(
            editor.get_document().paint(map_id, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, tile)));
    }
    std::string read_again(const std::string& map_name) const {
        return "The map “" + map_name + "” was changed by another program and has been read again.";
    }

    // The status bar's notices about other programs' changes, in the order they came.
    std::vector<std::string> notices;
};

// However another program writes a map without unsaved changes, the map is read again once the
// writing is done.
TEST_F(EditorWatchTest, AMapIsReadAgainHoweverAnotherProgramWritesIt) {
    open();
    struct Way {
        const char* what;
        std::function<void(const std::string& path, const std::string& text)> write;
    };
    const std::vector<Way> ways = {
        {"replaced by a temporary file renamed over it",
         [](const std::string& path, const std::string& text) {
             Glib::file_set_contents(path, text);
         }},
        {"written in place",
         [](const std::string& path, const std::string& text) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
         }},
        {"moved in from another folder",
         [this](const std::string& path, const std::string& text) {
             project.write("elsewhere/map.xml", text);
             ASSERT_EQ(g_rename(project.file("elsewhere/map.xml").c_str(), path.c_str()), 0);
         }},
    };
    for (const Way& way : ways) {
        const std::string before = name_of(1), name = std::string("One ") + way.what;
        notices.clear();
        way.write(map_path(1), map_text(name));
        ASSERT_TRUE(pump_until([&] { return name_of(1) == name; })) << way.what;
        EXPECT_EQ(notices, std::vector<std::string>{read_again(before)}) << way.what;
        EXPECT_EQ(tree_rows(editor)[1].name, name) << way.what;
    }
    EXPECT_EQ(name_of(2), "Two");
    EXPECT_FALSE(editor.has_unsaved_changes());
}

// Changes that are not read again are told of in the status bar, each once.
TEST_F(EditorWatchTest, OtherChangesAreToldOf) {
    open();
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> notices;
    };
    const std::vector<Change> changes = {
        {"a map renamed away",
         [&] { ASSERT_EQ(g_rename(map_path(2).c_str(), (map_path(2) + ".bak").c_str()), 0); },
         {"The map “Two” was changed by another program."}},
        {"the map tree",
         [&] {
             project.write_maptree({{1, "One", 1}});
         },
         {"The map tree was changed by another program."}},
        {"the database",
         [&] { project.write("data/database.xml", "<database/>"); },
         {"The database was changed by another program."}},
    };
    for (const Change& change : changes) {
        notices.clear();
        change.make();
        ASSERT_TRUE(pump_until([&] { return notices.size() >= change.notices.size(); }))
            << change.what;
        EXPECT_EQ(notices, change.notices) << change.what;
    }
}

// A map whose file changed unseen (map 2's file is a link to one elsewhere, which the watch on
// the maps' folder does not see) is looked at only when an event names its file, not when one
// names another map's.
TEST_F(EditorWatchTest, AnEventLooksOnlyAtTheFilesItNames) {
    project.write("elsewhere/map2.xml", map_text("Two"));
    ASSERT_EQ(g_remove(map_path(2).c_str()), 0);
    ASSERT_EQ(symlink(project.file("elsewhere/map2.xml").c_str(), map_path(2).c_str()), 0);
    open();
    ASSERT_EQ(name_of(2), "Two");
    project.write("elsewhere/map2.xml", map_text("Two changed unseen"));
    project.write_map(1, TestProject::numbered_map("One of others"));
    ASSERT_TRUE(pump_until([&] { return name_of(1) == "One of others"; }));
    EXPECT_EQ(name_of(2), "Two");
    EXPECT_EQ(notices, std::vector<std::string>{read_again("One")});

    // The link replaced by a file names map 2's file.
    project.write_map(2, TestProject::numbered_map("Two of others"));
    ASSERT_TRUE(pump_until([&] { return name_of(2) == "Two of others"; }));
    EXPECT_EQ(notices, (std::vector<std::string>{read_again("One"), read_again("Two")}));
}

// The files a Save replaces (each through a temporary file renamed over it) raise no notice and
// no question at the next Save; another program's change after it is still seen.
TEST_F(EditorWatchTest, TheEditorsOwnSaveIsNoOtherProgramsChange) {
    open();
    paint(1, 8);
    editor.save_changes();
    ASSERT_FALSE(editor.has_unsaved_changes());
    // The Save's events come before those of the later write.
    project.write_map(2, TestProject::numbered_map("Two of others"));
    ASSERT_TRUE(pump_until([&] { return name_of(2) == "Two of others"; }));
    EXPECT_EQ(notices, std::vector<std::string>{read_again("Two")});
    paint(1, 9);
    editor.save_changes();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.get_document().save_conflicts(1).size(), 0u);
}

// A large map's Save writes over the version before the last, kept beside it, and swaps the two:
// neither file's events are another program's change, and another program's write still is.
TEST_F(EditorWatchTest, ALargeMapsSaveSwappedWithItsLastVersionIsNoOtherProgramsChange) {
    Map large = TestProject::numbered_map("One", 400, 400);
    TileGrid lower = large.get_lower_layer();
    for (size_t i = 0; i < lower.cells.size(); ++i)
        lower.cells[i] = 1000 + static_cast<int>(i % 9000);
    large.set_lower_layer(lower);
    project.write_map(1, large);
    open();
    notices.clear();
    for (int tile : {8, 9, 10}) {
        paint(1, tile);
        editor.save_changes();
        ASSERT_FALSE(editor.has_unsaved_changes());
    }
    size_t spares = 0;
    for (const std::string& name : Glib::Dir(project.file("data/maps")))
        spares += atomic_file::is_temporary_name(name);
    EXPECT_EQ(spares, 1u);
    project.write_map(2, TestProject::numbered_map("Two of others"));
    ASSERT_TRUE(pump_until([&] { return name_of(2) == "Two of others"; }));
    EXPECT_EQ(notices, std::vector<std::string>{read_again("Two")});
    EXPECT_EQ(editor.get_document().save_conflicts(1).size(), 0u);
    project.write_map(1, TestProject::numbered_map("One of others"));
    ASSERT_TRUE(pump_until([&] { return name_of(1) == "One of others"; }));
    EXPECT_EQ(notices, (std::vector<std::string>{read_again("Two"), read_again("One")}));
}

// The maps' folder moved away takes every file in it along.
TEST_F(EditorWatchTest, TheFolderMovedAwayTakesEveryFile) {
    open();
    ASSERT_EQ(g_rename(project.file("data/maps").c_str(), project.file("data/gone").c_str()), 0);
    ASSERT_TRUE(pump_until([&] { return notices.size() >= 3; }));
    EXPECT_EQ(notices, (std::vector<std::string>{"The map “One” was changed by another program.",
                                                 "The map “Two” was changed by another program.",
                                                 "The map tree was changed by another program."}));
}

}  // namespace
