/*
 * Checks how the project document changes, announces, undoes and saves the events of its maps and
 * the start positions kept in the game file. Each test starts from a fresh three-map project that
 * the fixture has already opened, and reads results through the document or straight from the
 * files. Opening the same project again plays the part of Revert: it drops what was not saved and
 * shows what really reached the disk. Event changes go through each map's undo history, while a
 * shift leaves nothing to undo.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/map.h"
#include "core/map_cut.h"
#include "core/map_event.h"
#include "core/project_document.h"
#include "core/xml_reader.h"
#include "project_files_fixture.h"

using game_file::StartKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// The three-map project (maps of 4 × 3 cells), open, with the events announcements recorded.
class DocumentEventsTest : public testing::Test, public ProjectDirFixture {
  protected:
    // The signal is connected after the opening, so the list holds only what the test itself
    // causes. The opening is checked with EXPECT because googletest's ASSERT macros return from
    // the function, which a constructor does not allow.
    DocumentEventsTest() {
        write_three_map_project();
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
        document.signal_events_changed().connect(
            [this](int map_id, const std::vector<Point>& cells) {
                announced.push_back({map_id, cells});
            });
    }

    // Returns a copy, so a list kept by a test stays as it was while the document changes. The map
    // has to exist and be loaded, as the pointer is followed unchecked.
    std::vector<MapEvent> events(int map_id) const { return document.map(map_id)->get_events(); }

    struct Announced {
        int map_id;
        std::vector<Point> cells;
        // Lets a whole announcement be compared at once: the map and its cells, with the cells in
        // the same order.
        bool operator==(const Announced&) const = default;
    };
    ProjectDocument document;
    std::vector<Announced> announced;
};

// Event 1 on cell (1, 1), with a command on its first page, so comparing it after a save and an
// opening covers pages and commands and not just the name and place.
MapEvent door() {
    MapEvent event = MapEvent::make(1, 1, 1);
    event.name = "Door";
    EventCommand teleport(CommandKind::TELEPORT);
    teleport.set_number("map", 3);
    event.pages[0].commands.push_back(teleport);
    return event;
}

TEST_F(DocumentEventsTest, EachEventChangeIsOneUndoStepAmongThePaintings) {
    // Puts a step of another kind at the bottom of map 1's history, to show that paintings and
    // event changes share one order.
    document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5));
    const std::vector<MapEvent> none = events(1);
    ASSERT_TRUE(document.add_event(1, door()));
    const std::vector<MapEvent> added = events(1);
    // Carries id 1 like the event on the map, which is how update_event() finds the one to
    // replace.
    MapEvent edited = door();
    edited.name = "Front door";
    edited.pages.emplace_back();
    ASSERT_TRUE(document.update_event(1, edited));
    const std::vector<MapEvent> after_edit = events(1);
    ASSERT_TRUE(document.move_event(1, 1, 3, 2));
    const std::vector<MapEvent> moved = events(1);
    ASSERT_TRUE(document.delete_event(1, 1));
    EXPECT_TRUE(events(1).empty());
    EXPECT_EQ(announced.back(), (Announced{1, {{3, 2}}}));

    // Each undo goes back exactly one change; the painting is the step before them.
    const std::vector<std::vector<MapEvent>> states = {moved, after_edit, added, none};
    // Newest first: from the map without events, the four undos take back the deletion, the move,
    // the edit and the adding, in that order.
    for (const auto& state : states) {
        ASSERT_TRUE(document.undo(1));
        EXPECT_EQ(events(1), state);
    }
    // The last undo took the event off the map again, and the announcement names the cell it stood
    // on.
    EXPECT_EQ(announced.back(), (Announced{1, {{1, 1}}}));
    EXPECT_EQ(document.map(1)->get_lower_layer().at(0, 0), 5);
    // The fifth undo takes back the painting. The map is then as it was opened, so nothing counts
    // as unsaved.
    ASSERT_TRUE(document.undo(1));
    EXPECT_FALSE(document.has_unsaved_changes());
    // Redoes the painting alone, which leaves the events at the state "none". The loop therefore
    // starts one past rbegin() and expects added, after_edit and moved in turn.
    ASSERT_TRUE(document.redo(1));
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
        ASSERT_TRUE(document.redo(1));
        EXPECT_EQ(events(1), *it);
    }
    // The move announces where the event was and where it went: only those two cells.
    EXPECT_EQ(announced.back(), (Announced{1, {{1, 1}, {3, 2}}}));
    // The fourth event change, the deletion, is checked apart because its result is not in the
    // list of states.
    ASSERT_TRUE(document.redo(1));
    EXPECT_TRUE(events(1).empty());
    EXPECT_FALSE(document.can_redo(1));
}

TEST_F(DocumentEventsTest, RefusedChangesChangeNothing) {
    ASSERT_TRUE(document.add_event(1, door()));
    MapEvent other = MapEvent::make(2, 1, 1);
    EXPECT_FALSE(document.add_event(1, other));      // the cell is taken
    EXPECT_FALSE(document.add_event(1, door()));     // the id is taken
    EXPECT_FALSE(document.move_event(1, 1, 4, 0));   // off the 4 × 3 map
    EXPECT_FALSE(document.update_event(1, door()));  // nothing differs
    EXPECT_FALSE(document.delete_event(1, 9));
    EXPECT_FALSE(document.add_event(7, other));  // no such map
    // Moves the refused event to the free cell (2, 1). That it is now accepted shows that only the
    // taken cell stood in its way.
    other.x = 2;
    ASSERT_TRUE(document.add_event(1, other));
    // Event 2 may not move to (1, 1), where event 1 stands; moving obeys the same
    // one-event-per-cell rule as adding.
    EXPECT_FALSE(document.move_event(1, 2, 1, 1));
    // Ids are counted for each map on its own: map 1 holds events 1 and 2, so 3 is next, while map
    // 2 is empty and starts at 1.
    EXPECT_EQ(document.new_event_id(1), 3);
    EXPECT_EQ(document.new_event_id(2), 1);
    // One announcement for each of the two accepted events; a refused change must not make a
    // listener redraw anything.
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(DocumentEventsTest, SaveWritesTheEventsAndRevertDropsThem) {
    ASSERT_TRUE(document.add_event(2, door()));
    EXPECT_TRUE(document.has_unsaved_changes());
    ASSERT_TRUE(document.save().ok);
    EXPECT_THAT(read("data/maps/map2.xml"), HasSubstr("<event id=\"1\" name=\"Door\""));
    // Added after the save, so opening the project again must drop this event and keep the door,
    // equal in every compared part to the one that was written.
    ASSERT_TRUE(document.add_event(2, MapEvent::make(2, 0, 0)));
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    EXPECT_THAT(events(2), ElementsAre(door()));
}

TEST_F(DocumentEventsTest, OpeningSaysWhatItLeftOutOfAMapsEvents) {
    // On a map of 4 × 3 cells the last one is (3, 2), so event 1 at (9, 9) cannot be kept while
    // event 2 at (1, 1) can.
    write("data/maps/map3.xml",
          "<map><name>Field</name><width>4</width><height>3</height><events>"
          "<event id=\"1\" x=\"9\" y=\"9\"/><event id=\"2\" x=\"1\" y=\"1\"/></events></map>");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    EXPECT_THAT(document.events_mending(3),
                HasSubstr("The map “Field” held event data that could not be kept, left out: 1 "
                          "event (event 1: its cell (9, 9) lies outside the map)"));
    // Only map 3 had anything left out, so the summary of the project is just that map's message.
    EXPECT_EQ(document.events_mending_summary(), document.events_mending(3));
    EXPECT_EQ(document.events_mending(1), "");
    EXPECT_EQ(events(3).size(), 1u);
    // Leaving out events while opening is not a change of the user's, so it does not ask for a
    // save by itself.
    EXPECT_FALSE(document.has_unsaved_changes());
    // As the message says, the next Save writes the map without them, shown or not.
    ASSERT_TRUE(document.save().ok);
    EXPECT_THAT(read("data/maps/map3.xml"), Not(HasSubstr("x=\"9\"")));
    // Once the file is written without the event there is nothing left to tell, neither now nor
    // after the next opening.
    EXPECT_EQ(document.events_mending(3), "");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    EXPECT_EQ(document.events_mending_summary(), "");
    EXPECT_EQ(events(3).size(), 1u);
}

// Save asks before it writes a mended map over another program's version of it.
TEST_F(DocumentEventsTest, AMendedMapAnotherProgramChangedIsNotWrittenOverUnasked) {
    write("data/maps/map3.xml",
          "<map><name>Field</name><width>4</width><height>3</height><events>"
          "<event id=\"1\" x=\"9\" y=\"9\"/></events></map>");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    ASSERT_NE(document.events_mending(3), "");
    const std::string others =
        "<map><name>Field of others</name><width>4</width>"
        "<height>3</height></map>";
    // Written after the opening, so the file on the disk is no longer the one the document read.
    write("data/maps/map3.xml", others);
    EXPECT_THAT(document.save_conflicts(0),
                testing::Contains(testing::Field(&ProjectDocument::DiskChange::map_id, 3)));
    // Called without any consent to overwrite, Save has to fail and leave the other program's text
    // as it is.
    EXPECT_FALSE(document.save().ok);
    EXPECT_EQ(read("data/maps/map3.xml"), others);
}

TEST_F(DocumentEventsTest, StartsAreWrittenToTheGameFileOnlyWhenChanged) {
    write("data/game.xml",
          "<game><title>Quest</title><music>town.ogg</music><party><map>1</map>"
          "<x_coordinate>0</x_coordinate><y_coordinate>0</y_coordinate></party></game>");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    // This text has no line breaks and names no boat, ship or airship, so any rewriting by Save
    // would show, even one that kept the same values.
    const std::string untouched = read("data/game.xml");
    document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 5));
    ASSERT_TRUE(document.save().ok);
    EXPECT_EQ(read("data/game.xml"), untouched);

    std::vector<StartKind> changed;
    document.signal_start_changed().connect(
        [&](StartKind kind, const StartPosition&) { changed.push_back(kind); });
    // Each refused call must also stay silent: the recorded kinds below hold only the two accepted
    // changes.
    EXPECT_FALSE(document.set_start(StartKind::PARTY, 1, 0, 0));  // where it is
    EXPECT_FALSE(document.set_start(StartKind::BOAT, 3, 4, 0));   // off the map
    EXPECT_FALSE(document.set_start(StartKind::BOAT, 9, 0, 0));   // no such map
    ASSERT_TRUE(document.set_start(StartKind::PARTY, 3, 2, 1));
    ASSERT_TRUE(document.set_start(StartKind::SHIP, 2, 3, 2));
    EXPECT_THAT(changed, ElementsAre(StartKind::PARTY, StartKind::SHIP));
    EXPECT_TRUE(document.has_unsaved_changes());
    ASSERT_TRUE(document.save().ok);
    EXPECT_FALSE(document.has_unsaved_changes());
    // The whole text is compared to show that the title and music survive, that the party is
    // changed in place, and that a start that was never set, such as the boat refused twice above,
    // is written as map 0 at (0, 0).
    EXPECT_EQ(read("data/game.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<game>\n"
              "\t<title>Quest</title>\n"
              "\t<music>town.ogg</music>\n"
              "\t<party>\n"
              "\t\t<map>3</map>\n"
              "\t\t<x_coordinate>2</x_coordinate>\n"
              "\t\t<y_coordinate>1</y_coordinate>\n"
              "\t</party>\n"
              "\t<boat>\n"
              "\t\t<map>0</map>\n"
              "\t\t<x_coordinate>0</x_coordinate>\n"
              "\t\t<y_coordinate>0</y_coordinate>\n"
              "\t</boat>\n"
              "\t<ship>\n"
              "\t\t<map>2</map>\n"
              "\t\t<x_coordinate>3</x_coordinate>\n"
              "\t\t<y_coordinate>2</y_coordinate>\n"
              "\t</ship>\n"
              "\t<airship>\n"
              "\t\t<map>0</map>\n"
              "\t\t<x_coordinate>0</x_coordinate>\n"
              "\t\t<y_coordinate>0</y_coordinate>\n"
              "\t</airship>\n"
              "</game>\n");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    EXPECT_EQ(document.get_start(StartKind::SHIP).map_id, 2);
    EXPECT_EQ(document.get_start(StartKind::PARTY).x, 2);
}

TEST_F(DocumentEventsTest, ResizeAndShiftTakeTheEventsAlong) {
    ASSERT_TRUE(document.add_event(1, door()));  // at (1, 1)
    ASSERT_TRUE(document.shift_map(1, DIRECTION_RIGHT, 2));
    // The event goes from column 1 to column 3, the last of a map 4 cells wide, so it is just
    // kept.
    EXPECT_EQ(events(1)[0].x, 3);
    // The earlier adding can no longer be undone either: the shift leaves the map without any undo
    // step.
    EXPECT_FALSE(document.can_undo(1));
    // Properties are changed on a copy that is then handed over whole. At 3 cells wide the last
    // column is 2, so the event in column 3 is dropped.
    Map smaller = *document.map(1);
    smaller.set_size(3, 3);
    ASSERT_TRUE(document.set_map_properties(1, smaller));
    EXPECT_TRUE(events(1).empty());
    ASSERT_TRUE(document.save().ok);
    // A map without events is written with no events element at all, not with an empty one.
    EXPECT_THAT(read("data/maps/map1.xml"), testing::Not(HasSubstr("<events")));
}

// A start on the shifted or resized map moves as its events do, as a change of the game file;
// one pushed off goes to the nearest cell of the map instead of being lost.
TEST_F(DocumentEventsTest, ResizeAndShiftTakeTheStartsAlong) {
    // Builds the inside of one start element; the caller wraps it in the tag of the party, boat,
    // ship or airship.
    const auto start = [](int map, int x, int y) {
        return "<map>" + std::to_string(map) + "</map><x_coordinate>" + std::to_string(x) +
               "</x_coordinate><y_coordinate>" + std::to_string(y) + "</y_coordinate>";
    };
    // Maps of 4 × 3; the airship stands outside its map, as a broken file may leave it.
    write("data/game.xml", "<game><title>Quest</title><party>" + start(1, 1, 1) + "</party><boat>" +
                               start(1, 2, 0) + "</boat><ship>" + start(2, 1, 1) +
                               "</ship><airship>" + start(1, 7, 7) + "</airship></game>");
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    std::vector<StartKind> changed;
    document.signal_start_changed().connect(
        [&](StartKind kind, const StartPosition&) { changed.push_back(kind); });
    const auto where = [this](StartKind kind) {
        const StartPosition at = document.get_start(kind);
        return std::vector<int>{at.map_id, at.x, at.y};
    };

    // Right by 2 takes the party to (3, 1) and would push the boat to (4, 0), off the map.
    EXPECT_THAT(document.starts_shifted_off(1, DIRECTION_RIGHT, 2), ElementsAre(StartKind::BOAT));
    EXPECT_THAT(cut_by_shift(document, 1, DIRECTION_RIGHT, 2).describe(),
                HasSubstr("the boat's start will be cut off"));
    // By 1 the boat would go from column 2 to column 3, still on the map, so nothing is reported.
    EXPECT_TRUE(document.starts_shifted_off(1, DIRECTION_RIGHT, 1).empty());
    EXPECT_TRUE(document.starts_shifted_off(2, DIRECTION_RIGHT, 1).empty());
    ASSERT_TRUE(document.shift_map(1, DIRECTION_RIGHT, 2));
    // Only starts that really moved are announced. The ship is on map 2, and the airship, already
    // outside map 1, is left where the file put it.
    EXPECT_THAT(changed, ElementsAre(StartKind::PARTY, StartKind::BOAT));
    EXPECT_THAT(where(StartKind::PARTY), ElementsAre(1, 3, 1));
    // Column 2 + 2 = 4 is past the last column, so the boat stops at 3 and keeps its row.
    EXPECT_THAT(where(StartKind::BOAT), ElementsAre(1, 3, 0));
    EXPECT_THAT(where(StartKind::SHIP), ElementsAre(2, 1, 1));
    EXPECT_THAT(where(StartKind::AIRSHIP), ElementsAre(1, 7, 7));
    EXPECT_TRUE(document.is_game_changed());
    ASSERT_TRUE(document.save().ok);
    EXPECT_FALSE(document.is_game_changed());
    EXPECT_THAT(read("data/game.xml"),
                HasSubstr("<party>\n\t\t<map>1</map>\n\t\t<x_coordinate>3<"));

    // A narrower map: both starts in the last column go to the new last one.
    EXPECT_THAT(document.starts_outside(1, 3, 3), ElementsAre(StartKind::PARTY, StartKind::BOAT));
    EXPECT_THAT(cut_by_resize(document, 1, 3, 3).starts,
                ElementsAre(StartKind::PARTY, StartKind::BOAT));
    // A height of 2 keeps rows 0 and 1, where the boat and the party stand. The airship at (7, 7)
    // was outside before and is not counted as newly cut.
    EXPECT_TRUE(document.starts_outside(1, 4, 2).empty());
    Map smaller = *document.map(1);
    smaller.set_size(3, 3);
    // Forgets the kinds announced by the shift, so the next check sees the resize alone.
    changed.clear();
    ASSERT_TRUE(document.set_map_properties(1, smaller));
    EXPECT_THAT(changed, ElementsAre(StartKind::PARTY, StartKind::BOAT));
    EXPECT_THAT(where(StartKind::PARTY), ElementsAre(1, 2, 1));
    EXPECT_THAT(where(StartKind::BOAT), ElementsAre(1, 2, 0));
    EXPECT_THAT(where(StartKind::AIRSHIP), ElementsAre(1, 7, 7));

    // Revert drops the moved starts with the map.
    ASSERT_TRUE(document.open(file("game.rproject")).ok);
    // The shift was saved but the resize was not, so the party returns to column 3 and not to its
    // first place in column 1.
    EXPECT_THAT(where(StartKind::PARTY), ElementsAre(1, 3, 1));
}

}  // namespace
