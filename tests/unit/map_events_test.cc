/*
 * Holds the events of a map to their rules: which ones a map accepts, how they move with its
 * tiles, and how they are saved, loaded and mended. Events can be written and read in two ways,
 * through a tree of XML elements or straight to and from text, and the tree serves as the
 * reference: the straight way must give the same bytes, the same events and the same mending
 * message. The helpers build events that use many graphics, commands and awkward characters, and
 * maps to hold them. Large maps are included because their events are handled in parts on several
 * threads.
 */
#include <glibmm/markup.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "core/atomic_file.h"
#include "core/event_command.h"
#include "core/map.h"
#include "core/map_event.h"
#include "core/map_events_file.h"
#include "core/map_events_text.h"
#include "core/project_document.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "model_test_support.h"
#include "temp_dir.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

EventCommand message(const std::string& text) { return EventCommand::message(text); }

EventCommand teleport(int map, int x, int y, int facing) {
    return EventCommand::teleport(map, x, y, facing);
}

// A chest: closed until switch 7 is on, open after; every kind of command and graphic.
MapEvent chest() {
    MapEvent event = MapEvent::make(3, 4, 2);
    event.name = "Chest & <lid>";
    EventPage& closed = event.pages[0];
    closed.graphic.kind = EventGraphic::TILE;
    closed.graphic.tile = 97;
    closed.priority = EventPriority::SAME;
    // The empty line in the middle must survive too, as the text is stored line by line.
    closed.commands.push_back(message("You found\n\na key."));
    EventCommand on(CommandKind::SET_SWITCH);
    on.set_number("switch", 7);
    closed.commands.push_back(on);
    EventCommand sound(CommandKind::PLAY_SOUND);
    sound.set_text("file", "sound/chest.ogg");
    closed.commands.push_back(sound);
    EventCommand wait(CommandKind::WAIT);
    wait.set_number("tenths", 15);
    closed.commands.push_back(wait);
    EventPage open;
    // The same switch that the first page's SET_SWITCH command turns on.
    open.condition_switch = 7;
    open.graphic.kind = EventGraphic::CHARACTER;
    open.graphic.sheet = "graphics/charsets/objects.png";
    open.graphic.character = 5;
    open.graphic.facing = 3;
    open.graphic.frame = 0;
    open.trigger = EventTrigger::PLAYER_TOUCH;
    open.commands.push_back(EventCommand(CommandKind::COMMENT));
    open.commands.push_back(teleport(2, 0, 5, 1));
    event.pages.push_back(open);
    return event;
}

Map small_map() {
    Map map("Town");
    map.set_size(6, 4);
    return map;
}

TEST(MapEventsFile, EveryFieldSurvivesSaveAndLoad) {
    Map map = small_map();
    ASSERT_TRUE(map.put_event(chest()));
    // Put in after event 3, yet expected first after loading, because a map keeps its events in
    // order of id.
    ASSERT_TRUE(map.put_event(MapEvent::make(1, 0, 0)));
    Map loaded;
    ASSERT_TRUE(loaded.load_from_text(map.save_to_text()));
    EXPECT_EQ(loaded, map);
    ASSERT_EQ(loaded.get_events().size(), 2u);
    EXPECT_EQ(loaded.get_events()[0].name, "Event 1");
    EXPECT_EQ(loaded.get_events()[1].pages[0].commands[0].text("text"), "You found\n\na key.");
}

