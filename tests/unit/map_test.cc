/*
 * Checks the map record and its XML form: the defaults, the exact text written, reading it back,
 * and what loading makes of odd or broken input. Saved text is compared as a string and also
 * loaded into a fresh map, and the tile list parser is measured against a plain reference that
 * takes one piece at a time. A missing element is reported through the log, while text that is no
 * document and files that cannot be opened show up as Glib exceptions.
 */
#include <glibmm/error.h>
#include <glibmm/fileutils.h>
#include <glibmm/markup.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>

#include "core/map.h"
#include "core/map_tile_list.h"
#include "core/utils.h"
#include "core/xml_node.h"
#include "model_test_support.h"
#include "project_files_fixture.h"

namespace {

// The body goes in as raw markup without escaping, so a case can pass whole elements and must
// itself escape special characters in their text.
std::string map_file(const std::string& body) { return "<map>" + body + "</map>"; }

Map loaded(const std::string& body) {
    Map map("");
    map.load_from_text(map_file(body));
    return map;
}

TileGrid grid(int rows, int columns, std::initializer_list<int32_t> cells) {
    TileGrid g(rows, columns);
    // The list is copied row by row into a grid of zeros. It may be shorter than rows * columns
    // but must not be longer.
    std::copy(cells.begin(), cells.end(), g.cells.begin());
    return g;
}

// A record whose every field differs from the defaults.
Map unusual_map() {
    Map map("Cave & <Lake>");
    map.set_size(3, 2);
    map.set_tileset("cave.png");
    map.set_scroll_type(3);
    map.set_panorama_use(true);
    map.set_panorama_filename("sky \"blue\".png");
    // The loader keeps autoscroll only when the loop is on, and a speed only when autoscroll is
    // on, so they are switched on together; otherwise -3 would come back as 0.
    map.set_panorama_horizontal_loop(true);
    map.set_panorama_horizontal_autoscroll(true);
    map.set_panorama_horizontal_autoscroll_speed(-3);
    map.set_panorama_vertical_loop(true);
    map.set_panorama_vertical_autoscroll(true);
    map.set_panorama_vertical_autoscroll_speed(8);
    map.set_bgm_type(2);
    map.set_bgm_filename("theme.mid");
    map.set_backdrop_type(2);
    map.set_backdrop_filename("rocks.png");
    map.set_teleport_type(2);
    map.set_teleport_allow(false);
    // The allow flag stays at its default of true here: with type 1 the loader ignores the flag in
    // the file, so a false would not survive a round trip.
    map.set_escape_type(1);
    map.set_save_type(2);
    map.set_save_allow(false);
    map.set_lower_layer(grid(2, 3, {1, 2, 3, 4, 5, 162}));
    map.set_upper_layer(grid(2, 3, {0, 144, 0, INT32_MAX, 0, 7}));
    map.set_enemy_encounter_steps(40);
    map.set_save_time(12);
    return map;
}

// Reference for the tile list: cut at every space, each piece read as a record's integer.
TileGrid reference_tile_list(const std::string& text, int rows, int columns) {
    TileGrid layer(rows, columns);
    size_t start = 0;
    for (int32_t& cell : layer.cells) {
        // Two spaces in a row enclose an empty piece, which still uses up a cell: "1 2  3" gives
        // 1, 2, 0, 3.
        const size_t space = text.find(' ', start);
        const std::string piece =
            text.substr(start, space == std::string::npos ? space : space - start);
        cell = std::max(0, int_parse(piece));
        // Cells after the last piece keep their 0. Pieces beyond the last cell are not looked at,
        // because the loop runs over the cells.
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return layer;
}

}  // namespace

TEST(MapRecord, NewMapHasTheDefaults) {
    Map map("Field");
    EXPECT_EQ(map.get_name(), "Field");
    EXPECT_EQ(map.get_width(), 20);
    EXPECT_EQ(map.get_height(), 15);
    EXPECT_EQ(map.get_lower_layer(), TileGrid(15, 20));
    EXPECT_EQ(map.get_upper_layer(), TileGrid(15, 20));
    EXPECT_TRUE(map.get_teleport_allow());
    EXPECT_TRUE(map.get_escape_allow());
    EXPECT_TRUE(map.get_save_allow());
    EXPECT_FALSE(map.get_panorama_use());
    EXPECT_EQ(map.get_enemy_encounter_steps(), 25);
    EXPECT_EQ(map.get_save_time(), 0);
    // The event layer has no tile grid, hence the null. For the upper layer the address is
    // compared, so layer must hand out the map's own grid and not a copy.
    EXPECT_EQ(map.layer(LAYER_TYPE_EVENT), nullptr);
    EXPECT_EQ(map.layer(LAYER_TYPE_UPPER), &map.get_upper_layer());
}

TEST(MapFile, TextFollowsTheWriterRulesExactly) {
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<map>\n"
        "\t<name>Cave &amp; &lt;Lake&gt;</name>\n"
        "\t<width>3</width>\n"
        "\t<height>2</height>\n"
        "\t<tileset>cave.png</tileset>\n"
        "\t<scroll_type>3</scroll_type>\n"
        "\t<panorama>\n"
        "\t\t<filename>sky &quot;blue&quot;.png</filename>\n"
        "\t\t<horizontal_loop>true</horizontal_loop>\n"
        "\t\t<horizontal_autoscroll>true</horizontal_autoscroll>\n"
        "\t\t<horizontal_autoscroll_speed>-3</horizontal_autoscroll_speed>\n"
        "\t\t<vertical_loop>true</vertical_loop>\n"
        "\t\t<vertical_autoscroll>true</vertical_autoscroll>\n"
        "\t\t<vertical_autoscroll_speed>8</vertical_autoscroll_speed>\n"
        "\t</panorama>\n"
        "\t<bgm>\n"
        "\t\t<type>2</type>\n"
        "\t\t<filename>theme.mid</filename>\n"
        "\t</bgm>\n"
        "\t<backdrop>\n"
        "\t\t<type>2</type>\n"
        "\t\t<filename>rocks.png</filename>\n"
        "\t</backdrop>\n"
        "\t<teleport>\n"
        "\t\t<type>2</type>\n"
        "\t\t<allow>false</allow>\n"
        "\t</teleport>\n"
        "\t<escape>\n"
        "\t\t<type>1</type>\n"
        "\t\t<allow>true</allow>\n"
        "\t</escape>\n"
        "\t<save>\n"
        "\t\t<type>2</type>\n"
        "\t\t<allow>false</allow>\n"
        "\t</save>\n"
        "\t<layers>\n"
        "\t\t<lower>1 2 3 4 5 162</lower>\n"
        "\t\t<upper>0 144 0 2147483647 0 7</upper>\n"
        "\t</layers>\n"
        "\t<enemy_encounter_steps>40</enemy_encounter_steps>\n"
        "\t<save_time>12</save_time>\n"
        "</map>\n";
    // The comparison covers tabs and the final newline too. The tile lists have no space at the
    // end, unlike the rows of dump_text, and panorama use has no element of its own: the loader
    // derives it from a file name that is not empty.
    EXPECT_EQ(unusual_map().save_to_text(), expected);
}

TEST(MapFile, EmptyStringsAreWrittenAsEmptyElements) {
    const std::string text = Map("").save_to_text();
    EXPECT_NE(text.find("\t<name />\n"), std::string::npos);
    EXPECT_NE(text.find("\t<tileset />\n"), std::string::npos);
    // The next element is part of the search because bgm and backdrop have a filename too; only
    // the panorama's is followed by horizontal_loop.
    EXPECT_NE(text.find("\t\t<filename />\n\t\t<horizontal_loop>"), std::string::npos);
}

TEST(MapFile, ReadsBackToAnIdenticalRecordAndText) {
    // The second map has a name because an empty one would come back as "Untitled" and the records
    // would differ.
    for (const Map& original : {unusual_map(), Map("Plain")}) {
        const std::string text = original.save_to_text();
        Map copy("");
        copy.load_from_text(text);
        EXPECT_EQ(copy, original) << text;
        EXPECT_EQ(copy.save_to_text(), text);
    }
}

TEST(MapFile, LargeRandomMapRoundTrips) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> tile(0, INT32_MAX);
    std::uniform_int_distribution<int32_t> small(0, 162);
    Map original("Big");
    original.set_size(499, 333);
    TileGrid lower(333, 499), upper(333, 499);
    // Shifting right by 0 to 30 bits spreads the numbers over lengths from one digit to ten;
    // unshifted, most would have nine or ten. They stay at 0 or above, since loading turns
    // negative tiles into 0.
    for (auto& cell : lower.cells) cell = tile(random) >> (random() % 31);
    for (auto& cell : upper.cells) cell = small(random);
    original.set_lower_layer(lower);
    original.set_upper_layer(upper);
    const std::string text = original.save_to_text();
    Map copy("");
    copy.load_from_text(text);
    EXPECT_EQ(copy.get_lower_layer(), lower);
    EXPECT_EQ(copy.get_upper_layer(), upper);
    EXPECT_EQ(copy.save_to_text(), text);
}

