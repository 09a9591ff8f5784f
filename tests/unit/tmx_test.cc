// The TMX writer's exact text, and the reader on hand-written TMX files in every layer encoding
// and on files it must refuse.
#include <giomm/zlibcompressor.h>
#include <glibmm/base64.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "core/autotile.h"
#include "core/map.h"
#include "core/tmx_map.h"
#include "core/tmx_reader.h"
#include "core/tmx_writer.h"

namespace {

// A 3 x 2 map: lower ids 1, 2, 162 / 0, 19, 7; upper ids 0, 1, 0 / 144, 0, 0.
Map small_map() {
    // The ampersand in the name and the line break in the music file name must come out as &amp;
    // and &#10; in the written text.
    Map map("Inn & Cellar");
    map.set_size(3, 2);
    map.set_tileset("village.png");
    map.set_bgm_type(2);
    map.set_bgm_filename("town\nnight.ogg");
    map.set_panorama_horizontal_autoscroll_speed(-3);
    // TileGrid takes rows before columns, the reverse of set_size(), which takes the width first.
    // The cells are listed row by row.
    TileGrid lower(2, 3);
    lower.cells = {1, 2, 162, 0, 19, 7};
    TileGrid upper(2, 3);
    upper.cells = {0, 1, 0, 144, 0, 0};
    map.set_lower_layer(lower);
    map.set_upper_layer(upper);
    return map;
}

const tmx_writer::SheetImages IMAGES{"inn-lower.png", "inn-upper.png", "inn-terrain.png",
                                     "village.png"};

// Global ids run on from sheet to sheet: 162 lower tiles from 1, 144 upper tiles from 163, then
// the terrain sheet from 307 with 15 rows of 47 looks. Lower id 1 is written as 341, row 0 and
// look 34; id 2 as 355, row 1 and look 1; id 7 as 458, row 3 and look 10. Ids 162 and 19 are plain
// tiles and keep their numbers. Upper ids move up by 162, so 144 becomes 306, and 0 stays 0 for an
// empty cell.
TEST(TmxWriter, WritesTheSmallMapExactly) {
    const std::string expected = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="3" nextobjectid="1">
 <properties>
  <property name="name" value="Inn &amp; Cellar"/>
  <property name="tileset" value="village.png"/>
  <property name="scroll_type" type="int" value="0"/>
  <property name="panorama_filename" value=""/>
  <property name="panorama_horizontal_loop" type="bool" value="false"/>
  <property name="panorama_horizontal_autoscroll" type="bool" value="false"/>
  <property name="panorama_horizontal_autoscroll_speed" type="int" value="-3"/>
  <property name="panorama_vertical_loop" type="bool" value="false"/>
  <property name="panorama_vertical_autoscroll" type="bool" value="false"/>
  <property name="panorama_vertical_autoscroll_speed" type="int" value="0"/>
  <property name="bgm_type" type="int" value="2"/>
  <property name="bgm_filename" value="town&#10;night.ogg"/>
  <property name="backdrop_type" type="int" value="0"/>
  <property name="backdrop_filename" value=""/>
  <property name="teleport_type" type="int" value="0"/>
  <property name="teleport_allow" type="bool" value="true"/>
  <property name="escape_type" type="int" value="0"/>
  <property name="escape_allow" type="bool" value="true"/>
  <property name="save_type" type="int" value="0"/>
  <property name="save_allow" type="bool" value="true"/>
  <property name="enemy_encounter_steps" type="int" value="25"/>
  <property name="save_time" type="int" value="0"/>
 </properties>
 <tileset firstgid="1" name="village.png lower" tilewidth="16" tileheight="16" tilecount="162" columns="6">
  <image source="inn-lower.png" width="96" height="432"/>
 </tileset>
 <tileset firstgid="163" name="village.png upper" tilewidth="16" tileheight="16" tilecount="144" columns="6">
  <image source="inn-upper.png" width="96" height="384"/>
 </tileset>
 <tileset firstgid="307" name="village.png terrain" tilewidth="16" tileheight="16" tilecount="705" columns="47">
  <image source="inn-terrain.png" width="752" height="240"/>
 </tileset>
 <layer id="1" name="lower" width="3" height="2">
  <data encoding="csv">
341,355,162,
0,19,458
</data>
 </layer>
 <layer id="2" name="upper" width="3" height="2">
  <data encoding="csv">
0,163,0,
306,0,0
</data>
 </layer>
</map>
)";
    EXPECT_EQ(tmx_writer::to_text(TmxMap::from_map(small_map()), IMAGES), expected);
}