TEST(MapEventsFile, EventsAreTheLastElementInTheWritersForm) {
    Map map = small_map();
    MapEvent door = MapEvent::make(2, 1, 3);
    door.name = "Door";
    door.pages[0].commands.push_back(message("Locked.\nKnock?"));
    door.pages[0].commands.push_back(teleport(5, 3, 4, 2));
    map.put_event(door);
    const std::string text = map.save_to_text();
    // The page carries no condition or graphic element, since values left at their defaults are
    // not written, while priority and trigger appear even so. The teleport's attributes stand in
    // alphabetical order, unlike in the text form of commands, where map comes first and facing
    // last.
    const std::string expected =
        "\t<save_time>0</save_time>\n"
        "\t<events>\n"
        "\t\t<event id=\"2\" name=\"Door\" x=\"1\" y=\"3\">\n"
        "\t\t\t<page priority=\"below\" trigger=\"action_key\">\n"
        "\t\t\t\t<commands>\n"
        "\t\t\t\t\t<show_message>\n"
        "\t\t\t\t\t\t<text>\n"
        "\t\t\t\t\t\t\t<line>Locked.</line>\n"
        "\t\t\t\t\t\t\t<line>Knock?</line>\n"
        "\t\t\t\t\t\t</text>\n"
        "\t\t\t\t\t</show_message>\n"
        "\t\t\t\t\t<teleport facing=\"2\" map=\"5\" x=\"3\" y=\"4\" />\n"
        "\t\t\t\t</commands>\n"
        "\t\t\t</page>\n"
        "\t\t</event>\n"
        "\t</events>\n"
        "</map>\n";
    // Without this check a text shorter than the expected ending would make the subtraction below
    // wrap round, and substr would throw instead of the test failing plainly.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

TEST(MapEventsFile, AMapWithoutEventsWritesNoEventsElement) {
    Map map = small_map();
    const std::string before = map.save_to_text();
    EXPECT_THAT(before, testing::Not(HasSubstr("events")));
    map.put_event(MapEvent::make(1, 2, 2));
    map.remove_event(1);
    // Once its last event is gone, the map must save exactly as if it had never held one, without
    // an empty element left behind.
    EXPECT_EQ(map.save_to_text(), before);
}

// The size decides which events lie inside: with 6 by 4 cells, (5, 3) is the last cell and (6, 0)
// is already outside.
std::string map_with_events(const std::string& events) {
    return "<map><width>6</width><height>4</height><events>" + events + "</events></map>";
}

// The events as XML, the ids that must remain after loading, and a part of the message that tells
// why one was left out.
struct MendCase {
    const char* events;
    std::vector<int> kept;
    const char* reason;
};

TEST(MapEventsFile, BadEventDataLeavesOutOnlyThatEventOrCommand) {
    const std::vector<MendCase> cases = {
        {R"(<event x="1" y="1"/><event id="2" x="2" y="2"/>)", {2}, "without a positive id"},
        {R"(<event id="-3" x="1" y="1"/>)", {}, "without a positive id"},
        {R"(<event id="4" x="1" y="1"/><event id="4" x="2" y="2"/>)", {4}, "same id"},
        {R"(<event id="1" x="1" y="1"/><event id="2" x="1" y="1"/>)",
         {1},
         "stands on its cell (1, 1)"},
        {R"(<event id="5" x="6" y="0"/><event id="6" x="5" y="3"/>)", {6}, "(6, 0) lies outside"},
        {R"(<event id="7" x="0" y="-1"/>)", {}, "(0, -1) lies outside"},
        {R"(<event id="8" x="0" y="0"><page trigger="jump"/></event>)",
         {},
         "unknown trigger “jump”"},
        {R"(<event id="9" x="0" y="0"><page priority="under"/></event>)", {}, "unknown priority"},
    };
    for (const MendCase& c : cases) {
        Map map;
        map_events_file::Mending mending;
        XmlReadResult read = XmlReader::read_text(map_with_events(c.events));
        ASSERT_TRUE(read.ok()) << c.events;
        map.load_data(read.root.get(), &mending);
        std::vector<int> ids;
        for (const MapEvent& event : map.get_events()) ids.push_back(event.id);
        EXPECT_EQ(ids, c.kept) << c.events;
        // Each case holds exactly one bad event, and a good neighbour must not be counted with it.
        // Where two events claim one cell, the earlier one in the file stays.
        EXPECT_EQ(mending.events_left_out, 1) << c.events;
        // The caller supplies the name the message begins with; the XML built here gives the map
        // none.
        EXPECT_THAT(mending.message("The map “Town”"), HasSubstr(c.reason)) << c.events;
    }
}

TEST(MapEventsFile, AnUnknownCommandIsLeftOutAndTheRestKept) {
    XmlReadResult read = XmlReader::read_text(map_with_events(
        R"(<event id="3" x="1" y="2" name="Sign"><page><commands>)"
        R"(<wait tenths="5"/><dance/><comment><text><line>hi</line></text></comment>)"
        R"(</commands></page></event>)"));
    ASSERT_TRUE(read.ok());
    Map map;
    map_events_file::Mending mending;
    map.load_data(read.root.get(), &mending);
    ASSERT_EQ(map.get_events().size(), 1u);
    const auto& commands = map.get_events()[0].pages[0].commands;
    // Of wait, dance and comment just the dance is dropped, so the comment moves up to index 1 and
    // the event itself stays.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].number("tenths"), 5);
    EXPECT_EQ(commands[1].text("text"), "hi");
    EXPECT_EQ(mending.commands_left_out, 1);
    EXPECT_THAT(mending.message("The map “Town”"),
                HasSubstr("The map “Town” held event data that could not be kept"));
    EXPECT_THAT(mending.message("x"), HasSubstr("the unknown kind “dance”"));
}

TEST(MapEventsFile, MissingFieldsTakeTheirDefaults) {
    XmlReadResult read = XmlReader::read_text(map_with_events(R"(<event id="12" x="3" y="1"/>)"));
    Map map;
    map_events_file::Mending mending;
    map.load_data(read.root.get(), &mending);
    // Filling in defaults is not mending: nothing was lost, so there is nothing to tell the user.
    EXPECT_TRUE(mending.empty());
    ASSERT_EQ(map.get_events().size(), 1u);
    // An event with no name and no page loads as make builds it, with a default name and one
    // default page.
    EXPECT_EQ(map.get_events()[0], MapEvent::make(12, 3, 1));
    // Sorted by id whatever the file's order.
    read = XmlReader::read_text(map_with_events(
        R"(<event id="9" x="3" y="1"/><event id="2" x="0" y="1"/><event id="5" x="1" y="1"/>)"));
    // Loading into the same map again replaces its events: 12 from the first load must be gone.
    // The mending argument may be left out.
    map.load_data(read.root.get());
    std::vector<int> ids;
    for (const MapEvent& event : map.get_events()) ids.push_back(event.id);
    EXPECT_THAT(ids, ElementsAre(2, 5, 9));
    // The next id is one above the highest, 9 + 1, and the gaps at 1, 3 and 4 are not filled.
    EXPECT_EQ(map.next_event_id(), 10);
}

TEST(MapEvents, ACellHoldsOneEventAndIdsStayUnique) {
    Map map = small_map();
    EXPECT_EQ(map.next_event_id(), 1);
    EXPECT_TRUE(map.put_event(MapEvent::make(1, 2, 2)));
    // Refused because event 1 stands on that cell. The next three are refused for a column beyond
    // the 6 wide map, an id that is not positive, and an event without pages.
    EXPECT_FALSE(map.put_event(MapEvent::make(2, 2, 2)));
    EXPECT_FALSE(map.put_event(MapEvent::make(3, 6, 0)));
    EXPECT_FALSE(map.put_event(MapEvent::make(0, 1, 1)));
    MapEvent pageless = MapEvent::make(4, 1, 1);
    pageless.pages.clear();
    EXPECT_FALSE(map.put_event(pageless));
    // Replacing an event by id may keep or change its cell.
    EXPECT_TRUE(map.put_event(MapEvent::make(1, 3, 3)));
    // Putting an event under an id already in use moves it: the old cell is empty again and the
    // count stays at one.
    EXPECT_EQ(map.event_at(3, 3)->id, 1);
    EXPECT_EQ(map.event_at(2, 2), nullptr);
    EXPECT_EQ(map.get_events().size(), 1u);
}

TEST(MapEvents, ResizeAndShiftMoveEventsWithTheTiles) {
    Map map = small_map();  // 6 × 4
    map.put_event(MapEvent::make(1, 0, 0));
    map.put_event(MapEvent::make(2, 5, 1));
    map.put_event(MapEvent::make(3, 2, 3));
    // These queries name the events that a resize or shift would drop, without changing the map.
    // At 5 columns x = 5 falls outside, so event 2 is listed; a shift left loses event 1 at x = 0,
    // and a shift down loses event 3 on the bottom row.
    ASSERT_EQ(map.events_outside(5, 4).size(), 1u);
    EXPECT_EQ(map.events_outside(5, 4)[0]->id, 2);
    EXPECT_EQ(map.events_shifted_off(DIRECTION_LEFT, 1).size(), 1u);
    EXPECT_EQ(map.events_shifted_off(DIRECTION_DOWN, 1)[0]->id, 3);
    // Event 2 goes from x = 5 to 6 and falls off; the others move to (1, 0) and (3, 3).
    map.shift(DIRECTION_RIGHT, 1);
    ASSERT_EQ(map.get_events().size(), 2u);
    EXPECT_EQ(map.event_at(1, 0)->id, 1);
    EXPECT_EQ(map.event_at(3, 3)->id, 3);
    // Columns and rows now end at 2, so event 3 at (3, 3) is dropped and event 1 at (1, 0) stays.
    map.set_size(3, 3);
    ASSERT_EQ(map.get_events().size(), 1u);
    EXPECT_EQ(map.get_events()[0].id, 1);
    CapturedLog log;
    // A shift without a direction must leave the event in place; the log is captured while it
    // runs.
    map.shift(DIRECTION_NONE, 1);
    EXPECT_EQ(map.get_events().size(), 1u);
}

TEST(EventRanges, ProblemsNameTheValueAndItsRange) {
    EventGraphic graphic;
    // An empty string means that the values are in range.
    EXPECT_EQ(graphic.range_problem(), "");
    graphic.kind = EventGraphic::TILE;
    graphic.tile = 145;
    EXPECT_EQ(graphic.range_problem(), "the tile 145 (it must be 1 to 144)");
    graphic.kind = EventGraphic::CHARACTER;
    // The tile is still 145, but the check looks at the fields that the current kind uses, so it
    // now speaks of the character.
    graphic.character = 8;
    EXPECT_EQ(graphic.range_problem(), "the character 8 (it must be 0 to 7)");
    // 7 is the highest character allowed, so the check passes on to the frame.
    graphic.character = 7;
    graphic.frame = 3;
    EXPECT_EQ(graphic.range_problem(), "the frame 3 (it must be 0 to 2)");
    EventCommand wait(CommandKind::WAIT);
    wait.set_number("tenths", 10000);
    EXPECT_EQ(wait.range_problem(),
              "a Wait command whose Tenths of a second is 10000 (it must be 0 to 9999)");
    EventCommand on(CommandKind::SET_SWITCH);
    on.set_number("switch", 0);
    EXPECT_THAT(on.range_problem(), HasSubstr("Switch is 0 (it must be 1 to 5000)"));
}

TEST(CommandText, EveryKindSurvivesTheTextForm) {
    std::vector<EventCommand> commands;
    // One command of each kind with its default parameters, so a kind added to the table is
    // covered here without further work.
    for (const CommandKindInfo& kind : command_kinds()) commands.emplace_back(kind.kind);
    // A quote, a backslash and a line break in a row: each is escaped, which keeps the command on
    // one line of the text form.
    commands.push_back(message("Say \"hi\"\\\nthen go"));
    commands.push_back(teleport(3, 10, 11, 0));
    const std::string text = command_text::format(commands);
    EXPECT_THAT(text, HasSubstr("show_message text=\"Say \\\"hi\\\"\\\\\\nthen go\""));
    EXPECT_THAT(text, HasSubstr("teleport map=3 x=10 y=11 facing=0"));
    // Comes from the SET_SWITCH made with defaults: they are written out here, though the map
    // file's page leaves some of its own out.
    EXPECT_THAT(text, HasSubstr("set_switch switch=1 on=true"));
    std::vector<EventCommand> read;
    std::string error;
    ASSERT_TRUE(command_text::parse(text, read, error)) << error;
    EXPECT_EQ(read, commands);
}

TEST(CommandText, BadLinesAreRefusedWithTheirNumber) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"wait tenths=5\njump", "Command line 2: “jump” is no command."},
        {"wait seconds=5", "Command line 1: a Wait has no parameter “seconds”."},
        {"wait tenths=five", "Command line 1: “tenths” is “five”, not a number."},
        {"comment text=\"open", "Command line 1: the text of “text” has no closing quote."},
        {"wait tenths", "Command line 1: “tenths” has no value."},
    };
    for (const auto& [text, message] : cases) {
        std::vector<EventCommand> commands;
        std::string error;
        EXPECT_FALSE(command_text::parse(text, commands, error)) << text;
        EXPECT_EQ(error, message);
    }
    std::vector<EventCommand> commands;
    std::string error;
    // Blank lines, or lines of spaces, are skipped, and a wait without parameters takes its
    // default of 10 tenths.
    EXPECT_TRUE(command_text::parse("\n  \nwait\n", commands, error));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].number("tenths"), 10);
}

