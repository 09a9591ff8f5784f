// The bundled sample project is what a new user opens first: its files must read cleanly and be
// exactly what the editor itself would write back.
#include <glibmm.h>
#include <gtest/gtest.h>

#include <string>

#include "core/database.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "render/sheet_pictures.h"

namespace {

// Points into the source tree, which the tests only read. It has no trailing slash, so calls that
// want a project path add one.
const std::string kProject = std::string(ORV_SOURCE_DIR) + "/data/sample";

TEST(SampleProject, MapTreeNamesSixMapsInTwoLevels) {
    auto result = XmlReader::read_file(kProject + "/data/maps/maptree.xml");
    ASSERT_TRUE(result.ok());
    // The node belongs to result, which therefore has to stay alive as long as root is used.
    const XmlNode& root = *result.root;
    auto entries = maptree_file::read_entries(&root);
    ASSERT_EQ(entries.size(), 6u);
    int sub_maps = 0;
    // The comparison adds 1 for each entry of depth 2 and 0 for the others.
    for (const auto& entry : entries) sub_maps += entry.depth == 2;
    EXPECT_EQ(sub_maps, 3);
    EXPECT_EQ(XmlWriter::to_text(root),
              Glib::file_get_contents(kProject + "/data/maps/maptree.xml"));
}

TEST(SampleProject, EveryMapFileIsInTheEditorsOwnForm) {
    // The ids are fixed and match the six entries expected of the map tree; a seventh map would
    // need both tests changed.
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        const std::string path = kProject + "/data/maps/map" + std::to_string(id) + ".xml";
        Map map;
        map.load_from_file(path);
        EXPECT_EQ(map.get_tileset(), "village.png");
        EXPECT_GE(map.get_width(), 20);
        // Loading and saving must give the same bytes, so a default value added or left out by the
        // writer shows here.
        EXPECT_EQ(map.save_to_text(), Glib::file_get_contents(path));
        int painted = 0;
        for (int32_t id_in_cell : map.get_lower_layer().cells) painted += id_in_cell != 0;
        // Id 0 is an empty cell: a map of 20 × 20 has to count 400 painted ones.
        EXPECT_EQ(painted, map.get_width() * map.get_height()) << "lower layer has holes";
    }
}

TEST(SampleProject, TwoCharactersWithTheSamplesOwnFaceAndCharacterSheets) {
    const std::string path = kProject + "/data/database.xml";
    auto result = XmlReader::read_file(path);
    ASSERT_TRUE(result.ok());
    std::vector<std::string> problems;
    Database database;
    // Loading reports trouble through the list, so an empty list means that the file was read
    // without complaint.
    database.load(result.root.get(), &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(database.actor_count(), 2);
    EXPECT_EQ(XmlWriter::to_text(*database.to_node()), Glib::file_get_contents(path));
    for (int id : {1, 2}) {
        const Actor& actor = database.actor(id);
        EXPECT_FALSE(actor.name.empty());
        // An empty text means that the picture can be used.
        EXPECT_EQ(sheet_pictures::problem(kProject + "/", actor.face_file,
                                          sheet_pictures::Kind::FACE_SHEET),
                  "");
        EXPECT_EQ(sheet_pictures::problem(kProject + "/", actor.charset_file,
                                          sheet_pictures::Kind::CHARSET),
                  "");
        std::string error;
        // Goes beyond the check above and really loads the sheet.
        EXPECT_TRUE(sheet_pictures::read(kProject + "/", actor.charset_file,
                                         sheet_pictures::Kind::CHARSET, error));
    }
}

}  // namespace
