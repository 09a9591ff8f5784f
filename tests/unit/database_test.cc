/*
 * Takes a Database through its XML form and back, and checks the rules its values are held to.
 * Most tests pass a short text to read(), which parses it, loads it and collects the problems
 * found, then look at the actors or at the text written again. Loading is lenient: bad values are
 * mended or left out and named in the problem list, while the rest is kept. The last two tests
 * work on ParameterCurve alone, whose values run over levels 1 to 99 and stay between 1 and 999.
 */
#include "core/database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/parameter_curve.h"
#include "core/utils.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

std::string text_of(const Database& database) { return XmlWriter::to_text(*database.to_node()); }

// The database a text gives, with the problems reading it found.
Database read(const std::string& text, std::vector<std::string>* problems = nullptr) {
    // A parse error is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value. Loading then goes on, which works even without a root, since load() takes
    // null as an empty file.
    XmlReadResult result = XmlReader::read_text(text);
    EXPECT_TRUE(result.ok()) << text;
    Database database;
    database.load(result.root.get(), problems);
    return database;
}

// Wraps the fields in an otherwise bare actor 1, so whatever the text leaves out gets its default
// and causes no problem entry.
std::string one_actor(const std::string& fields) {
    return "<database><actors><actor id=\"1\">" + fields + "</actor></actors></database>";
}

TEST(DatabaseTest, ANewDatabaseHasOneActorWithTheDefaults) {
    const Database database;
    ASSERT_EQ(database.actor_count(), 1);
    const Actor& actor = database.actor(1);
    EXPECT_EQ(actor.name, "");
    EXPECT_EQ(actor.initial_level, 1);
    EXPECT_EQ(actor.maximum_level, 99);
    EXPECT_TRUE(actor.critical_hits);
    EXPECT_EQ(actor.critical_chance, 30);
    EXPECT_EQ(actor.face_file, "");
    // Defaults do not count as data, although the curves hold values; the count of actors lost by
    // lowering relies on this.
    EXPECT_FALSE(actor.has_data());
    // Every curve starts low and rises.
    for (const ParameterCurve& curve : actor.curves) EXPECT_LT(curve.value(1), curve.value(99));
    // A file without elements, or an element without actors, is the same.
    Database empty;
    // Both pointers may be null: no root gives the defaults, and no list means that problems are
    // not collected.
    empty.load(nullptr, nullptr);
    EXPECT_EQ(empty, database);
    EXPECT_EQ(read("<database/>"), database);
}