// Comparing the saved text of both maps covers the properties as well as the tiles. The imported
// map starts from defaults, so a value that the writer or the reader drops shows up as a
// difference wherever small_map() departs from them.
TEST(TmxWriter, ReadingWhatItWroteGivesTheSameMapFile) {
    const Map original = small_map();
    auto read = tmx_reader::read_text(tmx_writer::to_text(TmxMap::from_map(original), IMAGES));
    ASSERT_TRUE(read.ok()) << read.error;
    Map imported;
    ASSERT_EQ(read.map->apply_to(imported), "");
    EXPECT_EQ(imported.save_to_text(), original.save_to_text());
}

// A lower-case “.png” ending is cut off before the suffix is added; “.PNG” and a name that is
// nothing but “.png” stay whole. An empty name or one with a slash falls back to “no-tileset”,
// which keeps the sheet files from being placed in another directory.
TEST(TmxWriter, SheetFilesAreNamedAfterTheTileset) {
    const struct {
        const char* tileset;
        const char* lower;
    } cases[] = {
        {"village.png", "village-lower.png"}, {"old.village.png", "old.village-lower.png"},
        {"cave", "cave-lower.png"},           {"cave.PNG", "cave.PNG-lower.png"},
        {".png", ".png-lower.png"},           {"", "no-tileset-lower.png"},
        {"../x.png", "no-tileset-lower.png"}, {"a/b.png", "no-tileset-lower.png"},
    };
    for (const auto& c : cases) {
        const tmx_writer::SheetImages images = tmx_writer::sheet_images(c.tileset);
        EXPECT_EQ(images.lower, c.lower) << c.tileset;
        std::string upper = c.lower;
        // “lower.png” has 9 characters, so the word to exchange starts 9 before the end and is 5
        // long. Counting from the end leaves the tileset's own name alone, whatever it contains.
        upper.replace(upper.size() - 9, 5, "upper");
        EXPECT_EQ(images.upper, upper) << c.tileset;
        std::string terrain = c.lower;
        terrain.replace(terrain.size() - 9, 5, "terrain");
        EXPECT_EQ(images.terrain, terrain) << c.tileset;
        // The tileset name is kept exactly as given, even where the file names fall back to
        // “no-tileset”.
        EXPECT_EQ(images.tileset_name, c.tileset);
    }
}

TEST(TmxMap, TileIdsBeyondTheSheetsAreNamed) {
    Map map = small_map();
    TileGrid lower = map.get_lower_layer();
    // at() takes x before y. The id 163 is one more than the lower sheet holds; as a global id it
    // would be the first upper tile, so writing it would turn it into a different tile.
    lower.at(2, 1) = 163;
    map.set_lower_layer(lower);
    EXPECT_EQ(TmxMap::from_map(map).tile_problem(),
              "The lower layer holds the tile id 163 at cell (2, 1), which names no tile of its "
              "sheet (1 to 162).");
    EXPECT_EQ(TmxMap::from_map(small_map()).tile_problem(), "");
}

