/*
 * Checks the conversion between a tree of map elements and a flat list of entries, in both
 * directions. XML text or a built node goes through read_entries, which walks parents before
 * children and gives an id, a name and a depth counted from 1. An optional Mending collects what
 * had to be left out or moved, and its message() turns that into text for the user. The way back
 * runs from to_node through XmlWriter, and the result is read again to show that nothing was lost.
 */
#include "core/maptree_file.h"

#include <gtest/gtest.h>

#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"

using maptree_file::Entry;

namespace {

// Asks for no Mending, so it suits tests that look only at the entries.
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
    // The list alone carries the nesting: an entry's parent is the nearest earlier one with a
    // depth one less. Cave (2) after Inn (3) therefore belongs to World (1), not to Town (2).
    EXPECT_EQ(
        entries,
        (std::vector<Entry>{
            {1, "World", 1}, {3, "Town", 2}, {5, "Inn", 3}, {2, "Cave", 2}, {4, "Island", 1}}));
}

// A left-out element adds no level, so its children take the depth it would have had: 7 under the
// bad "0" lands at 2, and 10 under "x" inside 8 lands at 3. Under the repeated 1, map 9 rises to 1
// and 2 is itself a repeat. Element names do not matter (`tree`, `other`), and " 6abc" reads as 6.
TEST(MaptreeFile, BadAndRepeatedIdsAreSkippedAloneTheirSubMapsMoveUp) {
    XmlReader reader;
    reader.parse_text(
        "<tree><map id=\"1\" name=\"A\"><map id=\"0\" name=\"zero\"><map id=\"7\"/></map>"
        "<map name=\"no id\"><map id=\"8\"><map id=\"x\"><map id=\"10\"/></map></map></map>"
        "<map id=\"-3\"/><map id=\"2\" name=\"B\"/></map>"
        "<map id=\"1\" name=\"again\"><map id=\"9\"/><map id=\"2\"/></map>"
        "<other id=\" 6abc\" name=\"C\"/></tree>");
    maptree_file::Mending mending;
    EXPECT_EQ(maptree_file::read_entries(reader.get_root(), &mending),
              (std::vector<Entry>{{1, "A", 1},
                                  {7, "", 2},
                                  {8, "", 2},
                                  {10, "", 3},
                                  {2, "B", 2},
                                  {9, "", 1},
                                  {6, "C", 1}}));
    EXPECT_EQ(mending.bad_ids, 4);
    // The missing id is kept as an empty text, which the message below shows as "none".
    EXPECT_EQ(mending.bad_id_texts, (std::vector<std::string>{"0", "", "x", "-3"}));
    EXPECT_EQ(mending.repeated_ids, 2);
    EXPECT_EQ(mending.repeated, (std::vector<int>{1, 2}));
    EXPECT_EQ(mending.too_deep, 0);
    EXPECT_EQ(mending.message(),
              "The map tree file maptree.xml had to be mended:\n"
              "• 4 map elements without a valid id (“0”, none, “x”, “-3”) left out; their "
              "sub-maps moved up a level.\n"
              "• 2 map elements repeating the id of an earlier map (1, 2) left out; their "
              "sub-maps moved up a level.\n"
              "Every other map is in the tree. The next Save writes the mended tree.");
}

TEST(MaptreeFile, AValidTreeNeedsNoMending) {
    XmlReader reader;
    reader.parse_text("<maptree><map id=\"1\"><map id=\"2\"/></map></maptree>");
    maptree_file::Mending mending;
    // read_entries must reset the Mending it is given; if it only added to it, this 3 would
    // survive and empty() would fail.
    mending.bad_ids = 3;  // whatever it held before
    EXPECT_EQ(maptree_file::read_entries(reader.get_root(), &mending).size(), 2u);
    EXPECT_TRUE(mending.empty());
    EXPECT_EQ(mending.message(), "");
}

TEST(MaptreeFile, MendingNamesAFewIdsShortened) {
    std::string text = "<maptree><map id=\"x" + std::string(1000, '7') + "\"/>";
    for (int i = 0; i < 7; ++i) text += "<map id=\"bad" + std::to_string(i) + "\"/>";
    text += "<map id=\"3\"/><map id=\"3\"/></maptree>";
    XmlReader reader;
    reader.parse_text(text);
    maptree_file::Mending mending;
    EXPECT_EQ(maptree_file::read_entries(reader.get_root(), &mending),
              (std::vector<Entry>{{3, "", 1}}));
    // The long id and bad0 to bad6 make 8. All are counted, but only the first five texts are
    // kept, so the message ends its list with "…" after bad3.
    EXPECT_EQ(mending.bad_ids, 8);
    EXPECT_EQ(mending.bad_id_texts.size(), 5u);
    const std::string message = mending.message();
    EXPECT_NE(message.find("• 8 map elements without a valid id (“x77777777777777777777777…”, "
                           "“bad0”, “bad1”, “bad2”, “bad3”, …) left out"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("• 1 map element repeating the id of an earlier map (3) left out"),
              std::string::npos)
        << message;
}

TEST(MaptreeFile, NoElementGivesNoMaps) {
    EXPECT_TRUE(maptree_file::read_entries(nullptr).empty());
    EXPECT_TRUE(read("<maptree></maptree>").empty());
}

TEST(MaptreeFile, WrittenTextIsExactAndReadsBack) {
    const std::vector<Entry> entries{
        {1, "World", 1}, {3, "Town & <Port>", 2}, {2, "", 2}, {4, "Island", 1}};
    // The node that to_node returns is a temporary that lives until the end of this statement,
    // long enough for to_text to finish with it.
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
    // Also shows that the escaped name is unescaped again and that an empty name survives the
    // trip.
    EXPECT_EQ(read(text), entries);
}

// Entry i sits at depth i, a single chain of 100000 levels in which a call per level could exhaust
// the stack. The last entry drops straight back to depth 1, so to_node has to close the whole
// chain at once.
TEST(MaptreeFile, DeepNestingIsWalkedWithoutRecursionAndCutAtTheLimit) {
    const int depth = 100000;
    std::vector<Entry> entries;
    for (int i = 1; i <= depth; ++i) entries.push_back({i, "m", i});
    entries.push_back({depth + 1, "top", 1});
    auto node = maptree_file::to_node(entries);
    maptree_file::Mending mending;
    auto read = maptree_file::read_entries(node.get(), &mending);
    // Every map is kept; those below the deepest level allowed become its maps.
    constexpr int limit = maptree_file::MAX_DEPTH;
    ASSERT_EQ(read.size(), static_cast<size_t>(depth) + 1);
    // Indexes are one below ids: map 256 is the last to keep its own depth, and map 257 is the
    // first held at 256.
    EXPECT_EQ(read[limit - 1], (Entry{limit, "m", limit}));
    EXPECT_EQ(read[limit], (Entry{limit + 1, "m", limit}));
    EXPECT_EQ(read[depth - 1], (Entry{depth, "m", limit}));
    EXPECT_EQ(read.back(), (Entry{depth + 1, "top", 1}));
    EXPECT_EQ(mending.too_deep, depth - limit);
    // 100000 - 256 = 99744. Both numbers are written out here, so a change of MAX_DEPTH needs this
    // text changed too.
    EXPECT_NE(
        mending.message().find("• 99744 maps nested deeper than 256 levels kept at level 256."),
        std::string::npos)
        << mending.message();
    // The mended tree writes and reads back as it is.
    maptree_file::Mending again;
    EXPECT_EQ(maptree_file::read_entries(maptree_file::to_node(read).get(), &again), read);
    EXPECT_TRUE(again.empty());
}
