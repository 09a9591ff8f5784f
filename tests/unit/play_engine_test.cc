/*
 * Plays a small world from strings of keys and compares what happens with an expected trace. The
 * helpers build commands, pages and events, write_world saves them as a project on disk, and a
 * ProjectDocument opens it for the PlayEngine to read. The order matters: the document must be
 * open before a start position is set, and engine.start needs that position. Two further tests
 * drive the engine directly, one tick by tick through a step, the other without a usable start.
 */
#include "core/play_engine.h"

#include <gtest/gtest.h>

#include "core/game_file.h"
#include "core/map.h"
#include "core/play_script.h"
#include "core/project_document.h"
#include "test_project.h"

namespace {

EventCommand message(const std::string& text) { return EventCommand::message(text); }

// In the traces a facing of 2 appears as down and 3 as left.
EventCommand teleport(int map, int x, int y, int facing) {
    return EventCommand::teleport(map, x, y, facing);
}

EventCommand set_switch(int number, bool on = true) {
    EventCommand command(CommandKind::SET_SWITCH);
    command.set_number("switch", number);
    command.set_number("on", on ? 1 : 0);
    return command;
}

EventCommand wait(int tenths) {
    EventCommand command(CommandKind::WAIT);
    command.set_number("tenths", tenths);
    return command;
}

EventCommand sound(const std::string& file) {
    EventCommand command(CommandKind::PLAY_SOUND);
    command.set_text("file", file);
    return command;
}

// A condition_switch of 0 leaves the page without a condition; any other number ties it to that
// switch being on.
EventPage page(EventTrigger trigger, EventPriority priority, std::vector<EventCommand> commands,
               int condition_switch = 0) {
    EventPage p;
    p.trigger = trigger;
    p.priority = priority;
    p.commands = std::move(commands);
    p.condition_switch = condition_switch;
    return p;
}

// The given pages replace whatever MapEvent::make put there, so an event has exactly the pages
// listed.
MapEvent event(int id, const std::string& name, int x, int y, std::vector<EventPage> pages) {
    MapEvent e = MapEvent::make(id, x, y);
    e.name = name;
    e.pages = std::move(pages);
    return e;
}

using T = EventTrigger;
using P = EventPriority;

// Map 1 "Village" (6 × 5): a sign, a chest that opens by switch 5, a door to the cave, a trap
// door to a map that does not exist and a bell whose sound is missing. Map 2 "Cave" (4 × 3)
// wraps both ways and has a way back. Map 3 opens with a scene (autorun), map 4 has an event
// that runs on and on, map 5 a creaking mill (parallel).
void write_world(const TestProject& project) {
    project.write_basics("World");
    project.write_maptree(
        {{1, "Village", 1}, {2, "Cave", 1}, {3, "Hall", 1}, {4, "Loop", 1}, {5, "Mill", 1}});
    Map village("Village");
    village.set_size(6, 5);
    village.put_event(
        event(1, "Sign", 3, 1, {page(T::ACTION_KEY, P::SAME, {message("Welcome!\nRest here.")})}));
    // Once switch 5 is on, both pages qualify, as the first has no condition. The trace expects
    // the later one to win, so the order of the pages matters.
    village.put_event(
        event(2, "Chest", 1, 3,
              {page(T::ACTION_KEY, P::SAME, {message("A chest. It opens."), set_switch(5)}),
               page(T::ACTION_KEY, P::SAME, {message("It is empty.")}, 5)}));
    village.put_event(
        event(3, "Door", 5, 2, {page(T::PLAYER_TOUCH, P::BELOW, {teleport(2, 1, 1, 2)})}));
    // Map 9 is absent from the map tree above, which is what makes this teleport fail.
    village.put_event(
        event(4, "Trap", 0, 4, {page(T::PLAYER_TOUCH, P::BELOW, {teleport(9, 0, 0, 2)})}));
    // No sound file is written to the project, so playing this one must give an error.
    village.put_event(
        event(5, "Bell", 4, 0, {page(T::ACTION_KEY, P::SAME, {sound("sound/none.wav")})}));
    project.write_map(1, village);
    Map cave("Cave");
    cave.set_size(4, 3);
    cave.set_scroll_type(3);
    // Leads to 4,2, the cell beside the village door at 5,2 and not the door itself, so that
    // arriving does not set off the way in again.
    cave.put_event(
        event(1, "Back", 3, 2, {page(T::PLAYER_TOUCH, P::BELOW, {teleport(1, 4, 2, 3)})}));
    project.write_map(2, cave);
    Map hall("Hall");
    hall.set_size(4, 4);
    // The scene's last command turns on switch 9, which brings up the empty second page. Without
    // that page the autorun would stay in force and the player could not walk on.
    hall.put_event(event(1, "Intro", 3, 3,
                         {page(T::AUTORUN, P::BELOW, {message("Intro"), set_switch(9)}),
                          page(T::ACTION_KEY, P::BELOW, {}, 9)}));
    project.write_map(3, hall);
    Map loop("Loop");
    loop.set_size(4, 4);
    // A COMMENT neither pauses nor changes a switch, so nothing ends this autorun but the engine's
    // own limit of 10000 commands.
    loop.put_event(
        event(1, "Loop", 3, 3, {page(T::AUTORUN, P::BELOW, {EventCommand(CommandKind::COMMENT)})}));
    project.write_map(4, loop);
    Map mill("Mill");
    mill.set_size(4, 4);
    mill.put_event(
        event(1, "Mill", 3, 3,
              {page(T::PARALLEL, P::BELOW, {wait(5), message("Creak"), set_switch(8)})}));
    project.write_map(5, mill);
}

// One play: where it starts, the keys pressed and the complete trace, compared line for line.
// `errors` is what had_errors must return afterwards, and `max_ticks` ends a play whose keys can't
// all be used.
struct Case {
    const char* name;
    int map, x, y;
    const char* keys;
    std::vector<std::string> trace;
    bool errors = false;
    uint64_t max_ticks = 100000;
};

// A static inside a function is built at the first call, so the table exists whenever the suite's
// instantiation asks for it.
const std::vector<Case>& cases() {
    // A message takes two presses of A, one to open it and one to close it. For the chest, "DAAAA"
    // bumps into it, opens the first message, closes it so that switch 5 goes on, then opens and
    // closes the second. With "RAL" the sign's message is still open when L is due, so the key is
    // never taken and the play runs into its 600 ticks.
    static const std::vector<Case> table = {
        {"WalkingAndTheMapEdge",
         1,
         2,
         1,
         "UUR",
         {"start on map 1 at 2,1 facing down", "step up to 2,0", "blocked up at 2,0",
          "step right to 3,0", "end on map 1 at 3,0 facing right; switches on: none"}},
        {"ASignBlocksAndIsRead",
         1,
         2,
         1,
         "RAAL",
         {"start on map 1 at 2,1 facing down", "blocked right at 2,1",
          "message \"Welcome!\\nRest here.\"", "step left to 1,1",
          "end on map 1 at 1,1 facing left; switches on: none"}},
        {"TheChestOpensByItsSwitch",
         1,
         1,
         2,
         "DAAAA",
         {"start on map 1 at 1,2 facing down", "blocked down at 1,2",
          "message \"A chest. It opens.\"", "switch 5 on", "message \"It is empty.\"",
          "end on map 1 at 1,2 facing down; switches on: 5"}},
        {"DoorsLeadThereAndBack",
         1,
         4,
         2,
         "RRRD",
         {"start on map 1 at 4,2 facing down", "step right to 5,2",
          "teleport to map 2 at 1,1 facing down", "step right to 2,1", "step right to 3,1",
          "step down to 3,2", "teleport to map 1 at 4,2 facing left",
          "end on map 1 at 4,2 facing left; switches on: none"}},
        {"AWrappingMapHasNoEdges",
         2,
         0,
         1,
         "LUU",
         {"start on map 2 at 0,1 facing down", "step left to 3,1", "step up to 3,0",
          "step up to 3,2", "teleport to map 1 at 4,2 facing left",
          "end on map 1 at 4,2 facing left; switches on: none"}},
        {"ABrokenTeleportStopsItsEventAndThePlayGoesOn",
         1,
         0,
         3,
         "DU",
         {"start on map 1 at 0,3 facing down", "step down to 0,4",
          "error: event 4 \"Trap\" on map 1: Teleport to map 9, which the project does not "
          "hold",
          "step up to 0,3", "end on map 1 at 0,3 facing up; switches on: none"},
         true},
        {"AMissingSoundStopsItsEvent",
         1,
         4,
         1,
         "UA",
         {"start on map 1 at 4,1 facing down", "blocked up at 4,1",
          "error: event 5 \"Bell\" on map 1: the sound “sound/none.wav” cannot be played: "
          "there is no such file",
          "end on map 1 at 4,1 facing up; switches on: none"},
         true},
        {"AMessageWaitsForTheActionKey",
         1,
         2,
         1,
         "RAL",
         {"start on map 1 at 2,1 facing down", "blocked right at 2,1",
          "message \"Welcome!\\nRest here.\"", "stopped after 600 ticks",
          "end on map 1 at 2,1 facing right; switches on: none"},
         false,
         600},
        {"AnOpeningSceneRunsFirst",
         3,
         0,
         0,
         "AR",
         {"start on map 3 at 0,0 facing down", "message \"Intro\"", "switch 9 on",
          "step right to 1,0", "end on map 3 at 1,0 facing right; switches on: 9"}},
        {"AnEventThatNeverPausesIsStopped",
         4,
         0,
         0,
         "R",
         {"start on map 4 at 0,0 facing down",
          "error: event 1 \"Loop\" on map 4: it ran 10000 commands without a Wait or a message "
          "and was stopped",
          "step right to 1,0", "end on map 4 at 1,0 facing right; switches on: none"},
         true},
        {"AParallelEventRunsBesideTheWalkAndItsMessageWaitsItsTurn",
         5,
         0,
         0,
         "RWWWWAW",
         {"start on map 5 at 0,0 facing down", "step right to 1,0", "message \"Creak\"",
          "switch 8 on", "end on map 5 at 1,0 facing right; switches on: 8"}},
    };
    return table;
}

// Empty, as it only carries the Case to the test body.
class PlayEngineTest : public testing::TestWithParam<Case> {};

TEST_P(PlayEngineTest, KeysGiveTheirTrace) {
    const Case& c = GetParam();
    TestProject project;
    write_world(project);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    ASSERT_TRUE(document.set_start(game_file::StartKind::PARTY, c.map, c.x, c.y));
    PlayEngine engine(document);
    std::string problem;
    ASSERT_TRUE(engine.start(problem)) << problem;
    // The run comes before had_errors, since the errors expected here arise during play and not at
    // the start.
    EXPECT_EQ(play_script::run(engine, c.keys, c.max_ticks), c.trace);
    EXPECT_EQ(engine.had_errors(), c.errors);
    // The play changes nothing of the project.
    EXPECT_FALSE(document.map(1)->get_events().empty());
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Plays, PlayEngineTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PlayEngine, AStepTakesNineTicksAndAnimatesThreeFrames) {
    TestProject project;
    write_world(project);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    document.set_start(game_file::StartKind::PARTY, 1, 2, 1);
    PlayEngine engine(document);
    std::string problem;
    ASSERT_TRUE(engine.start(problem));
    EXPECT_EQ(engine.walk_frame(), 1);
    ASSERT_TRUE(engine.press(PlayEngine::Key::UP));
    EXPECT_FALSE(engine.accepts(PlayEngine::Key::LEFT));  // busy with the step
    // A set drops repeats and order: the check below proves that each of the three frames was
    // shown, not in which sequence.
    std::set<int> frames;
    int ticks = 0;
    while (engine.step_ticks() > 0) {
        frames.insert(engine.walk_frame());
        engine.tick();
        ++ticks;
    }
    // One less than STEP_TICKS, because that is how many ticks are still to go once press has
    // returned.
    EXPECT_EQ(ticks, PlayEngine::STEP_TICKS - 1);
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2}));
    EXPECT_EQ((std::pair{engine.x(), engine.y()}), (std::pair{2, 0}));
}

TEST(PlayEngine, WithoutAStartPositionItSaysSo) {
    TestProject project;
    write_world(project);
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.project_file()).ok);
    PlayEngine engine(document);
    std::string problem;
    EXPECT_FALSE(engine.start(problem));
    EXPECT_NE(problem.find("no start position"), std::string::npos) << problem;
    // The world has maps 1 to 5 only, so start must fail for map 7 too, and an engine that has not
    // started takes no key.
    document.set_start(game_file::StartKind::PARTY, 7, 0, 0);
    EXPECT_FALSE(engine.start(problem));
    EXPECT_FALSE(engine.accepts(PlayEngine::Key::UP));
    // A single unknown letter, here X, makes the whole string invalid.
    EXPECT_FALSE(play_script::valid_keys("UDX"));
    EXPECT_TRUE(play_script::valid_keys("UDLRAW"));
}

}  // namespace