// Every stray cell of both layers is counted; the first named is the lower layer's first, row by
// row, and terrain ids and the sheets' last tiles (small_map) are no strays.
TEST(TmxMap, StrayTilesAreCountedInBothLayersAndTheFirstIsNamed) {
    struct Case {
        std::vector<std::tuple<bool, int, int, int32_t>> cells;  // lower?, x, y, id
        size_t count;
        std::string first;
    };
    // The first case shows that empty cells are no strays either. The last one mixes both layers
    // and lists them out of order: the upper layer's -1 counts, but the message names the lower
    // cell (0, 1), which comes before (2, 1) in the same row.
    const std::vector<Case> cases = {
        {{}, 0, ""},
        {{{false, 1, 0, 145}},
         1,
         "The upper layer holds the tile id 145 at cell (1, 0), which names no tile of its sheet "
         "(1 to 144)."},
        {{{false, 0, 0, -1}, {true, 2, 1, 99999}, {true, 0, 1, 163}},
         3,
         "The lower layer holds the tile id 163 at cell (0, 1), which names no tile of its sheet "
         "(1 to 162)."},
    };
    for (const Case& c : cases) {
        const Map map = small_map();
        TileGrid lower = map.get_lower_layer();
        TileGrid upper = map.get_upper_layer();
        // Picks the grid by the flag and writes through the reference it yields, so the change
        // lands in the local copy of that layer. The map itself is not touched.
        for (const auto& [on_lower, x, y, id] : c.cells) (on_lower ? lower : upper).at(x, y) = id;
        const TmxMap::StrayTiles stray = TmxMap::stray_tiles(lower, upper);
        EXPECT_EQ(stray.count, c.count) << c.first;
        EXPECT_EQ(stray.first, c.first);
    }
}

// A hand-written TMX of a 2 x 2 map whose layers are `lower_data` and `upper_data` (the whole
// <data> elements), with the two sheets and optional extra text in the map element.
std::string tmx(const std::string& lower_data, const std::string& upper_data,
                const std::string& extra = "", const std::string& map_attributes = "") {
    // The frame deliberately holds things the project's own writer does not produce: editor
    // settings, an unknown property, a value given as element text, tile properties, an opacity
    // and an object layer between the two tile layers. `extra` goes in after the two tilesets and
    // before the first layer, where further tilesets belong. `map_attributes` replaces width,
    // height and tilewidth together, so a caller that sets one of them must give all three.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" )" +
           (map_attributes.empty() ? std::string(R"(width="2" height="2" tilewidth="16")")
                                   : map_attributes) +
           R"( tileheight="16" infinite="0" nextlayerid="3" nextobjectid="1">
 <editorsettings><export target="x.tmx" format="tmx"/></editorsettings>
 <properties>
  <property name="name" value="Cave"/>
  <property name="bgm_filename">two
lines</property>
  <property name="save_time" type="int" value="7"/>
  <property name="author" value="someone else"/>
 </properties>
 <tileset firstgid="1" name="lower" tilewidth="16" tileheight="16" tilecount="162" columns="6">
  <image source="sheets/cave-lower.png" width="96" height="432"/>
 </tileset>
 <tileset firstgid="163" name="upper" tilewidth="16" tileheight="16" tilecount="144" columns="6">
  <image source="cave-upper.png" width="96" height="384"/>
  <tile id="3"><properties><property name="solid" type="bool" value="true"/></properties></tile>
 </tileset>
)" + extra +
           R"(
 <layer id="1" name="lower" width="2" height="2" opacity="0.5">
  )" + lower_data +
           R"(
 </layer>
 <objectgroup id="3" name="objects"><object id="1" x="0" y="0"/></objectgroup>
 <layer id="2" name="upper" width="2" height="2">
  )" + upper_data +
           R"(
 </layer>
</map>
)";
}

std::string csv(const std::string& cells) {
    return "<data encoding=\"csv\">\n" + cells + "\n</data>";
}

// Packs the ids as base64 layer data needs them: four bytes per cell, lowest byte first. The id
// 306 is 0x132 and becomes the bytes 32 01 00 00.
std::string packed(const std::vector<uint32_t>& gids) {
    std::string bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(gid >> shift & 0xff);
    return bytes;
}

std::string compressed(const std::string& bytes, bool gzip) {
    auto converter = Gio::ZlibCompressor::create(
        gzip ? Gio::ZLIB_COMPRESSOR_FORMAT_GZIP : Gio::ZLIB_COMPRESSOR_FORMAT_ZLIB, 9);
    // The input is converted in a single call, so the buffer has to hold the whole result. The
    // extra 1024 bytes leave room for the header and trailer when a few bytes of input do not
    // shrink.
    std::string out(bytes.size() + 1024, '\0');
    gsize read = 0, written = 0;
    converter->convert(bytes.data(), bytes.size(), out.data(), out.size(),
                       Gio::CONVERTER_INPUT_AT_END, read, written);
    // Cuts the buffer to what was produced; otherwise the zero bytes behind it would be encoded as
    // part of the data.
    out.resize(written);
    return out;
}

