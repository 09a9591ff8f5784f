/*
 * Checks the text that XmlWriter makes from a tree, how it reaches a file, and what is refused.
 * The form tests compare exact bytes, and the round trips send the text back through XmlReader to
 * show that both sides agree. A writer object keeps its text between generate and write, while the
 * static to_text and write_file do the job in one call. Several tests look at state after a
 * failure: the writer must keep its earlier text, and a refused tree must not leave a file behind.
 */
#include "core/xml_writer.h"

#include <glibmm/fileutils.h>
#include <glibmm/markup.h>
#include <gtest/gtest.h>

#include "core/xml_reader.h"
#include "temp_dir.h"
#include "xml_test_util.h"

namespace {

// The fixed first line of the output. It is added to the expected values by hand, so the tables
// hold just what follows it.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

struct WriteCase {
    const char* label;
    // A function rather than a finished tree, because gtest copies its parameters and a unique_ptr
    // cannot be copied. Each run builds a tree of its own.
    std::function<std::unique_ptr<XmlNode>()> build;
    std::string body;  // the text after the declaration line
};

class XmlWriterFormTest : public testing::TestWithParam<WriteCase> {};

TEST_P(XmlWriterFormTest, PrintsTheFixedTextForm) {
    auto root = GetParam().build();
    EXPECT_EQ(XmlWriter::to_text(*root), kDeclaration + GetParam().body);
}

// Each level below the root adds one tab, and an element without content or children closes itself
// with " />". Names sort by byte value, so Z comes before id.
INSTANTIATE_TEST_SUITE_P(
    Trees, XmlWriterFormTest,
    testing::Values(
        WriteCase{"leaf_root", [] { return std::make_unique<XmlNode>("a", "x"); }, "<a>x</a>\n"},
        WriteCase{"empty_leaf_with_attribute",
                  [] {
                      auto root = std::make_unique<XmlNode>("r");
                      // add_child returns the new child, so set_attribute here changes e and not
                      // the root.
                      root->add_child("e").set_attribute("k", "v");
                      return root;
                  },
                  "<r>\n\t<e k=\"v\" />\n</r>\n"},
        WriteCase{"attributes_sorted_by_name",
                  [] {
                      auto root = std::make_unique<XmlNode>("maptree");
                      XmlNode& map = root->add_child("map");
                      map.set_attribute("name", "Town");
                      map.set_attribute("id", "2");
                      map.set_attribute("Z", "upper case sorts first");
                      return root;
                  },
                  "<maptree>\n\t<map Z=\"upper case sorts first\" id=\"2\" name=\"Town\" />\n"
                  "</maptree>\n"},
        WriteCase{"content_of_a_parent_is_not_written",
                  [] {
                      // An element with children is written without its own text, so "lost" must
                      // not appear in the output.
                      auto root = std::make_unique<XmlNode>("a", "lost");
                      root->add_child("b", "kept");
                      return root;
                  },
                  "<a>\n\t<b>kept</b>\n</a>\n"},
        WriteCase{"four_levels_four_tabs",
                  [] {
                      auto root = std::make_unique<XmlNode>("l0");
                      // Each add_child goes one level further down, which puts l4 four levels
                      // below l0; s1 is then added to the root again.
                      root->add_child("l1").add_child("l2").add_child("l3").add_child("l4", "x");
                      root->add_child("s1");
                      return root;
                  },
                  "<l0>\n\t<l1>\n\t\t<l2>\n\t\t\t<l3>\n\t\t\t\t<l4>x</l4>\n\t\t\t</l3>\n\t\t</l2>\n"
                  "\t</l1>\n\t<s1 />\n</l0>\n"},
        WriteCase{"special_characters_escaped",
                  [] {
                      // Covers the five escaped characters in both places they can occur, content
                      // and attribute value.
                      auto root = std::make_unique<XmlNode>("a");
                      root->add_child("t", "a&b<c>d\"e'f").set_attribute("v", "<\"&'>");
                      return root;
                  },
                  "<a>\n\t<t v=\"&lt;&quot;&amp;&apos;&gt;\">a&amp;b&lt;c&gt;d&quot;e&apos;f</t>\n"
                  "</a>\n"},
        WriteCase{"other_text_unchanged",
                  [] { return std::make_unique<XmlNode>("a", "caf\xc3\xa9\tx\ny\r"); },
                  "<a>caf\xc3\xa9\tx\ny\r</a>\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.label; });

// A tree shaped like a map file: leaves, a nested group, attributes and a long tile list.
std::unique_ptr<XmlNode> map_like_tree() {
    auto root = std::make_unique<XmlNode>("map");
    root->add_child("name", "Caf\xc3\xa9 & <Co>");
    root->add_child("width", "20");
    XmlNode& panorama = root->add_child("panorama");
    panorama.add_child("enabled", "true");
    panorama.add_child("file");
    XmlNode& layers = root->add_child("layers");
    std::string tiles;
    // Numbers joined by single spaces with none in front: 0 1 2 and so on up to 162, then 0 again,
    // until there are 300 of them. No tab or line feed may be used here, as reading would drop it
    // and break the round trip.
    for (int i = 0; i < 300; ++i) tiles += (i ? " " : "") + std::to_string(i % 163);
    layers.add_child("lower", tiles);
    layers.add_child("upper").set_attribute("note", "it's \"quoted\"");
    return root;
}

TEST(XmlWriterTest, WriteReadWriteIsByteIdentical) {
    auto root = map_like_tree();
    std::string first = XmlWriter::to_text(*root);
    XmlReadResult read = XmlReader::read_text(first);
    ASSERT_TRUE(read.ok()) << read.error->what().raw();
    // Byte equality alone would miss data that the writer loses on the first pass, so the tree
    // read back is compared with the original too.
    EXPECT_EQ(xml_dump(read.root.get()), xml_dump(root.get()));
    EXPECT_EQ(XmlWriter::to_text(*read.root), first);
}

// The writer passes tabs and line feeds through unescaped and the reader removes them, so such
// text does not survive a round trip: a, tab, b, line feed, c comes back as abc.
TEST(XmlWriterTest, TabsAndLineFeedsInTextVanishOnReading) {
    auto root = std::make_unique<XmlNode>("a");
    root->add_child("t", "a\tb\nc");
    XmlReadResult read = XmlReader::read_text(XmlWriter::to_text(*root));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.root->first_child()->content, "abc");
}

TEST(XmlWriterTest, OnlyTheGivenElementAndItsDescendantsArePrinted) {
    XmlNode root("r");
    XmlNode& first = root.add_child("first");
    first.add_child("inner");
    root.add_child("second");
    // Indentation starts from the element passed in: first is at column 0 although it is a child
    // in its own tree.
    EXPECT_EQ(XmlWriter::to_text(first), kDeclaration + "<first>\n\t<inner />\n</first>\n");
}

TEST(XmlWriterTest, GeneratingTwiceGivesTheSameText) {
    auto root = map_like_tree();
    XmlWriter writer;
    // Before the first generate the text is empty, without even the declaration.
    EXPECT_EQ(writer.text(), "");
    writer.generate(*root);
    std::string first = writer.text();
    // The second call must replace the text; appending would double it.
    writer.generate(*root);
    EXPECT_EQ(writer.text(), first);
}

TEST(XmlWriterTest, DeepAndWideTreesAreIndentedAndClosedInOrder) {
    // Indentation makes the text grow with the square of the depth, so the depth stays modest.
    constexpr int kDepth = XmlReader::MAX_DEPTH - 1;  // levels below the root
    XmlNode deep("e");
    XmlNode* node = &deep;
    // Moves `node` down to each new child, so after the loop it points at the deepest element.
    // With the root there are MAX_DEPTH levels, the most the reader accepts.
    for (int i = 0; i < kDepth; ++i) node = &node->add_child("e");
    node->content = "bottom";
    std::string text = XmlWriter::to_text(deep);
    // The deepest element has kDepth ancestors, hence that many tabs; the line feeds on both sides
    // make sure the whole line matches.
    EXPECT_NE(text.find("\n" + std::string(kDepth, '\t') + "<e>bottom</e>\n"), std::string::npos);
    // The last six characters are a line feed, the four of </e> and a line feed, so the root
    // closes last and without indentation.
    EXPECT_EQ(text.substr(text.size() - 6), "\n</e>\n");
    XmlReadResult read = XmlReader::read_text(text);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(XmlWriter::to_text(*read.root), text);

    constexpr size_t kWidth = 300000;
    XmlNode wide("w");
    for (size_t i = 0; i < kWidth; ++i) wide.add_child("c");
    // The root's opening line takes 4 characters, each child line (tab, <c />, line feed) takes 7,
    // and the closing line takes 5. For 300000 children that is 2100009 beyond the declaration.
    EXPECT_EQ(XmlWriter::to_text(wide).size(), kDeclaration.size() + 4 + kWidth * 7 + 5);
}

TEST(XmlWriterTest, TreeDeeperThanTheReaderTakesIsRefused) {
    TempDir dir;
    XmlNode deep("e");
    XmlNode* node = &deep;
    // Starts at 1 because the root is already the first level, so the tree is exactly as deep as
    // allowed and to_text accepts it. The child added afterwards is one level over.
    for (int i = 1; i < XmlReader::MAX_DEPTH; ++i) node = &node->add_child("e");
    EXPECT_NO_THROW(XmlWriter::to_text(deep));
    node->add_child("too-deep");
    try {
        XmlWriter::write_file(deep, dir.file("map1.xml"));
        ADD_FAILURE() << "written";
    } catch (const Glib::MarkupError& error) {
        EXPECT_NE(error.what().raw().find("“too-deep” lies more than 1000 levels deep"),
                  std::string::npos)
            << error.what().raw();
    }
    // The depth is refused before the file is created, so no half-written map remains.
    EXPECT_FALSE(Glib::file_test(dir.file("map1.xml"), Glib::FILE_TEST_EXISTS));
}

TEST(XmlWriterTest, TextThatIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    XmlNode good("a", "old");
    XmlWriter writer;
    writer.generate(good);
    const std::string before = writer.text();
    // Each function spoils one place where text can stand: content, attribute value, attribute
    // name, the content of a further child, and the element's own name.
    for (auto spoil : std::vector<std::function<void(XmlNode&)>>{
             [](XmlNode& n) { n.content = "caf\xe9"; },  // Latin-1
             [](XmlNode& n) { n.set_attribute("k", "\xff"); },
             [](XmlNode& n) { n.set_attribute("\xc3", "v"); },
             [](XmlNode& n) { n.add_child("tileset", "\xed\xa0\x80.png"); },  // surrogate
             [](XmlNode& n) {
                 // The literal is split because a hex escape takes in as many hex digits as
                 // follow: in one piece, \xe9af would be read as a single escape.
                 n.name =
                     "l\xe9"
                     "af";
             }}) {
        XmlNode bad("map");
        // The fault lies below a valid root, so the check has to reach the descendants as well.
        spoil(bad.add_child("leaf"));
        try {
            writer.generate(bad);
            ADD_FAILURE() << "invalid UTF-8 was written";
        } catch (const Glib::MarkupError& error) {
            EXPECT_EQ(error.code(), Glib::MarkupError::BAD_UTF8);
            EXPECT_NE(error.what().raw().find("not valid UTF-8"), std::string::npos)
                << error.what().raw();
        }
        // A failed generate must leave the text of the earlier, valid tree in place.
        EXPECT_EQ(writer.text(), before);
        EXPECT_THROW(XmlWriter::write_file(bad, dir.file("map1.xml")), Glib::MarkupError);
        EXPECT_FALSE(Glib::file_test(dir.file("map1.xml"), Glib::FILE_TEST_EXISTS));
    }
    // Valid text outside ASCII is written unchanged.
    XmlNode accented("a", "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_NE(XmlWriter::to_text(accented).find("caf\xc3\xa9 \xe2\x82\xac"), std::string::npos);
}

TEST(XmlWriterFileTest, WritesTheTextToAFile) {
    TempDir dir;
    auto root = map_like_tree();
    XmlWriter::write_file(*root, dir.file("map1.xml"));
    EXPECT_EQ(Glib::file_get_contents(dir.file("map1.xml")), XmlWriter::to_text(*root));

    // A fresh writer holds no text and writes an empty file.
    XmlWriter().write(dir.file("map1.xml"));
    // The file held a whole map a moment ago, so this also shows that write replaces the old
    // content completely.
    EXPECT_EQ(Glib::file_get_contents(dir.file("map1.xml")), "");
}

TEST(XmlWriterFileTest, FailureIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    XmlNode root("a", "new");
    XmlWriter writer;
    // Generated once: the two failing writes and the final good one use this same text.
    writer.generate(root);
    // Missing directory.
    EXPECT_THROW(writer.write(dir.file("missing/map1.xml")), Glib::FileError);
    // A directory where the file should go: fails even for root, and nothing is replaced.
    ASSERT_EQ(g_mkdir(dir.file("taken").c_str(), 0755), 0);
    try {
        writer.write(dir.file("taken"));
        ADD_FAILURE() << "writing over a directory succeeded";
    } catch (const Glib::FileError& error) {
        EXPECT_FALSE(error.what().empty());
    }
    // The failed write must not have removed or replaced the directory.
    EXPECT_TRUE(Glib::file_test(dir.file("taken"), Glib::FILE_TEST_IS_DIR));
    // The writer is unchanged and can write again.
    writer.write(dir.file("map1.xml"));
    EXPECT_EQ(Glib::file_get_contents(dir.file("map1.xml")), kDeclaration + "<a>new</a>\n");
}

}  // namespace