TEST(MapFile, TopRowOfTwentyTilesIsOneLineOfThreeHundredNumbers) {
    Map map("Row");
    TileGrid lower(15, 20);
    for (int x = 0; x < 20; ++x) lower.at(x, 0) = x + 1;
    map.set_lower_layer(lower);
    std::string list = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20";
    for (int i = 0; i < 280; ++i) list += " 0";
    const std::string text = map.save_to_text();
    EXPECT_NE(text.find("\n\t\t<lower>" + list + "</lower>\n"), std::string::npos);
    Map copy("");
    copy.load_from_text(text);
    EXPECT_EQ(copy.get_lower_layer(), lower);
}

TEST(MapFile, SizeIsKeptOnlyWithinTheRangeAMapCanHave) {
    struct Case {
        const char* size_elements;
        int width, height;
    };
    // Width and height stand or fall together: both must lie within 2 to 499, or the map takes 20
    // by 15. So 20 by 500 loses its height only to the default, and a height of 40 without a width
    // is dropped.
    const Case cases[] = {
        {"<width>2</width><height>2</height>", 2, 2},
        {"<width>499</width><height>3</height>", 499, 3},
        {"<width>25</width><height>10</height>", 25, 10},
        {"<width>1</width><height>15</height>", 20, 15},
        {"<width>20</width><height>500</height>", 20, 15},
        {"<width>-4</width><height>-4</height>", 20, 15},
        {"<width>99999999999</width><height>99999999999</height>", 20, 15},
        {"<height>40</height>", 20, 15},
        {"", 20, 15},
    };
    for (const Case& c : cases) {
        const Map map = loaded(std::string(c.size_elements) +
                               "<layers><lower>1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "
                               "21 22 23</lower></layers>");
        EXPECT_EQ(map.get_width(), c.width) << c.size_elements;
        EXPECT_EQ(map.get_height(), c.height) << c.size_elements;
        for (const TileGrid* layer : {&map.get_lower_layer(), &map.get_upper_layer()}) {
            EXPECT_EQ(layer->columns, c.width) << c.size_elements;
            EXPECT_EQ(layer->rows, c.height) << c.size_elements;
            EXPECT_EQ(layer->size(), static_cast<size_t>(c.width * c.height));
        }
        // Piece i lands in row i / width, column i % width of the size the record took.
        const TileGrid& lower = map.get_lower_layer();
        // Looks at 30 cells or as many as the map has: a 2 by 2 map takes 4 of the 23 numbers. At
        // width 20, i = 22 is column 2 of row 1 and holds 23; from i = 23 on the cells are 0.
        for (int i = 0; i < std::min(30, c.width * c.height); ++i) {
            EXPECT_EQ(lower.at(i % c.width, i / c.width), i < 23 ? i + 1 : 0) << c.size_elements;
        }
    }
}