// Packs, optionally compresses, then encodes, the reverse of the order a reader must follow.
// Without a compression the attribute is left out altogether. The line breaks and spaces around
// the encoded text make the reader cope with white space.
std::string base64(const std::vector<uint32_t>& gids, const std::string& compression = "") {
    std::string bytes = packed(gids);
    if (compression == "zlib") bytes = compressed(bytes, false);
    if (compression == "gzip") bytes = compressed(bytes, true);
    const std::string attribute =
        compression.empty() ? std::string() : " compression=\"" + compression + "\"";
    return "<data encoding=\"base64\"" + attribute + ">\n   " + Glib::Base64::encode(bytes) +
           "\n  </data>";
}

std::string tile_elements(const std::vector<uint32_t>& gids) {
    std::string out = "<data>";
    // An empty cell is written as a tile element without a gid, so the reader has to take a
    // missing attribute as 0.
    for (uint32_t gid : gids)
        out += gid ? "<tile gid=\"" + std::to_string(gid) + "\"/>" : std::string("<tile/>");
    return out + "</data>";
}

// The terrain sheet as the export writes it, at global id 307, and a second one after it.
constexpr const char* TERRAIN_SHEET =
    R"(<tileset firstgid="307" name="terrain" tilewidth="16" tileheight="16" tilecount="705" columns="47"><image source="cave-terrain.png" width="752" height="240"/></tileset>)";
// Starts at 1100, beyond the first terrain sheet's last id of 307 + 705 - 1 = 1011, so the two
// ranges do not overlap and only their equal shape is at issue.
constexpr const char* TERRAIN_SHEET_AGAIN =
    R"(<tileset firstgid="1100" name="more terrain" tilewidth="16" tileheight="16" tilecount="705" columns="47"><image source="more-terrain.png" width="752" height="240"/></tileset>)";

TEST(TmxReader, AnyLookOfATerrainRowReadsAsItsAutotileId) {
    // Row 0 is id 1, row 3 id 7, row 14 (the last) id 18; plain gids 1-3 and 7-18 read as
    // themselves, as before there was terrain.
    const std::string lower =
        csv("307,353,\n" + std::to_string(307 + 3 * 47 + 46) + "," + std::to_string(307 + 14 * 47));
    const auto read = tmx_reader::read_text(tmx(lower, csv("0,0,0,0"), TERRAIN_SHEET));
    ASSERT_TRUE(read.ok()) << read.error;
    // The look within a row is dropped on reading. 307 and 353 are the first and last of row 0, so
    // both give id 1; 494 is 307 + 3 * 47 + 46, the last look of row 3, and gives id 7; 965 starts
    // row 14 and gives id 18.
    EXPECT_EQ(read.map->lower.cells, (std::vector<int32_t>{1, 1, 7, 18}));
    const auto plain = tmx_reader::read_text(tmx(csv("1,3,7,18"), csv("0,0,0,0"), TERRAIN_SHEET));
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_EQ(plain.map->lower.cells, (std::vector<int32_t>{1, 3, 7, 18}));
}