TEST(EventCommand, TextsLoseWhatTheMapFileCannotKeep) {
    EventCommand command = message("a\tb\r\nc\rd");
    // The tab becomes a space, and both the pair \r\n and the lone \r become a single line break.
    EXPECT_EQ(command.text("text"), "a b\nc\nd");
    // The summary shows the first line, and the ellipsis tells that more follow.
    EXPECT_EQ(command.summary(), "Show Message: a b …");
    EXPECT_EQ(teleport(2, 3, 4, 1).summary(), "Teleport: map 2, (3, 4), facing right");
}

}  // namespace

namespace {

// Events of every form the writer has: each graphic, every command kind, empty and multi-line
// texts (empty lines among them), and every character the writer escapes.
std::vector<MapEvent> varied_events() {
    // The four events have rising ids (3, 5, 9, 12) and separate cells inside the 6 by 4 map.
    // Other tests search for these ids, names and places in the saved text, so a change here must
    // be carried over to them.
    std::vector<MapEvent> events;
    MapEvent full = chest();
    full.name = "A & B <\"quoted\"> 'x'";
    events.push_back(full);
    MapEvent plain = MapEvent::make(5, 0, 3);
    events.push_back(plain);
    MapEvent texts = MapEvent::make(9, 5, 0);
    // Tells apart an empty text, a lone line break, and a text that ends in one: each must come
    // back with the same number of lines.
    for (const char* text : {"", "\n", "one", "a\n\nb\n", "ünïcødé & <tags>"}) {
        texts.pages[0].commands.push_back(message(text));
        EventCommand comment(CommandKind::COMMENT);
        comment.set_text("text", text);
        texts.pages[0].commands.push_back(comment);
    }
    // Out of range on purpose, as is the tile -1 below: the map accepts such values, and writing
    // must neither correct nor drop them.
    texts.pages[0].condition_switch = -3;
    texts.pages.emplace_back();
    texts.pages.back().graphic.kind = EventGraphic::TILE;
    texts.pages.back().graphic.tile = -1;
    events.push_back(texts);
    MapEvent paths = MapEvent::make(12, 1, 1);
    // The name already contains the letters of an entity, so its ampersand must be escaped once
    // more to read back unchanged.
    paths.name = "“Brunnen” 🐉 &amp; 'n' \"x\" >";
    paths.pages[0].graphic.kind = EventGraphic::CHARACTER;
    paths.pages[0].graphic.sheet = "graphics/charsets/<ölbaum> & 'co'.png";
    EventCommand sound(CommandKind::PLAY_SOUND);
    sound.set_text("file", "sound/a&b \"c\" <d>'é.ogg");
    paths.pages[0].commands.push_back(sound);
    EventCommand off(CommandKind::SET_SWITCH);
    off.set_number("on", 0);
    paths.pages[0].commands.push_back(off);
    paths.pages[0].commands.push_back(message("  \n&&\n"));
    events.push_back(paths);
    return events;
}

// Events that break the map's rules would be refused and silently missing from the comparison,
// hence the check on each one.
Map map_of(const std::vector<MapEvent>& events) {
    Map map = small_map();
    for (const MapEvent& event : events) EXPECT_TRUE(map.put_event(event));
    return map;
}

// The text as Save writes it: into a file, its events placed while its tiles are written.
std::string written_in_pieces(const Map& map) {
    TempDir dir;
    // A file accepts pieces at given positions, so this takes the placing way of write_text, while
    // save_to_text gathers a single string.
    atomic_file::replace_streamed(dir.file("map1.xml"), [&map](const atomic_file::Append& append) {
        ASSERT_TRUE(append.can_place());
        map.write_text(append);
    });
    return dir.read("map1.xml");
}

TEST(MapEventsText, WritesWhatTheElementTreeWrites) {
    const Map map = map_of(varied_events());
    // The element tree's text is the reference, and the straight writer must match it byte for
    // byte, indentation and escaping included.
    EXPECT_EQ(map.save_to_text(), XmlWriter::to_text(*map.save_data()));
    EXPECT_EQ(small_map().save_to_text(), XmlWriter::to_text(*small_map().save_data()));
    // Text of the map's own that looks like the layers' elements, tiles of every width.
    Map odd = small_map();
    odd.set_name("<lower /> <upper />");
    odd.set_tileset("<lower />.png");
    TileGrid lower(odd.get_width(), odd.get_height()), upper = lower;
    for (size_t i = 0; i < lower.size(); ++i) {
        // Gives mixed signs and lengths: cell 0 holds -7, cell 1 holds 990 and cell 5 holds 4978.
        lower.cells[i] = static_cast<int32_t>(i * 997 % 5000) - 7;
        // The longest numbers a cell can hold, 11 characters with the minus sign and 10 without,
        // which would overrun a buffer sized for ordinary tiles.
        upper.cells[i] = i % 2 ? INT32_MIN : INT32_MAX;
    }
    odd.set_lower_layer(lower);
    odd.set_upper_layer(upper);
    EXPECT_EQ(odd.save_to_text(), XmlWriter::to_text(*odd.save_data()));
    // Enough events to be written in parts on threads of their own, joined in order; a layer
    // larger than the writer's runs of cells.
    Map many("Many");
    many.set_size(120, 100);
    TileGrid wide(100, 120);
    // Every third cell holds minus its index and the others scattered numbers up to 100002: cell 1
    // is 7919, cell 3 is -3. Lengths keep changing, so runs of cells do not end at regular places
    // in the text.
    for (size_t i = 0; i < wide.size(); ++i)
        wide.cells[i] = i % 3 ? static_cast<int32_t>(i * 7919 % 100003) : -static_cast<int32_t>(i);
    many.set_upper_layer(wide);
    for (int id = 1; id <= 4500; ++id) {
        // Takes the four events in turn, then gives each its own id and cell: id 120 goes to (0,
        // 1) and id 4500 to (60, 37). Without new cells the map would refuse them as sharing one.
        MapEvent event = varied_events()[static_cast<size_t>(id) % 4];
        event.id = id;
        event.x = id % 120;
        event.y = id / 120;
        ASSERT_TRUE(many.put_event(event));
    }
    const std::string text = many.save_to_text();
    EXPECT_EQ(text, XmlWriter::to_text(*many.save_data()));
    // Pieces placed in the file at their offsets must add up to the same text, with no gap or
    // overlap.
    EXPECT_EQ(written_in_pieces(many), text);
    EXPECT_EQ(written_in_pieces(map), map.save_to_text());
}

TEST(MapEventsText, APieceThatCannotBePlacedFailsTheWriting) {
    // Placing fails (a full disk, say) for the start of the events, a piece written on a
    // thread of their own, their end, or the map's end; for many events and for a few.
    Map many("Many");
    many.set_size(120, 100);
    for (int id = 1; id <= 4500; ++id)
        ASSERT_TRUE(many.put_event(MapEvent::make(id, id % 120, id / 120)));
    for (const Map& map : {many, map_of(varied_events())}) {
        // Atomic because pieces are placed from several threads at once.
        std::atomic<int> placed = 0;
        int fail_at = 0;
        // This target throws the text away; its first function takes appended text and its last
        // one takes pieces to be placed at an offset.
        const atomic_file::Append append([](std::string_view) {}, {},
                                         [&](size_t, std::string&&) {
                                             // The count is 1 at the first piece, so with fail_at
                                             // at 0 nothing fails. The first run relies on that to
                                             // count the pieces.
                                             if (++placed == fail_at)
                                                 throw Glib::FileError(
                                                     Glib::FileError::NO_SPACE_LEFT, "full");
                                         });
        map.write_text(append);
        const int pieces = placed;
        ASSERT_GE(pieces, 3);
        // The first two and the last two pieces cover the start, a part in between and the end,
        // however many parts the events were split into.
        for (const int failing : {1, 2, pieces - 1, pieces}) {
            SCOPED_TRACE(failing);
            // Both are set anew for each run, as the failed one before it left its count behind.
            placed = 0;
            fail_at = failing;
            // An error raised while a piece is placed on another thread has to come out of
            // write_text in the calling thread, where Save can report it.
            EXPECT_THROW(map.write_text(append), Glib::FileError);
        }
    }
}

TEST(MapEventsText, RefusesTextThatIsNotUtf8AsTheElementTreeDoes) {
    // A byte that UTF-8 does not use, a two-byte character without its second byte, and a
    // three-byte one cut after two.
    for (const char* bad : {"a\xff", "\xc3", "ok \xe2\x80"}) {
        Map map = small_map();
        MapEvent event = MapEvent::make(1, 0, 0);
        event.pages[0].commands.push_back(message(std::string("line\n") + bad));
        // The map takes the event as it is; the bad text is refused when the map is saved, by both
        // writers with the same kind of error.
        ASSERT_TRUE(map.put_event(event));
        EXPECT_THROW(map.save_to_text(), Glib::MarkupError) << bad;
        EXPECT_THROW(XmlWriter::to_text(*map.save_data()), Glib::MarkupError) << bad;
    }
}

TEST(MapEventsText, ReadsBackWhatItWrote) {
    const std::vector<MapEvent> events = varied_events();
    std::string content = map_of(events).save_to_text();
    // The section is a view into content, so content must stay alive and unchanged while it is
    // used.
    auto section = map_events_text::find_section(content);
    ASSERT_TRUE(section);
    std::vector<MapEvent> read;
    ASSERT_TRUE(map_events_text::parse(*section, read));
    EXPECT_EQ(read, map_of(events).get_events());
    // Cutting the section out and closing the map gives the text of the same map without events,
    // so the section starts at the tab before its element and leaves no stray blank behind.
    EXPECT_EQ(content.substr(0, section->data() - content.data()) + "</map>\n",
              small_map().save_to_text());
    EXPECT_FALSE(map_events_text::find_section(small_map().save_to_text()));
}

// Opening a project whose map file holds `text` gives the map the events, and tells the
// mending, that the element tree reads from the whole text.
void expect_opened_as_the_element_tree_reads(const std::string& text, const std::string& what) {
    // The expected result comes first, from the whole text read as a tree. The document then opens
    // the same text from disk and must agree on the events and on the message.
    XmlReadResult tree = XmlReader::read_text(text);
    ASSERT_TRUE(tree.ok()) << what;
    Map slow;
    map_events_file::Mending slow_mending;
    slow.load_data(tree.root.get(), &slow_mending);
    TempDir project;
    project.write("data/maps/map1.xml", text);
    project.write("game.rproject", "<project/>");
    project.write("data/game.xml", "<game><title>T</title></game>");
    // The name in the tree is the one the document puts at the start of its message, so it must
    // match the title passed to the expected message below.
    project.write("data/maps/maptree.xml", "<maptree><map id=\"1\" name=\"Town\"/></maptree>");
    ProjectDocument document;
    ASSERT_TRUE(document.open(project.file("game.rproject")).ok) << what;
    ASSERT_TRUE(document.map(1)) << what;
    EXPECT_EQ(document.map(1)->get_events(), slow.get_events()) << what;
    EXPECT_EQ(document.events_mending(1), slow_mending.message("The map “Town”")) << what;
}

// Whatever a text holds, reading it straight either gives up or gives what the element tree
// reads from it.
TEST(MapEventsText, AnyOtherFormIsLeftToTheElementTree) {
    const std::string good = map_of(varied_events()).save_to_text();
    // Each pair is one edit to the well-formed text: the first match of the left string becomes
    // the right one. The third swaps two attributes and turns event 5's old x into an unknown z.
    // Moving event 9 to (4, 2) puts it on the chest's cell, and x = 6 puts it outside the map.
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"<event id=\"5\"", "<event  id=\"5\""},
        {"<event id=\"5\"", "<event id=\"05\""},
        {"name=\"Event 5\" x", "x=\"0\" name=\"Event 5\" z"},
        {"&amp;", "&#38;"},
        {"<line>one</line>", "<line>o\tne</line>"},
        {"<line>one</line>", "<line></line>"},
        {"<teleport facing", "<jump facing"},
        {"trigger=\"action_key\"", "trigger=\"jump\""},
        {"<page priority=\"below\" trigger=\"action_key\" />", ""},
        {"\t\t</event>\n", "\t\t</event>\r\n"},
        {"<condition switch=\"-3\" />", "<condition switch=\"0\" />"},
        {"on=\"true\"", "on=\"yes\""},
        {"tenths=\"15\"", "tenths=\"+15\""},
        {"<event id=\"9\" name=\"Event 9\" x=\"5\" y=\"0\">",
         "<event id=\"3\" name=\"Event 9\" x=\"5\" y=\"0\">"},
        {"x=\"5\" y=\"0\"", "x=\"4\" y=\"2\""},
        {"x=\"5\" y=\"0\"", "x=\"6\" y=\"0\""},
        {"<event id=\"9\"", "<event id=\"5\""},
        {"<event id=\"5\"", "<event id=\"0\""},
        {"<event id=\"5\"", "<event id=\"-5\""},
        // Only the last events element counts, and only its mending is told.
        {"\t<events>\n", "\t<events><event id=\"0\" /></events>\n\t<events>\n"},
    };
    for (const auto& [from, to] : edits) {
        std::string text = good;
        const size_t at = text.find(from);
        // Fails if the writer's form changes and an edit no longer finds its place; otherwise the
        // case would quietly test the unedited text.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        expect_opened_as_the_element_tree_reads(text, to);
    }
}