TEST(MapFile, TileListIsCutAtEverySpace) {
    struct Case {
        const char* list;
        TileGrid expected;
    };
    // A number is read up to the first character that does not fit, so 12x gives 12 and x9 gives
    // 0. A leading space makes an empty first piece, which pushes 5 6 7 one cell on; a leading
    // carriage return does not, as it is no separator. Numbers too large become INT32_MAX,
    // negative ones 0.
    const Case cases[] = {
        {"1 2  3", grid(2, 2, {1, 2, 0, 3})},
        {"1 2 3", grid(2, 2, {1, 2, 3, 0})},
        {"1 2 3 4 5", grid(2, 2, {1, 2, 3, 4})},
        {"-4 +7 12x x9", grid(2, 2, {0, 7, 12, 0})},
        {" 5 6 7", grid(2, 2, {0, 5, 6, 7})},
        {"\r5 007 99999999999 2147483647", grid(2, 2, {5, 7, INT32_MAX, INT32_MAX})},
        {"-99999999999 123456789 12345678 1 ", grid(2, 2, {0, 123456789, 12345678, 1})},
        {"", grid(2, 2, {0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_tile_list_parse(c.list, 2, 2), c.expected) << '"' << c.list << '"';
        const Map map = loaded(std::string("<width>2</width><height>2</height><layers><upper>") +
                               c.list + "</upper></layers>");
        EXPECT_EQ(map.get_upper_layer(), c.expected) << '"' << c.list << '"';
    }
}

TEST(MapFile, TileListOfAnyPiecesReadsLikeEachPieceAlone) {
    // The order matters: rounds without odd pieces draw from the first five, which are plain
    // numbers, so a new odd piece belongs after them.
    const char* const pieces[] = {"0",  "7",  "42", "162", "12345678", "",           "123456789",
                                  "-4", "+3", "x",  "9a",  "\t8",      "4294967296", "000000001"};
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 120);
        // Mostly plain numbers, sometimes one odd piece, so both ways of reading are exercised.
        const bool odd = round % 3 == 0;
        for (int i = 0; i < count; ++i) {
            if (i) text += ' ';
            text += pieces[random() % (odd ? std::size(pieces) : 5)];
        }
        const int rows = 1 + static_cast<int>(random() % 12), columns = 10;
        ASSERT_EQ(map_tile_list_parse(text, rows, columns),
                  reference_tile_list(text, rows, columns))
            << '"' << text << '"';
    }
}

