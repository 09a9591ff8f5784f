#include "core/maptree_file.h"

#include <gtest/gtest.h>

#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

using maptree_file::Entry;

namespace {

std::vector<Entry> read(const std::string& text) {
    XmlReader reader;
    reader.parse_text(text);
    return maptree_file::read_entries(reader.get_root());
}

}  // namespace

TEST(MaptreeFile, NestingAndOrderBecomeDepths) {
    auto entries = read(
        "<maptree><map id=\"1\" name=\"World\"><map id=\"3\" name=\"Town\">"
        "<map id=\"5\" name=\"Inn\"/></map><map id=\"2\" name=\"Cave\"/></map>"
        "<map id=\"4\" name=\"Island\"/></maptree>");
    EXPECT_EQ(
        entries,
        (std::vector<Entry>{
            {1, "World", 1}, {3, "Town", 2}, {5, "Inn", 3}, {2, "Cave", 2}, {4, "Island", 1}}));
}

TEST(MaptreeFile, BadAndRepeatedIdsAreSkippedWithTheirSubtrees) {
    auto entries = read(
        "<tree><map id=\"1\" name=\"A\"><map id=\"0\" name=\"zero\"><map id=\"7\"/></map>"
        "<map name=\"no id\"><map id=\"8\"/></map><map id=\"-3\"/><map id=\"x\"/>"
        "<map id=\"2\" name=\"B\"/></map><map id=\"1\" name=\"again\"><map id=\"9\"/></map>"
        "<other id=\" 6abc\" name=\"C\"/></tree>");
    EXPECT_EQ(entries, (std::vector<Entry>{{1, "A", 1}, {2, "B", 2}, {6, "C", 1}}));
}

TEST(MaptreeFile, NoElementGivesNoMaps) {
    EXPECT_TRUE(maptree_file::read_entries(nullptr).empty());
    EXPECT_TRUE(read("<maptree></maptree>").empty());
}

TEST(MaptreeFile, WrittenTextIsExactAndReadsBack) {
    const std::vector<Entry> entries{
        {1, "World", 1}, {3, "Town & <Port>", 2}, {2, "", 2}, {4, "Island", 1}};
    const std::string text = XmlWriter::to_text(*maptree_file::to_node(entries));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<maptree>\n"
              "\t<map id=\"1\" name=\"World\">\n"
              "\t\t<map id=\"3\" name=\"Town &amp; &lt;Port&gt;\" />\n"
              "\t\t<map id=\"2\" name=\"\" />\n"
              "\t</map>\n"
              "\t<map id=\"4\" name=\"Island\" />\n"
              "</maptree>\n");
    EXPECT_EQ(read(text), entries);
}

TEST(MaptreeFile, DeepNestingIsWalkedWithoutRecursionAndCutAtTheLimit) {
    const int depth = 100000;
    std::vector<Entry> entries;
    for (int i = 1; i <= depth; ++i) entries.push_back({i, "m", i});
    entries.push_back({depth + 1, "top", 1});
    auto node = maptree_file::to_node(entries);
    auto read = maptree_file::read_entries(node.get());
    ASSERT_EQ(read.size(), static_cast<size_t>(maptree_file::MAX_DEPTH) + 1);
    EXPECT_EQ(read[maptree_file::MAX_DEPTH - 1],
              (Entry{maptree_file::MAX_DEPTH, "m", maptree_file::MAX_DEPTH}));
    EXPECT_EQ(read.back(), (Entry{depth + 1, "top", 1}));
}
