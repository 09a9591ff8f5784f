/*
 * Checks how Party and Vehicle take a map id and coordinates from an XML element and write them
 * back. A literal is parsed into a node tree, load_data reads it, and the getters or the node from
 * save_data are compared with expected values. Both save the same three children; they differ in
 * the element's name, which a Vehicle takes from the element it loaded or from its constructor.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/party.h"
#include "core/vehicle.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "model_test_support.h"

namespace {

// The tree is taken out of the reader, so it outlives it. Callers pass .get() of the temporary,
// whose tree is freed when that statement ends.
std::unique_ptr<XmlNode> element(const std::string& text) {
    XmlReader reader;
    reader.parse_text(text);
    return reader.take_root();
}

// The element's children as "name=content" lines, in order.
std::string children_of(const XmlNode& node) {
    std::string out;
    for (const XmlNode& child : node.children()) out += child.name + "=" + child.content + "\n";
    return out;
}

}  // namespace

TEST(Party, LoadsAndSavesTheThreeChildrenInOrder) {
    Party party;
    party.set_characters(4);
    // The children come out of order with an unknown one among them; the save below gives the
    // fixed order and drops "extra". The count of characters is not in the element, and the 4 set
    // before must survive the load.
    party.load_data(element("<party><y_coordinate>7</y_coordinate><extra>1</extra><map>3</map>"
                            "<x_coordinate>10</x_coordinate></party>")
                        .get());
    EXPECT_EQ(party.get_map_id(), 3);
    EXPECT_EQ(party.get_x(), 10);
    EXPECT_EQ(party.get_y(), 7);
    EXPECT_EQ(party.get_characters(), 4);
    const auto saved = party.save_data();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name, "party");
    EXPECT_EQ(children_of(*saved), "map=3\nx_coordinate=10\ny_coordinate=7\n");
}

TEST(Party, ContentIsReadAsARecordInteger) {
    Party party;
    // Leading space is skipped and reading stops at the first non-digit, so " 12abc" gives 12; "x"
    // has no digits and gives 0. Of two x_coordinate children the last one counts.
    party.load_data(element("<party><map> 12abc</map><x_coordinate>-2</x_coordinate>"
                            "<x_coordinate>-5</x_coordinate><y_coordinate>x</y_coordinate>"
                            "</party>")
                        .get());
    EXPECT_EQ(party.get_map_id(), 12);
    EXPECT_EQ(party.get_x(), -5);
    EXPECT_EQ(party.get_y(), 0);
}

TEST(Party, NoElementResetsTheStart) {
    Party party;
    party.set_map_id(5);
    party.set_x(6);
    party.set_y(7);
    party.load_data(nullptr);
    EXPECT_EQ(party, Party());
}

TEST(Vehicle, SavesUnderTheNameItWasLoadedFrom) {
    Vehicle vehicle;
    vehicle.load_data(
        element("<airship><map>2</map><x_coordinate>-2</x_coordinate></airship>").get());
    EXPECT_EQ(vehicle.get_y(), 0);
    EXPECT_EQ(vehicle.get_x(), -2);
    const auto saved = vehicle.save_data();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(XmlWriter::to_text(*saved),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<airship>\n"
              "\t<map>2</map>\n"
              "\t<x_coordinate>-2</x_coordinate>\n"
              "\t<y_coordinate>0</y_coordinate>\n"
              "</airship>\n");
}

TEST(Vehicle, NeverLoadedSavesUnderTheNameItWasCreatedFor) {
    Vehicle boat("boat");
    // The 9 makes the reset visible: a null element clears the numbers but leaves the name.
    boat.set_map_id(9);
    boat.load_data(nullptr);
    const auto saved = boat.save_data();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name, "boat");
    EXPECT_EQ(children_of(*saved), "map=0\nx_coordinate=0\ny_coordinate=0\n");
}

TEST(Vehicle, WithoutAnyNameIsRefusedWithAWarning) {
    Vehicle vehicle;
    vehicle.set_map_id(3);
    // Capturing has to begin before save_data, or its warning would be missed.
    CapturedLog log;
    EXPECT_EQ(vehicle.save_data(), nullptr);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.contains("no element name")) << log.messages()[0];
}
