// The gestures of the event layer on cells, through the document: each change one undo step,
// the record exact after Undo and Redo.
#include "core/event_layer_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/map.h"
#include "core/map_session.h"
#include "project_files_fixture.h"

using testing::ElementsAre;

namespace {

// Every test starts with map 1 shown and one event, "Sign" with id 1, on cell (1, 1). The signals
// are connected after that event is added, so frames and reports hold just what the test itself
// causes. Adding the sign is an undo step of its own and stays at the bottom of the history.
class EventLayerToolTest : public testing::Test, public ProjectDirFixture {
  protected:
    EventLayerToolTest() {
        write_three_map_project();  // maps of 4 × 3 cells
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
        session.show(1);
        MapEvent sign = MapEvent::make(1, 1, 1);
        sign.name = "Sign";
        EXPECT_TRUE(document.add_event(1, sign));
        tool.signal_frames_changed().connect(
            [this](const std::vector<Point>& cells) { frames.push_back(cells); });
        tool.signal_reported().connect(
            [this](const std::string& done) { reports.push_back(done); });
    }
    const std::vector<MapEvent>& events() const { return document.map(1)->get_events(); }

    // The order of these members matters: the session is built on the document, and tool is a
    // reference into the session.
    ProjectDocument document;
    MapSession session{document};
    EventLayerTool& tool = session.events();
    std::vector<std::vector<Point>> frames;
    std::vector<std::string> reports;
};

TEST_F(EventLayerToolTest, DraggingAnEventOntoAnEmptyCellMovesItInOneStep) {
    EXPECT_TRUE(tool.press({1, 1}));
    EXPECT_EQ(tool.selected(), 1);
    tool.motion({2, 1});
    EXPECT_EQ(tool.drag_target(), (Point{2, 1}));
    tool.motion({3, 2});
    // The second argument tells whether the pointer is over the map when the button is let go. The
    // two motions before it only move the target; the event is stored once, here, so a single undo
    // takes back the whole drag.
    EXPECT_TRUE(tool.release({3, 2}, true));
    EXPECT_EQ(events()[0].x, 3);
    EXPECT_EQ(events()[0].y, 2);
    EXPECT_EQ(tool.selected(), 1);
    EXPECT_FALSE(tool.drag_target());
    EXPECT_THAT(reports, ElementsAre("Moved Sign (event 1) to x 3, y 2"));
    // The selection's frame and the target's: never more than the cells concerned.
    EXPECT_EQ(frames.front(), (std::vector<Point>{{1, 1}}));
    for (const auto& cells : frames) EXPECT_LE(cells.size(), 2u);
    ASSERT_TRUE(document.undo(1));
    // The whole record is compared, not just x and y, so an undo that lost the name or a page
    // would show.
    EXPECT_EQ(events()[0], [] {
        MapEvent sign = MapEvent::make(1, 1, 1);
        sign.name = "Sign";
        return sign;
    }());
    ASSERT_TRUE(document.redo(1));
    EXPECT_EQ(events()[0].x, 3);
}

TEST_F(EventLayerToolTest, ADragOntoAnotherEventOffTheMapOrCancelledMovesNothing) {
    document.add_event(1, MapEvent::make(2, 2, 2));
    // The three drops that must change nothing: on the cell of event 2, outside the map (x 5 where
    // the columns are 0 to 3), and back on the event's own cell.
    for (const auto& [to, on_map] :
         std::vector<std::pair<Point, bool>>{{{2, 2}, true}, {{5, 1}, false}, {{1, 1}, true}}) {
        tool.press({1, 1});
        tool.motion(to);
        tool.release(to, on_map);
    }
    tool.press({1, 1});
    tool.motion({0, 0});
    tool.cancel();
    // After cancel no drag is left to finish, so the release is refused although (0, 0) is free
    // and on the map.
    EXPECT_FALSE(tool.release({0, 0}, true));
    EXPECT_EQ(events()[0].x, 1);
    EXPECT_EQ(events()[0].y, 1);
    // A press on an empty cell selects nothing.
    tool.press({0, 2});
    // Id 0 stands for no selection, and deletion is then refused.
    EXPECT_EQ(tool.selected(), 0);
    EXPECT_FALSE(tool.delete_selected());
}

TEST_F(EventLayerToolTest, CopyCutPasteAndDeleteAreEachOneStep) {
    tool.press({1, 1});
    tool.release({1, 1}, true);
    ASSERT_TRUE(tool.copy());
    // The sign still stands on (1, 1), and a cell takes one event at most.
    EXPECT_FALSE(tool.can_paste({1, 1}));
    ASSERT_TRUE(tool.paste({3, 0}));
    EXPECT_EQ(tool.selected(), 2);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[1].name, "Sign");
    EXPECT_EQ(events()[1].x, 3);
    ASSERT_TRUE(tool.cut());  // the pasted one
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(tool.selected(), 0);
    ASSERT_TRUE(tool.paste({0, 0}));
    // The cut freed id 2, so the next paste gets it again. What was cut is still kept for pasting,
    // just as after a copy.
    EXPECT_EQ(events()[1].id, 2);
    tool.select(1);
    ASSERT_TRUE(tool.delete_selected());
    EXPECT_THAT(events(), testing::SizeIs(1));
    EXPECT_THAT(reports, ElementsAre("Copied Sign (event 1)", "Pasted Sign (event 2) at x 3, y 0",
                                     "Cut Sign (event 2)", "Pasted Sign (event 2) at x 0, y 0",
                                     "Deleted Sign (event 1)"));
    // Paste, cut, paste, delete: four steps, then the sign stands alone again.
    for (int step = 0; step < 4; ++step) ASSERT_TRUE(document.undo(1));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].id, 1);
    // The fifth undo takes back the sign that the fixture added, and no event is left to be
    // selected.
    ASSERT_TRUE(document.undo(1));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(tool.selected(), 0);
    // The kept event pastes on another map too, with that map's next id.
    session.show(3);
    EXPECT_TRUE(tool.paste({0, 0}));
    EXPECT_EQ(document.map(3)->get_events()[0].id, 1);
}

