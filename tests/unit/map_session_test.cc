// The editing session: what it shows, what it keeps, and how it lets the shown map go when the
// document no longer has its record.

#include "core/map_session.h"

#include <glib/gstdio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/project_document.h"
#include "project_files_fixture.h"

namespace {

using testing::ElementsAre;

// Opens a project with maps 1, 2 and 3 and records what the session announces; the parameterised
// losing tests build on it as well. A failed open is fatal in SetUp, so googletest then skips the
// test body.
class MapSessionTest : public testing::Test, public ProjectDirFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(document.open(write_three_map_project()).ok);
        session.signal_shown_map_changed().connect([this](int previous) {
            // Asks the session for the new map, so a recorded pair is right only if the session
            // has already switched when it announces.
            announced.push_back({previous, session.shown_map()});
        });
    }

    // The order of these two members matters: the session is built from the document and must be
    // destroyed before it.
    ProjectDocument document;
    MapSession session{document};
    // (previous, now) for each announcement of the shown map.
    std::vector<std::pair<int, int>> announced;
};

TEST_F(MapSessionTest, ShowsOnlyLoadedMapsAndAnnouncesEachChangeOnce) {
    EXPECT_FALSE(session.show(7));
    EXPECT_FALSE(session.show(-1));
    EXPECT_EQ(session.shown_map(), 0);
    EXPECT_TRUE(session.show(2));
    // Showing the map already shown succeeds but announces nothing, and neither do the two refused
    // numbers above, so three pairs are left at the end.
    EXPECT_TRUE(session.show(2));
    EXPECT_TRUE(session.show(3));
    session.let_go();
    EXPECT_THAT(announced, ElementsAre(std::pair{0, 2}, std::pair{2, 3}, std::pair{3, 0}));
}

TEST_F(MapSessionTest, AnotherMapForgetsTheSelectionButKeepsTheClipboard) {
    ASSERT_TRUE(session.show(1));
    std::vector<Rect> selections;
    session.signal_selection_changed().connect(
        [&](const Rect&, const Rect& now) { selections.push_back(now); });
    session.set_selection(Rect{0, 0, 2, 2});
    session.set_selection(Rect{0, 0, 2, 2});
    session.set_clipboard(TileGrid(1, 2, 7));
    ASSERT_TRUE(session.show(3));
    EXPECT_EQ(session.selection(), Rect{});
    // The repeated selection is not announced again; the second entry, an empty Rect, comes from
    // showing map 3.
    EXPECT_THAT(selections, ElementsAre(Rect{0, 0, 2, 2}, Rect{}));
    EXPECT_EQ(session.clipboard(), TileGrid(1, 2, 7));
}

TEST_F(MapSessionTest, ViewChangesAreAnnouncedOnceAndMakeThePlaceSaveRecords) {
    int views = 0;
    session.signal_view_changed().connect([&] { ++views; });
    session.set_layer(LAYER_TYPE_UPPER);
    session.set_layer(LAYER_TYPE_UPPER);
    session.set_zoom(SCALE_1_4);
    session.set_tool(DRAWING_TOOL_FILL);
    session.set_tool(DRAWING_TOOL_FILL);
    // Five calls but three changes, as the second call with the same layer or tool is silent.
    EXPECT_EQ(views, 3);
    ASSERT_TRUE(session.show(3));
    const project_file::Settings place = session.place();
    EXPECT_EQ(place.current_map, 3);
    EXPECT_EQ(place.current_layer, LAYER_TYPE_UPPER);
    EXPECT_EQ(place.current_scale, SCALE_1_4);

    ASSERT_TRUE(document.save({}, place).ok);
    // A second document reads the project file afresh, so the values checked below must have gone
    // through the save.
    ProjectDocument reopened;
    ASSERT_TRUE(reopened.open(file("game.rproject")).ok);
    EXPECT_EQ(reopened.get_settings().current_map, 3);
    EXPECT_EQ(reopened.get_settings().current_layer, LAYER_TYPE_UPPER);
    EXPECT_EQ(reopened.get_settings().current_scale, SCALE_1_4);
}

