// The event object layer of TMX files: what the writer puts there, reading it back, and what
// Tiled may have changed on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/map.h"
#include "core/tmx_map.h"
#include "core/tmx_reader.h"
#include "core/tmx_writer.h"

using testing::HasSubstr;

namespace {

// The three sheet image names, lower, upper and terrain, followed by the tileset's name. None of
// the strings expected in the tests below contains one of them.
const tmx_writer::SheetImages IMAGES{"t-lower.png", "t-upper.png", "t-terrain.png", "village.png"};

// Two events on a 5 x 4 map: id 7 at cell (1, 3) with two pages, and id 2 at (4, 0) with one. They
// are put in with the higher id first, while the writer is expected to list id 2 first. Quotes,
// angle brackets and a line break in the texts make escaping part of every round trip.
Map map_with_events() {
    Map map("Town");
    map.set_size(5, 4);
    MapEvent door = MapEvent::make(7, 1, 3);
    door.name = "Door \"A\"";
    EventCommand message(CommandKind::SHOW_MESSAGE);
    message.set_text("text", "Locked.\nKnock <twice>?");
    door.pages[0].commands.push_back(message);
    EventCommand teleport(CommandKind::TELEPORT);
    teleport.set_number("map", 2);
    door.pages[0].commands.push_back(teleport);
    EventPage open;
    open.condition_switch = 12;
    open.trigger = EventTrigger::PLAYER_TOUCH;
    open.priority = EventPriority::ABOVE;
    open.graphic.kind = EventGraphic::CHARACTER;
    open.graphic.sheet = "graphics/charsets/people.png";
    open.graphic.character = 6;
    open.graphic.facing = 1;
    door.pages.push_back(open);
    map.put_event(door);
    MapEvent sign = MapEvent::make(2, 4, 0);
    sign.pages[0].graphic.kind = EventGraphic::TILE;
    sign.pages[0].graphic.tile = 30;
    sign.pages[0].trigger = EventTrigger::AUTORUN;
    map.put_event(sign);
    return map;
}

// Reads the text and applies it to a new map. EXPECT is used because ASSERT cannot return from a
// function with a result; if reading fails, the caller gets an untouched default map and the test
// is already marked as failed.
Map imported(const std::string& text) {
    auto read = tmx_reader::read_text(text);
    EXPECT_TRUE(read.ok()) << read.error;
    Map map;
    if (read.ok()) {
        EXPECT_EQ(read.map->apply_to(map), "");
    }
    return map;
}

TEST(TmxEvents, TheObjectLayerHoldsOneRectanglePerEvent) {
    const std::string text = tmx_writer::to_text(TmxMap::from_map(map_with_events()), IMAGES);
    // The event layer has id 3, so the next free layer id is 4. The next object id is one above
    // the highest event id, 7, not the number of events plus one.
    EXPECT_THAT(text, HasSubstr("nextlayerid=\"4\" nextobjectid=\"8\""));
    EXPECT_THAT(text, HasSubstr(" <objectgroup id=\"3\" name=\"events\">\n"
                                "  <object id=\"2\" name=\"Event 2\" type=\"autorun\" x=\"64\" "
                                "y=\"0\" width=\"16\" height=\"16\">\n"
                                "   <properties>\n"
                                "    <property name=\"pages\" type=\"int\" value=\"1\"/>\n"
                                "    <property name=\"page1.condition_switch\" type=\"int\" "
                                "value=\"0\"/>\n"
                                "    <property name=\"page1.graphic\" value=\"tile\"/>\n"
                                "    <property name=\"page1.tile\" type=\"int\" value=\"30\"/>\n"));
    // Two levels of escaping meet here. The command text writes its own line break as a backslash
    // and n, then XML escapes the quotes and angle brackets. The break between two commands
    // becomes &#10;, because a raw one in an attribute would be read back as a space. Numbers that
    // were not set, such as x, are written too.
    EXPECT_THAT(text, HasSubstr("<property name=\"page1.commands\" value=\"show_message "
                                "text=&quot;Locked.\\nKnock &lt;twice&gt;?&quot;&#10;teleport "
                                "map=2 x=0 y=0 facing=2\"/>"));
    // Without events the file stays as it was.
    EXPECT_THAT(tmx_writer::to_text(TmxMap::from_map(Map("Empty")), IMAGES),
                testing::AllOf(HasSubstr("nextlayerid=\"3\" nextobjectid=\"1\""),
                               testing::Not(HasSubstr("objectgroup"))));
}

TEST(TmxEvents, ReadingWhatItWroteGivesTheSameMapFile) {
    const Map original = map_with_events();
    const Map read = imported(tmx_writer::to_text(TmxMap::from_map(original), IMAGES));
    EXPECT_EQ(read.get_events(), original.get_events());
    EXPECT_EQ(read.save_to_text(), original.save_to_text());
}

// What Tiled may write instead: class instead of type, fractions, multi-line string properties
// as element text, properties in another order.
TEST(TmxEvents, TiledsOwnFormsAreRead) {
    std::string text = tmx_writer::to_text(TmxMap::from_map(Map("Field")), IMAGES);
    // Puts the layers in place of the closing tag, 6 characters long, and closes the map again.
    text.replace(text.find("</map>"), 6,
                 R"( <objectgroup id="3" name="events">
  <object id="4" name="Well" class="parallel" x="32.5" y="16" width="16" height="16">
   <properties>
    <property name="page1.commands">wait tenths=3
comment text="a"</property>
    <property name="page1.priority" value="same"/>
   </properties>
  </object>
 </objectgroup>
 <objectgroup id="4" name="notes"><object id="9" x="0" y="0"/></objectgroup>
</map>)");
    const Map read = imported(text);
    // Only the object of the layer named “events” counts; the one in “notes” is left out. Its x of
    // 32.5 falls in column 2, since 32.5 / 16 is a little over 2, and a page exists although no
    // “pages” property announces it.
    ASSERT_EQ(read.get_events().size(), 1u);
    const MapEvent& well = read.get_events()[0];
    EXPECT_EQ(well.id, 4);
    EXPECT_EQ(well.name, "Well");
    EXPECT_EQ(well.x, 2);
    EXPECT_EQ(well.y, 1);
    EXPECT_EQ(well.pages[0].trigger, EventTrigger::PARALLEL);
    EXPECT_EQ(well.pages[0].priority, EventPriority::SAME);
    ASSERT_EQ(well.pages[0].commands.size(), 2u);
    EXPECT_EQ(well.pages[0].commands[1].text("text"), "a");
}

TEST(TmxEvents, ObjectsThatCannotBeEventsAreRefused) {
    const std::string base = tmx_writer::to_text(TmxMap::from_map(map_with_events()), IMAGES);
    // Each case replaces one piece of the written text and names part of the expected message. On
    // the map of 5 columns the last one starts at x = 64, so 80 is the first position outside, and
    // (16, 48) is the cell of event 7.
    const std::vector<std::pair<std::pair<std::string, std::string>, std::string>> cases = {
        {{"x=\"64\"", "x=\"80\""}, "The event object 2 “Event 2” lies outside the map."},
        {{"x=\"64\" y=\"0\"", "x=\"16\" y=\"48\""}, "stands on the cell of another event"},
        {{"object id=\"2\"", "object id=\"7\""}, "has no id of its own"},
        {{"type=\"autorun\"", "type=\"door\""}, "the type “door” is no trigger"},
        {{"value=\"below\"", "value=\"under\""}, "the priority “under” is not known"},
        {{"teleport map=2", "jump map=2"}, "page 1: Command line 2: “jump” is no command."},
        {{"name=\"pages\" type=\"int\" value=\"1\"", "name=\"pages\" value=\"x\""},
         "the property “pages” is “x”, not a whole number"},
    };
    for (const auto& [edit, message] : cases) {
        std::string text = base;
        // Only the first match is changed. The check that there is one keeps a case from silently
        // testing the unedited text after a change in the writer's format.
        const size_t at = text.find(edit.first);
        ASSERT_NE(at, std::string::npos) << edit.first;
        text.replace(at, edit.first.size(), edit.second);
        auto read = tmx_reader::read_text(text);
        ASSERT_TRUE(read.ok()) << read.error;
        // The edited text is still readable XML, so the refusal comes from apply_to(). It is
        // applied to a map that already has events, to show that a refused import changes nothing.
        Map map = map_with_events();
        const Map before = map;
        EXPECT_THAT(read.map->apply_to(map), HasSubstr(message)) << edit.second;
        EXPECT_EQ(map, before);
    }
}

}  // namespace