TEST(MapFile, TileListLengthIsThatOfTheListWritten) {
    // Every count of digits, both signs, the extremes, and layers of one cell and of none.
    const std::vector<int32_t> values = {0,        9,         10,         99,          100,
                                         999,      1000,      9999,       10000,       99999,
                                         100000,   999999,    1000000,    9999999,     10000000,
                                         99999999, 100000000, 999999999,  1000000000,  INT32_MAX,
                                         -1,       -10,       -999999999, -1000000000, INT32_MIN};
    // The 25 values fill the 5 by 5 grid exactly. A value added to the list needs a larger grid,
    // or the copy below would run past its end.
    TileGrid all(5, 5);
    std::copy(values.begin(), values.end(), all.cells.begin());
    // Runs of tile numbers as maps have them, now and then one of the others, in both halves
    // of a group of four cells, and a few cells after the last group.
    TileGrid usual(7, 499);
    // 97 leaves 1 when divided by 4, so the special values move through the four places of a
    // group, and their 37 uses cover the whole list. The 7 * 499 = 3493 cells make 873 groups and
    // one cell over. The other cells simply hold their index, which stays below 10007.
    for (size_t i = 0; i < usual.cells.size(); ++i)
        usual.cells[i] = i % 97 == 0 ? values[i % values.size()] : static_cast<int32_t>(i % 10007);
    // The first grid has no cells, so neither function may count on a first number. INT32_MIN is
    // the longest single number, 11 characters with its sign.
    for (const TileGrid& layer : {TileGrid(), grid(1, 1, {7}), grid(1, 1, {INT32_MIN}),
                                  grid(1, 3, {5, 55, 555}), all, usual}) {
        std::string text;
        map_tile_list_format(layer, text);
        EXPECT_EQ(map_tile_list_length(layer), text.size()) << text;
    }
}