// Thousands of events are read in parts on threads of their own while the element tree of the
// rest is built; that gives what the element tree gives, whichever part holds something the
// straight reader does not take.
TEST(MapEventsText, ManyEventsReadInPartsGiveWhatTheTreeGives) {
    Map map("Town");
    map.set_size(100, 100);
    for (int id = 1; id <= 4000; ++id) {
        // Gives each event a cell of its own: id 100 stands at (0, 1) and id 4000 at (0, 40).
        MapEvent event = MapEvent::make(id, id % 100, id / 100 % 100);
        event.pages[0].commands.push_back(
            message("Number " + std::to_string(id) + " & more,\nand ünïcødé"));
        ASSERT_TRUE(map.put_event(event));
    }
    const std::string good = map.save_to_text();
    // Keeps the text large, since a small one would not show whether reading in parts works.
    ASSERT_GT(good.size(), 1'000'000u);
    expect_opened_as_the_element_tree_reads(good, "as written");
    // One event near the start, one in the middle and one near the end, so the trouble falls into
    // different parts.
    for (const char* from : {"<event id=\"2\" ", "<event id=\"2000\" ", "<event id=\"3999\" "}) {
        std::string text = good;
        // An id of 0 is not allowed, so the event is left out and the mending message has to say
        // so, whichever part met it.
        text.replace(text.find(from), std::strlen(from), "<event id=\"0\" ");
        expect_opened_as_the_element_tree_reads(text, from);
        text = good;
        // A comment between events is good XML and loses no event, but it is not a form the writer
        // produces.
        text.insert(text.find(from), "<!-- -->");
        expect_opened_as_the_element_tree_reads(text, from);
    }
}

}  // namespace