TEST_F(MapSessionTest, PickedStampCountsWhileThePaletteShowsItsSelection) {
    session.set_picked_stamp(TileGrid(2, 2, 5), Rect{3, 1, 2, 2});
    EXPECT_TRUE(session.has_picked_stamp(Rect{3, 1, 2, 2}));
    EXPECT_FALSE(session.has_picked_stamp(Rect{0, 0, 1, 1}));
    // An empty stamp clears the pick even though the palette rectangle is the same as before.
    session.set_picked_stamp(TileGrid(), Rect{3, 1, 2, 2});
    EXPECT_FALSE(session.has_picked_stamp(Rect{3, 1, 2, 2}));
}

// Each way the document can lose the shown map's record; the session must let the map go at
// once, before any view hears of the change, and keep a map that is still there.
struct LosingCase {
    // Becomes the last part of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    int shown;
    std::function<void(ProjectDocument&, ProjectDirFixture&)> change;
    bool kept;
};

class MapSessionLosingTest : public MapSessionTest,
                             public testing::WithParamInterface<LosingCase> {};

TEST_P(MapSessionLosingTest, LetsTheShownMapGoWhenTheDocumentDropsIt) {
    const LosingCase& c = GetParam();
    ASSERT_TRUE(session.show(c.shown));
    // What a view connected after the session sees while the document announces the change.
    std::vector<int> seen_by_views;
    document.signal_tree_changed().connect(
        [&](const ProjectDocument::TreeChange&) { seen_by_views.push_back(session.shown_map()); });
    document.signal_map_replaced().connect(
        [&](int, ProjectDocument::MapChange) { seen_by_views.push_back(session.shown_map()); });
    c.change(document, *this);
    if (c.kept) {
        EXPECT_EQ(session.shown_map(), c.shown);
        // The one entry is the first showing of the map; a kept map must cause no further
        // announcement.
        EXPECT_TRUE(announced.size() == 1u);
        return;
    }
    EXPECT_EQ(session.shown_map(), 0);
    EXPECT_EQ(announced.back(), (std::pair{c.shown, 0}));
    // The views' slots run while the change is under way and must already read 0. If a change
    // emits neither signal, the list is empty and this loop checks nothing.
    for (int shown : seen_by_views) EXPECT_EQ(shown, 0);
}

const LosingCase kLosingCases[] = {
    {"DeletedWithItsParent", 2, [](ProjectDocument& d, ProjectDirFixture&) { d.delete_map(1); },
     false},
    {"OtherMapDeleted", 1, [](ProjectDocument& d, ProjectDirFixture&) { d.delete_map(3); }, true},
    {"ReloadedFromAFileThatWent", 3,
     [](ProjectDocument& d, ProjectDirFixture& f) {
         // The file has to go before the reload, which then finds no record for map 3 and drops
         // it.
         g_remove(f.file("data/maps/map3.xml").c_str());
         d.reload_map(3);
     },
     false},
    {"ReloadedFromItsFile", 3, [](ProjectDocument& d, ProjectDirFixture&) { d.reload_map(3); },
     true},
    {"OtherTreeWithoutIt", 3,
     [](ProjectDocument& d, ProjectDirFixture& f) {
         f.write("data/maps/maptree.xml", "<maptree><map id=\"1\" name=\"Town\"/></maptree>");
         ASSERT_TRUE(d.reload_tree().ok);
     },
     false},
    {"KeepOtherVersionOfATreeWithoutIt", 2,
     [](ProjectDocument& d, ProjectDirFixture& f) {
         f.write("data/maps/maptree.xml", "<maptree><map id=\"3\" name=\"Field\"/></maptree>");
         // The save meets a tree file that differs from the one opened and asks the callback;
         // KEEP_OTHER takes the version on disk, which no longer lists map 2.
         ASSERT_TRUE(d.save([](const ProjectDocument::DiskChange&) {
                          return ProjectDocument::ConflictAnswer::KEEP_OTHER;
                      }).ok);
     },
     false},
    {"RestoredTreeWithoutIt", 3,
     [](ProjectDocument& d, ProjectDirFixture&) {
         // The restored tree lists map 1 alone, so map 3 goes without the test touching a file.
         d.restore_unsaved(std::vector<maptree_file::Entry>{{1, "Town", 1}}, {});
     },
     false},
    {"ProjectClosed", 1, [](ProjectDocument& d, ProjectDirFixture&) { d.close(); }, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, MapSessionLosingTest, testing::ValuesIn(kLosingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