TEST(MapFile, LoadingFollowsTheConditionsOfEachGroup) {
    const Map fresh("");
    struct Case {
        const char* body;
        std::function<void(const Map&)> check;
    };
    const Case cases[] = {
        {"<name></name>", [](const Map& m) { EXPECT_EQ(m.get_name(), "Untitled"); }},
        {"", [](const Map& m) { EXPECT_EQ(m.get_name(), "Untitled"); }},
        {"<name>A</name><name>B</name><width>30</width><height>20</height><width>3</width>",
         [](const Map& m) {
             // When an element comes twice the later one wins, so the name is B and the width 3
             // replaces 30.
             EXPECT_EQ(m.get_name(), "B");
             EXPECT_EQ(m.get_width(), 3);
         }},
        {"<panorama><filename></filename><horizontal_loop>true</horizontal_loop></panorama>",
         [](const Map& m) {
             // An empty file name switches the whole panorama group off, so the loop stays false
             // although the file says true.
             EXPECT_FALSE(m.get_panorama_use());
             EXPECT_FALSE(m.get_panorama_horizontal_loop());
         }},
        {"<panorama><filename>p.png</filename><horizontal_loop>true</horizontal_loop>"
         "<horizontal_autoscroll>true</horizontal_autoscroll>"
         "<horizontal_autoscroll_speed>-3</horizontal_autoscroll_speed></panorama>",
         [](const Map& m) {
             EXPECT_TRUE(m.get_panorama_use());
             EXPECT_EQ(m.get_panorama_filename(), "p.png");
             EXPECT_EQ(m.get_panorama_horizontal_autoscroll_speed(), -3);
         }},
        {"<panorama><filename>p.png</filename><vertical_loop>true</vertical_loop>"
         "<vertical_autoscroll>false</vertical_autoscroll>"
         "<vertical_autoscroll_speed>5</vertical_autoscroll_speed></panorama>",
         [](const Map& m) {
             EXPECT_TRUE(m.get_panorama_vertical_loop());
             EXPECT_EQ(m.get_panorama_vertical_autoscroll_speed(), 0);
         }},
        {"<panorama><filename>p.png</filename><horizontal_loop>false</horizontal_loop>"
         "<horizontal_autoscroll>true</horizontal_autoscroll>"
         "<horizontal_autoscroll_speed>5</horizontal_autoscroll_speed></panorama>",
         [](const Map& m) {
             // The loop is off, so the autoscroll after it is ignored, and with it the speed of 5.
             EXPECT_FALSE(m.get_panorama_horizontal_autoscroll());
             EXPECT_EQ(m.get_panorama_horizontal_autoscroll_speed(), 0);
         }},
        {"<teleport><type>2</type></teleport><escape><type>1</type><allow>false</allow></escape>",
         [](const Map& m) {
             // Type 2 without an allow element means not allowed, while type 1 ignores the element
             // and stays allowed.
             EXPECT_FALSE(m.get_teleport_allow());
             EXPECT_EQ(m.get_escape_type(), 1);
             EXPECT_TRUE(m.get_escape_allow());
         }},
        {"<save><type>2</type><allow>TRUE</allow></save><teleport><type>2</type><allow>1</allow>"
         "</teleport>",
         [](const Map& m) {
             // The lower-case word true is what counts as yes; TRUE and 1 are read as false.
             EXPECT_FALSE(m.get_save_allow());
             EXPECT_FALSE(m.get_teleport_allow());
         }},
        {"<bgm><type>0</type><filename>a.mid</filename></bgm>"
         "<backdrop><type>2</type><filename>b.png</filename></backdrop>",
         [](const Map& m) {
             EXPECT_EQ(m.get_bgm_filename(), "");
             EXPECT_EQ(m.get_backdrop_filename(), "b.png");
         }},
        {"<scroll_type>-2</scroll_type><bgm><type>-1</type></bgm><save_time>-5</save_time>"
         "<enemy_encounter_steps>-1</enemy_encounter_steps>",
         [](const Map& m) {
             // Negative numbers in these fields are raised to 0, unlike the autoscroll speed,
             // which keeps its sign.
             EXPECT_EQ(m.get_scroll_type(), 0);
             EXPECT_EQ(m.get_bgm_type(), 0);
             EXPECT_EQ(m.get_save_time(), 0);
             EXPECT_EQ(m.get_enemy_encounter_steps(), 0);
         }},
        {"<tileset></tileset><unknown>9</unknown><layers><lower>5</lower><side>1</side></layers>",
         [](const Map& m) {
             EXPECT_EQ(m.get_tileset(), "");
             // The unknown elements, one in the map and one among the layers, are skipped without
             // disturbing the lower layer between them.
             EXPECT_EQ(m.get_lower_layer().at(0, 0), 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        c.check(loaded(c.body));
    }
}

TEST(MapFile, NoElementIsReportedAndChangesNothing) {
    Map map = unusual_map();
    const Map before = map;
    CapturedLog log;
    map.load_data(nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"model_map:275: broken map!"});
    EXPECT_EQ(map, before);
}

TEST(MapFile, DocumentWithoutAnElementIsReportedAndChangesNothing) {
    Map map = unusual_map();
    CapturedLog log;
    // A comment alone parses without error but leaves no element, so the answer is false and not
    // an exception. The empty map element below is already enough for true.
    EXPECT_FALSE(map.load_from_text("<?xml version=\"1.0\" ?><!-- nothing -->"));
    EXPECT_TRUE(log.contains("model_map:275: broken map!"));
    EXPECT_EQ(map, unusual_map());
    EXPECT_TRUE(map.load_from_text("<map />"));
}

TEST(MapFile, TextThatIsNoDocumentThrowsAndChangesNothing) {
    // In the first two texts the name is complete before the error shows, so the loader must not
    // store anything until the text has parsed to its end. Empty and blank text throw as well.
    for (const char* text : {"<map><name>x</name>", "<map><name>x</nome></map>", "", "  "}) {
        Map map = unusual_map();
        EXPECT_THROW(map.load_from_text(text), Glib::MarkupError) << text;
        EXPECT_EQ(map, unusual_map()) << text;
    }
}

TEST(MapFile, PathFormsWriteAndReadTheFile) {
    ProjectDirFixture dir;
    const std::string path = dir.file("map7.xml");
    unusual_map().save_to_file(path);
    EXPECT_EQ(Glib::file_get_contents(path), unusual_map().save_to_text());
    Map map("");
    map.load_from_file(path);
    EXPECT_EQ(map, unusual_map());
    EXPECT_THROW(map.load_from_file(dir.file("missing.xml")), Glib::FileError);
    // Saving does not create missing directories. Both path forms report such trouble by throwing,
    // not through a return value.
    EXPECT_THROW(map.save_to_file(dir.file("no/such/dir/map.xml")), Glib::FileError);
}