TEST(TmxWriter, TerrainCellsGetTheTilesOfTheirLooks) {
    // A 3 x 3 field of id 9 (terrain row 5) with a plain cell in its middle: the middle's
    // neighbours each miss one side, the corners keep the map's edge.
    Map map = small_map();
    map.set_size(3, 3);
    TileGrid lower(3, 3, 9);
    lower.at(1, 1) = 19;
    map.set_lower_layer(lower);
    const TmxMap tmx = TmxMap::from_map(map);
    // The first global id of the row for id 9: 307 + 5 * 47 = 542. The 47 looks of that row end at
    // 588.
    const int row = 307 + 5 * 47;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t gid = TmxMap::lower_gid(tmx.lower, x, y);
            if (x == 1 && y == 1) {
                EXPECT_EQ(gid, 19u);
                continue;
            }
            EXPECT_GE(gid, static_cast<uint32_t>(row)) << x << ", " << y;
            EXPECT_LT(gid, static_cast<uint32_t>(row + 47)) << x << ", " << y;
            // The offset within the row is the look's index, computed here from the cell's
            // neighbours on the same grid. It ties the exported tile to the same autotile rules
            // instead of repeating a table of numbers.
            EXPECT_EQ(gid - row, static_cast<uint32_t>(
                                     autotile::look_index(autotile::neighbours(tmx.lower, x, y))));
        }
    // The four cells beside the middle all look different, and so do the corners.
    std::set<uint32_t> sides, corners;
    // Cells are chosen by their place around the plain middle: the upper one lacks its lower
    // neighbour, the left one its right neighbour, and so on. Collecting the ids in a set makes
    // equal looks collapse, so a size of 4 means four different ones.
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {2, 1}, {1, 2}})
        sides.insert(TmxMap::lower_gid(tmx.lower, x, y));
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}})
        corners.insert(TmxMap::lower_gid(tmx.lower, x, y));
    EXPECT_EQ(sides.size(), 4u);
    EXPECT_EQ(corners.size(), 4u);
    // And it reads back as it was.
    auto read = tmx_reader::read_text(tmx_writer::to_text(tmx, IMAGES));
    ASSERT_TRUE(read.ok()) << read.error;
    // The looks were only worked out for the file. Reading brings back the plain id 9 in the eight
    // outer cells and 19 in the middle.
    EXPECT_EQ(read.map->lower, lower);
}

// Both lists include the edges of their sheet's range: 1 and 162 for the lower sheet, 163 and 306
// for the upper. The upper ones must be read as 1 and 144, that is, with 162 taken off, while 0
// stays empty.
const std::vector<uint32_t> LOWER_GIDS{1, 162, 0, 40};
const std::vector<uint32_t> UPPER_GIDS{0, 163, 306, 0};

TEST(TmxReader, ReadsEveryLayerEncoding) {
    struct Case {
        const char* name;
        std::string lower, upper;
    };
    // The same cells appear in every case, so one pair of expected lists serves them all. The
    // first csv case has a line break after each row and “mixed” has none, and “mixed” also shows
    // that the encoding is chosen per layer.
    const Case cases[] = {
        {"csv", csv("1,162,\n0,40"), csv("0,163,\n306,0")},
        {"base64", base64(LOWER_GIDS), base64(UPPER_GIDS)},
        {"zlib", base64(LOWER_GIDS, "zlib"), base64(UPPER_GIDS, "zlib")},
        {"gzip", base64(LOWER_GIDS, "gzip"), base64(UPPER_GIDS, "gzip")},
        {"tile elements", tile_elements(LOWER_GIDS), tile_elements(UPPER_GIDS)},
        {"mixed", base64(LOWER_GIDS, "gzip"), csv("0,163,306,0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = tmx_reader::read_text(tmx(c.lower, c.upper));
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.map->width, 2);
        EXPECT_EQ(read.map->height, 2);
        EXPECT_EQ(read.map->lower.cells, (std::vector<int32_t>{1, 162, 0, 40}));
        EXPECT_EQ(read.map->upper.cells, (std::vector<int32_t>{0, 1, 144, 0}));
    }
}

TEST(TmxReader, SkipsALeadingByteOrderMark) {
    const auto read =
        tmx_reader::read_text("\xEF\xBB\xBF" + tmx(csv("1,162,0,40"), csv("0,0,0,0")));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.map->lower.cells, (std::vector<int32_t>{1, 162, 0, 40}));
}

