// The bundled sample project is what a new user opens first: its files must read cleanly and be
// exactly what the editor itself would write back.
#include <glibmm.h>
#include <gtest/gtest.h>

#include <string>

#include "core/map.h"
#include "core/maptree_file.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

namespace {

const std::string kProject = std::string(ORV_SOURCE_DIR) + "/data/sample";

TEST(SampleProject, MapTreeNamesSixMapsInTwoLevels) {
    auto result = XmlReader::read_file(kProject + "/data/maps/maptree.xml");
    ASSERT_TRUE(result.ok());
    const XmlNode& root = *result.root;
    auto entries = maptree_file::read_entries(&root);
    ASSERT_EQ(entries.size(), 6u);
    int sub_maps = 0;
    for (const auto& entry : entries) sub_maps += entry.depth == 2;
    EXPECT_EQ(sub_maps, 3);
    EXPECT_EQ(XmlWriter::to_text(root),
              Glib::file_get_contents(kProject + "/data/maps/maptree.xml"));
}

TEST(SampleProject, EveryMapFileIsInTheEditorsOwnForm) {
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        const std::string path = kProject + "/data/maps/map" + std::to_string(id) + ".xml";
        Map map;
        map.load_from_file(path);
        EXPECT_EQ(map.get_tileset(), "village.png");
        EXPECT_GE(map.get_width(), 20);
        EXPECT_EQ(map.save_to_text(), Glib::file_get_contents(path));
        int painted = 0;
        for (int32_t id_in_cell : map.get_lower_layer().cells) painted += id_in_cell != 0;
        EXPECT_EQ(painted, map.get_width() * map.get_height()) << "lower layer has holes";
    }
}

}  // namespace