TEST_F(EventLayerToolTest, TheEventDialogsResultIsStoredAndSelected) {
    MapEvent sign = events()[0];
    sign.name = "Old sign";
    // The flag says whether the event is new: false replaces the record with the same id, true
    // adds one. Either way the event ends up selected.
    ASSERT_TRUE(tool.store(sign, false));
    EXPECT_EQ(events()[0].name, "Old sign");
    MapEvent well = MapEvent::make(2, 0, 2);
    well.name = "Well";
    ASSERT_TRUE(tool.store(well, true));
    EXPECT_EQ(tool.selected(), 2);
    EXPECT_FALSE(tool.store(well, true));  // its id is taken now
    EXPECT_THAT(reports,
                ElementsAre("Changed Old sign (event 1)", "Added Well (event 2) at x 0, y 2"));
}

TEST_F(EventLayerToolTest, ADoubleClickOpensTheEventThereOrANewOne) {
    // Starts as true so that the first call has to set it to false for the event it finds.
    bool is_new = true;
    auto there = tool.event_to_open({1, 1}, is_new);
    ASSERT_TRUE(there);
    EXPECT_FALSE(is_new);
    EXPECT_EQ(there->name, "Sign");
    auto fresh = tool.event_to_open({0, 2}, is_new);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(is_new);
    // A new event takes the next id, here 2, and the clicked cell. It is only offered for editing;
    // nothing is added to the map until it is stored.
    EXPECT_EQ(*fresh, MapEvent::make(2, 0, 2));
    EXPECT_EQ(fresh->name, "Event 2");
    // Column 4 is the first one off a map of four columns, so there is nothing to open.
    EXPECT_FALSE(tool.event_to_open({4, 0}, is_new));
    // Once the session has let go of its map, the same gestures are refused even on cells that
    // were valid before.
    session.let_go();
    EXPECT_FALSE(tool.event_to_open({0, 0}, is_new));
    EXPECT_FALSE(tool.press({1, 1}));
}

TEST_F(EventLayerToolTest, StartPositionsGoToTheShownMap) {
    ASSERT_TRUE(tool.set_start(game_file::StartKind::AIRSHIP, {2, 0}));
    const StartPosition start = document.get_start(game_file::StartKind::AIRSHIP);
    EXPECT_EQ(start.map_id, 1);
    EXPECT_EQ(start.x, 2);
    EXPECT_FALSE(tool.set_start(game_file::StartKind::AIRSHIP, {9, 0}));
}

}  // namespace