TEST(TmxReader, TakesKnownPropertiesIntoTheRecordAndIgnoresOthers) {
    const auto read = tmx_reader::read_text(tmx(csv("1,1,1,1"), csv("0,0,0,0")));
    ASSERT_TRUE(read.ok()) << read.error;
    Map map("Old name");
    // The TMX text has no tileset property, so the map must keep this value, while the name that
    // the text does carry replaces the old one.
    map.set_tileset("kept.png");
    ASSERT_EQ(read.map->apply_to(map), "");
    EXPECT_EQ(map.get_name(), "Cave");
    EXPECT_EQ(map.get_bgm_filename(), "two\nlines");
    EXPECT_EQ(map.get_save_time(), 7);
    EXPECT_EQ(map.get_tileset(), "kept.png");
    EXPECT_EQ(map.get_width(), 2);
    EXPECT_EQ(map.get_lower_layer().cells, (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST(TmxReader, LayersNamedTheOtherWayRoundAreTakenByName) {
    std::string text = tmx(csv("0,163,306,0"), csv("1,162,0,40"));
    // Exchanges the names while the data stay put. Searching for the name followed by “ width”
    // passes over the tilesets, where “ tilewidth” follows. After the first replacement two layers
    // are called “upper”, and rfind() picks the later one, which is the one still to be renamed.
    text.replace(text.find("name=\"lower\" width"), 12, "name=\"upper\"");
    text.replace(text.rfind("name=\"upper\" width"), 12, "name=\"lower\"");
    const auto read = tmx_reader::read_text(text);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.map->lower.cells, (std::vector<int32_t>{1, 162, 0, 40}));
}

TEST(TmxReader, RefusesWhatDoesNotFit) {
    const std::string ok_upper = csv("0,0,0,0");
    struct Case {
        const char* name;
        std::string text;
        const char* message_part;
    };
    const std::string good = tmx(csv("1,1,1,1"), ok_upper);
    // Changes the first match only, which for tilewidth is the one in the map element. If the
    // searched text were absent, replace() would throw on the invalid position, so a stale case
    // cannot pass unnoticed.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Some cases need their numbers. 2147483649 is 2^31 + 1 and 268435457 is 2^28 + 1: tile 1 with
    // one of the high flag bits set. Without a terrain sheet 307 is the first id past the upper
    // sheet, 163 + 144. The zlib case unpacks to 100000 cells where 4 are due. In the entity case
    // substr(39) drops the XML declaration and its line break, since a declaration may only stand
    // at the very start.
    const Case cases[] = {
        {"cut off", good.substr(0, good.size() / 2), "not a well-formed"},
        {"not TMX", "<?xml version=\"1.0\"?><maptree/>", "not a TMX map"},
        {"empty", "", "not a well-formed"},
        {"32 pixel tiles", replaced("tilewidth=\"16\"", "tilewidth=\"32\""), "16 × 16"},
        {"isometric", replaced("orthogonal", "isometric"), "only orthogonal"},
        {"infinite", replaced("infinite=\"0\"", "infinite=\"1\""), "infinite"},
        {"too small", tmx(csv("1"), csv("0"), "", "width=\"1\" height=\"1\" tilewidth=\"16\""),
         "from 2 to 499"},
        {"absurd size",
         tmx(csv("1"), csv("0"), "", "width=\"100000\" height=\"100000\" tilewidth=\"16\""),
         "from 2 to 499"},
        {"negative size", tmx(csv("1"), csv("0"), "", "width=\"-2\" height=\"2\" tilewidth=\"16\""),
         "not a whole number"},
        {"too few cells", tmx(csv("1,1,1"), ok_upper), "has 3 cells"},
        {"too many cells", tmx(csv("1,1,1,1,1"), ok_upper), "more cells"},
        {"empty cell", tmx(csv("1,,1,1"), ok_upper), "not a tile id"},
        {"not a number", tmx(csv("1,x,1,1"), ok_upper), "not a tile id"},
        {"huge id", tmx(csv("1,99999999999,1,1"), ok_upper), "not a tile id"},
        {"base64 too short", tmx(base64({1, 1, 1}), ok_upper), "has 3 cells"},
        {"base64 too long", tmx(base64({1, 1, 1, 1, 1}), ok_upper), "more cells"},
        {"zlib bomb", tmx(base64(std::vector<uint32_t>(100000, 1), "zlib"), ok_upper),
         "more cells"},
        {"zlib garbage",
         tmx("<data encoding=\"base64\" compression=\"zlib\">AAAAAAAA</data>", ok_upper),
         "cannot be unpacked"},
        {"bad base64", tmx("<data encoding=\"base64\">AA*A</data>", ok_upper), "not valid base64"},
        {"zstd", tmx("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>", ok_upper),
         "zstd"},
        {"flipped", tmx(csv("1,2147483649,1,1"), ok_upper), "flipped or rotated"},
        {"rotated", tmx(csv("1,1,1,268435457"), ok_upper), "flipped or rotated"},
        {"upper tile on the lower layer", tmx(csv("1,163,1,1"), ok_upper),
         "only hold tiles of the lower or terrain sheets"},
        {"lower tile on the upper layer", tmx(csv("1,1,1,1"), csv("0,5,0,0")),
         "only hold tiles of the upper sheet"},
        {"terrain tile on the upper layer", tmx(csv("1,1,1,1"), csv("0,400,0,0"), TERRAIN_SHEET),
         "only hold tiles of the upper sheet"},
        {"two terrain sheets",
         tmx(csv("1,1,1,1"), ok_upper, std::string(TERRAIN_SHEET) + TERRAIN_SHEET_AGAIN),
         "two tilesets of the terrain sheet's shape"},
        {"beyond every tileset", tmx(csv("1,307,1,1"), ok_upper), "belongs to no tileset"},
        {"other tileset",
         tmx(csv("1,400,1,1"), ok_upper,
             R"(<tileset firstgid="400" name="forest" tilewidth="16" tileheight="16" tilecount="8" columns="4"><image source="f.png" width="64" height="32"/></tileset>)"),
         "tileset “forest”"},
        {"external tileset",
         tmx(csv("1,1,1,1"), ok_upper, R"(<tileset firstgid="400" source="forest.tsx"/>)"),
         "external tileset"},
        {"image outside", replaced("sheets/cave-lower.png", "../../etc/cave.png"),
         "not a path inside"},
        {"absolute image", replaced("sheets/cave-lower.png", "/etc/cave.png"), "not a path inside"},
        {"image url", replaced("sheets/cave-lower.png", "file:///etc/cave.png"),
         "not a path inside"},
        {"entity trick",
         "<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY x SYSTEM \"/etc/passwd\">]>" +
             tmx(csv("1,1,1,&x;"), ok_upper).substr(39),
         "not a well-formed"},
        {"three layers",
         tmx(csv("1,1,1,1"), ok_upper,
             R"(<layer id="5" name="extra" width="2" height="2"><data encoding="csv">0,0,0,0</data></layer>)"),
         "more than two tile layers"},
        {"layer of another size",
         replaced("name=\"upper\" width=\"2\"", "name=\"upper\" width=\"3\""), "is 3 × 2 tiles"},
        {"bad int property", replaced("value=\"7\"", "value=\"seven\""), "not a whole number"},
        {"bad flag property",
         replaced("<property name=\"name\" value=\"Cave\"/>",
                  "<property name=\"save_allow\" type=\"bool\" value=\"yes\"/>"),
         "“true” or “false”"},
        {"chunks",
         tmx(R"(<data encoding="csv"><chunk x="0" y="0" width="2" height="2">1,1,1,1</chunk></data>)",
             ok_upper),
         "infinite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = tmx_reader::read_text(c.text);
        std::string error = read.error;
        // A refusal may come from either stage: the reader reports what it cannot parse or place,
        // and apply_to() what does not suit a map. The cases do not fix which one it is. If both
        // accept the text, the error is empty and the search below fails the test.
        if (read.ok()) {
            Map map;
            error = read.map->apply_to(map);
        }
        EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
    }
}

TEST(TmxReader, OneTileLayerIsRefused) {
    std::string text = tmx(csv("1,1,1,1"), csv("0,0,0,0"));
    const size_t start = text.find("<layer id=\"2\"");
    // Removes the second tile layer from its opening tag through its closing one, whose 8
    // characters are added to the end position. Searching from `start` matters, because the first
    // “</layer>” in the text closes the other layer.
    text.erase(start, text.find("</layer>", start) + 8 - start);
    const auto read = tmx_reader::read_text(text);
    // The whole message is compared here, as its wording depends on the count: “1 tile layer” is
    // singular. The object layer that is left in the text does not count.
    EXPECT_EQ(read.error, "The map has 1 tile layer; it must have two, “lower” and “upper”.");
}

}  // namespace