TEST(DatabaseTest, TheFileHoldsEveryFieldInIdOrder) {
    Database database;
    database.set_actor_count(2);
    // A reference, so the lines below edit the database itself. The count has to be raised first,
    // because a new database has only actor 1.
    Actor& hero = database.actor(2);
    hero.name = "Aldo & Co";
    hero.title = "Knight";
    hero.initial_level = 3;
    hero.maximum_level = 40;
    hero.dual_weapon = true;
    hero.strong_defense = true;
    hero.critical_hits = false;
    hero.critical_chance = 7;
    hero.face_file = "graphics/faces/heroes.png";
    hero.face_index = 15;
    hero.charset_file = "graphics/charsets/heroes.png";
    hero.charset_index = 7;
    hero.curves[Actor::MAX_SPEED].fill(10, 200, ParameterCurve::Shape::STRAIGHT);
    const std::string text = text_of(database);
    EXPECT_THAT(text, testing::StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                          "<database>\n\t<actors>\n\t\t<actor id=\"1\">\n"
                                          "\t\t\t<name />\n\t\t\t<title />\n"
                                          "\t\t\t<initial_level>1</initial_level>\n"
                                          "\t\t\t<maximum_level>99</maximum_level>\n"));
    // The ampersand in the name must be written as an entity, or the text could not be parsed
    // again.
    EXPECT_THAT(text, HasSubstr("\t\t<actor id=\"2\">\n\t\t\t<name>Aldo &amp; Co</name>\n"
                                "\t\t\t<title>Knight</title>\n"
                                "\t\t\t<initial_level>3</initial_level>\n"
                                "\t\t\t<maximum_level>40</maximum_level>\n"
                                "\t\t\t<dual_weapon>true</dual_weapon>\n"
                                "\t\t\t<fixed_equipment>false</fixed_equipment>\n"
                                "\t\t\t<ai_control>false</ai_control>\n"
                                "\t\t\t<strong_defense>true</strong_defense>\n"
                                "\t\t\t<critical_hits>false</critical_hits>\n"
                                "\t\t\t<critical_chance>7</critical_chance>\n"
                                "\t\t\t<face>\n"
                                "\t\t\t\t<filename>graphics/faces/heroes.png</filename>\n"
                                "\t\t\t\t<index>15</index>\n\t\t\t</face>\n"
                                "\t\t\t<map_graphic>\n"
                                "\t\t\t\t<filename>graphics/charsets/heroes.png</filename>\n"
                                "\t\t\t\t<index>7</index>\n\t\t\t</map_graphic>\n"
                                "\t\t\t<curves>\n\t\t\t\t<max_hp>50 "));
    // From 10 to 200 in 98 steps is about 1.94 a level, rounded to whole numbers: 11.94 gives 12,
    // 13.88 gives 14, 15.82 gives 16, and level 98 gives 198.
    EXPECT_THAT(text, HasSubstr("<max_speed>10 12 14 16 "));
    EXPECT_THAT(text, HasSubstr(" 198 200</max_speed>\n\t\t\t</curves>\n\t\t</actor>\n"
                                "\t</actors>\n</database>\n"));
    std::vector<std::string> problems;
    // Reading the text back must give an equal database without complaints, and writing that one
    // must give the same text, so saving an unchanged file does not alter it.
    EXPECT_EQ(read(text, &problems), database);
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(text_of(read(text)), text);
}

TEST(DatabaseTest, UnknownElementsAreWrittenBackAsTheyWereRead) {
    const std::string text =
        "<database><items><item id=\"1\"><name>Potion</name></item></items>"
        "<actors><actor id=\"1\"><name>Mia</name><class_id kind=\"x\">4</class_id></actor></actors>"
        "<skills/></database>";
    const Database database = read(text);
    const std::string written = text_of(database);
    // An unknown field inside an actor stays with that actor, behind the known fields.
    EXPECT_THAT(written, HasSubstr("\t\t\t<class_id kind=\"x\">4</class_id>\n\t\t</actor>"));
    // Actors are written first and the unknown elements follow in the order they were read, so the
    // items move behind the actors although they came first in the input.
    EXPECT_THAT(written, HasSubstr("</actors>\n\t<items>\n\t\t<item id=\"1\">\n"
                                   "\t\t\t<name>Potion</name>\n\t\t</item>\n\t</items>\n"
                                   "\t<skills />\n</database>"));
    // The order has settled after one write; further rounds change nothing.
    EXPECT_EQ(text_of(read(written)), written);
    // Copies share what they kept, and compare by it.
    Database copy = database;
    EXPECT_EQ(copy, database);
    // A difference in nothing but a kept element makes two databases unequal, so such a change
    // cannot pass for no change.
    EXPECT_NE(read(string_replace(text, "4</class_id>", "5</class_id>")), database);
}

TEST(DatabaseTest, BadValuesAreClampedAndNamed) {
    struct Case {
        std::string fields;
        // A pointer to member lets one loop check a different field for each row.
        int Actor::*field;
        int expected;
        std::string problem;
    };
    // Text that is no number counts as 0, so "x" is reported as 0 and raised to 1. In the last row
    // both levels are valid alone; the initial level is lowered to the maximum, 30 to 20, not the
    // other way round.
    const Case cases[] = {
        {"<initial_level>0</initial_level>", &Actor::initial_level, 1, "initial level 0"},
        {"<maximum_level>120</maximum_level>", &Actor::maximum_level, 99, "maximum level 120"},
        {"<maximum_level>x</maximum_level>", &Actor::maximum_level, 1, "maximum level 0"},
        {"<critical_chance>500</critical_chance>", &Actor::critical_chance, 100,
         "critical chance 500"},
        {"<critical_chance>-3</critical_chance>", &Actor::critical_chance, 1, "critical chance -3"},
        {"<face><index>16</index></face>", &Actor::face_index, 15, "face index 16"},
        {"<map_graphic><index>-1</index></map_graphic>", &Actor::charset_index, 0,
         "map graphic index -1"},
        {"<initial_level>30</initial_level><maximum_level>20</maximum_level>",
         &Actor::initial_level, 20, "initial level 30 lies above the maximum level 20"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const Database database = read(one_actor(c.fields), &problems);
        EXPECT_EQ(database.actor(1).*c.field, c.expected) << c.fields;
        // Mending one value must not set off a second complaint. This is an ASSERT because
        // problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.fields;
        EXPECT_THAT(problems[0], testing::StartsWith("Actor 1: the " + c.problem)) << c.fields;
    }
}

TEST(DatabaseTest, CurvesOutOfRangeOrShortAreMended) {
    std::vector<std::string> problems;
    const Database database =
        read(one_actor("<curves><max_mp>0 5 2000</max_mp><max_hp>7</max_hp></curves>"), &problems);
    // Of the three values, 0 is raised to 1, 5 is kept and 2000 is lowered to 999; levels 4 to 99
    // then repeat the mended 999.
    const ParameterCurve& mp = database.actor(1).curves[Actor::MAX_MP];
    EXPECT_EQ(mp.value(1), 1);
    EXPECT_EQ(mp.value(2), 5);
    EXPECT_EQ(mp.value(3), 999);
    EXPECT_EQ(mp.value(99), 999);  // the last value read repeats
    EXPECT_EQ(database.actor(1).curves[Actor::MAX_HP].value(50), 7);
    // One entry per curve, even for max_mp, which is both too short and out of range. They come in
    // the order of the text, where max_mp stands before max_hp.
    EXPECT_THAT(problems, ElementsAre(HasSubstr("Actor 1: the curve max_mp needs 99 values"),
                                      HasSubstr("Actor 1: the curve max_hp")));
}

TEST(DatabaseTest, ActorsAreTakenByIdAndBadIdsLeftOut) {
    std::vector<std::string> problems;
    const Database database = read(
        "<database><actors><actor id=\"3\"><name>C</name></actor><actor><name>none</name></actor>"
        "<actor id=\"1\"><name>A</name></actor><actor id=\"3\"><name>again</name></actor>"
        "<actor id=\"5001\"/></actors></database>",
        &problems);
    // The highest accepted id sets the count, whatever the order in the file. Id 5001 is refused
    // and so does not stretch the list.
    ASSERT_EQ(database.actor_count(), 3);
    EXPECT_EQ(database.actor(1).name, "A");
    EXPECT_FALSE(database.actor(2).has_data());  // the gap gets the defaults
    // Of two actors with the same id the first one read wins.
    EXPECT_EQ(database.actor(3).name, "C");
    EXPECT_THAT(problems, ElementsAre(HasSubstr("id “”"), HasSubstr("Actor 3 is in the file twice"),
                                      HasSubstr("id “5001”")));
}

TEST(DatabaseTest, TheCountKeepsTheFirstActorsAndCountsWhatLoweringLoses) {
    Database database;
    database.set_actor_count(6);
    database.actor(2).name = "B";
    database.actor(5).title = "E";
    // Counts the actors with an id above the argument that hold data: 2 and 5 for 1, only 5 for 2,
    // and none for 5.
    EXPECT_EQ(database.actors_with_data_after(1), 2);
    EXPECT_EQ(database.actors_with_data_after(2), 1);
    EXPECT_EQ(database.actors_with_data_after(5), 0);
    database.set_actor_count(2);
    EXPECT_EQ(database.actor(2).name, "B");
    // Raising the count after lowering it adds fresh actors; those cut off do not come back.
    database.set_actor_count(4);
    EXPECT_FALSE(database.actor(4).has_data());
    // Counts out of range are moved to the nearest bound: at least one actor remains, and 100000
    // stops at MAX_ACTORS.
    database.set_actor_count(0);
    EXPECT_EQ(database.actor_count(), 1);
    database.set_actor_count(100000);
    EXPECT_EQ(database.actor_count(), Database::MAX_ACTORS);
}

TEST(ParameterCurveTest, PresetsKeepTheirEndsAndRise) {
    using Preset = ParameterCurve::Preset;
    // The order matters: the loop compares each preset's last value with that of the preset before
    // it.
    const Preset presets[] = {Preset::GREAT, Preset::GOOD, Preset::NORMAL, Preset::LOW};
    for (int first : {1, 15, 50, 120, 999}) {
        // Lies above the highest possible value, 999, so the first preset passes the comparison.
        int previous_last = 1000;
        for (Preset preset : presets) {
            ParameterCurve curve;
            curve.set_value(1, first);
            // With a first value of 15, a 3 left at level 40 would break the rise checked below.
            curve.set_value(40, 3);  // the rest is replaced
            curve.apply_preset(preset);
            EXPECT_EQ(curve.value(1), first);
            EXPECT_EQ(curve.value(99), ParameterCurve::preset_last_value(preset, first));
            for (int level = 2; level <= 99; ++level)
                ASSERT_GE(curve.value(level), curve.value(level - 1)) << first << " " << level;
            // Great rises fastest, Low slowest.
            EXPECT_LE(curve.value(99), previous_last);
            previous_last = curve.value(99);
        }
    }
    // Great takes 15 to ten times its value and Low to four times. A start of 500 would go past
    // the range, so its end is held at 999. Such capped ends can be equal between presets, which
    // is why the comparison above allows equality.
    EXPECT_EQ(ParameterCurve::preset_last_value(Preset::GREAT, 15), 150);
    EXPECT_EQ(ParameterCurve::preset_last_value(Preset::LOW, 15), 60);
    EXPECT_EQ(ParameterCurve::preset_last_value(Preset::GREAT, 500), 999);
}

TEST(ParameterCurveTest, FillFollowsItsShapeBetweenExactEnds) {
    using Shape = ParameterCurve::Shape;
    struct Case {
        Shape shape;
        int middle;  // the value at level 50 from 1 to 99 … from 100 to 900
    };
    // Level 50 is exactly halfway, 49 of 98 steps. Of the climb of 800, a straight curve has made
    // half there (100 + 400 = 500), an even one three eighths, a late one a quarter and an early
    // one three quarters. The tolerance of 5 leaves room for rounding.
    for (const Case& c : {Case{Shape::STRAIGHT, 500}, Case{Shape::EVEN, 400},
                          Case{Shape::LATE, 300}, Case{Shape::EARLY, 700}}) {
        ParameterCurve curve;
        curve.fill(100, 900, c.shape);
        EXPECT_EQ(curve.value(1), 100);
        EXPECT_EQ(curve.value(99), 900);
        EXPECT_NEAR(curve.value(50), c.middle, 5);
    }
    // Falling curves and values out of range.
    ParameterCurve curve;
    // Both ends are clamped, 5000 to 999 and -4 to 1, and a start above the end gives a falling
    // curve.
    curve.fill(5000, -4, Shape::STRAIGHT);
    EXPECT_EQ(curve.value(1), 999);
    EXPECT_EQ(curve.value(99), 1);
    curve.set_value(10, 0);
    EXPECT_EQ(curve.value(10), 1);
    // The 5 is dropped without an error, and asking for level 100 is allowed too: it gives 1,
    // which here is also the value at level 99.
    curve.set_value(100, 5);  // no such level
    EXPECT_EQ(curve.value(100), 1);
}

}  // namespace
