/*
 * Checks how XML text or a file becomes a tree of XmlNode, and what remains when reading fails.
 * Tables of cases run through parameterised tests that flatten the tree with xml_dump, so an
 * expected result is one short string. Reading is exercised in two ways: the static read_text and
 * read_file hand back an XmlReadResult with root and error, while an XmlReader object throws and
 * keeps its tree for get_root or take_root. Tabs and line feeds are taken out of the text before
 * parsing, which explains many of the expected values.
 */
#include "core/xml_reader.h"

#include <glibmm/fileutils.h>
#include <glibmm/markup.h>
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "xml_test_util.h"

namespace {

struct ReadCase {
    // gtest uses the label as part of the test's name, so it must be unique in its table and hold
    // just letters, digits and underscores.
    const char* label;
    std::string text;
    std::string tree;  // xml_dump of the root
};

class XmlReaderTreeTest : public testing::TestWithParam<ReadCase> {};

TEST_P(XmlReaderTreeTest, BuildsTheTree) {
    const ReadCase& c = GetParam();
    XmlReadResult result = XmlReader::read_text(c.text);
    // The streamed message is evaluated just when ok() is false, so error is not dereferenced for
    // a document that was read well.
    EXPECT_TRUE(result.ok()) << result.error->what().raw();
    EXPECT_EQ(xml_dump(result.root.get()), c.tree);
}

// Attributes are dumped in name order whatever their order in the text: k before c in the source
// still prints c first. A raw carriage return in an attribute turns into a space but &#13; stays,
// because the parser normalises raw characters and not decoded references.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReaderTreeTest,
    testing::Values(
        ReadCase{"top_level_attributes_dropped", "<a x='1'><b y=\"2\">t</b></a>", "a[b(y=2)\"t\"]"},
        ReadCase{"repeated_attribute_later_value_wins", "<a><b x='1' y='2' x='3'/></a>",
                 "a[b(x=3,y=2)]"},
        ReadCase{"byte_order_mark_skipped", "\xEF\xBB\xBF<?xml version='1.0'?><a><b/></a>", "a[b]"},
        ReadCase{"children_in_order", "<a><c/><b/><c>2</c></a>", "a[c b c\"2\"]"},
        ReadCase{"last_text_run_wins", "<a>before<b/>after</a>", "a\"after\"[b]"},
        ReadCase{"tab_inside_text_removed", "<a><v>x\ty</v></a>", "a[v\"xy\"]"},
        ReadCase{"line_feed_inside_attribute_removed", "<a><v k='1\n2'/></a>", "a[v(k=12)]"},
        ReadCase{"indentation_never_becomes_text", "<a>\n\t<b>\n\t\t<c>x</c>\n\t</b>\n</a>\n",
                 "a[b[c\"x\"]]"},
        // The markup parser turns a carriage return into a line feed; it survives as text.
        ReadCase{"carriage_return_survives", "<a>\r\n<b>x</b>\r\n</a>", "a\"\n\"[b\"x\"]"},
        ReadCase{"carriage_return_in_attribute_becomes_space",
                 "<a><v k=\"x\ry\" c=\"x&#13;y\"/></a>", "a[v(c=x\ry,k=x y)]"},
        ReadCase{"entities_decoded", "<a><t>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</t></a>",
                 "a[t\"<&>\"'AB\"]"},
        ReadCase{"utf8_kept", "<a><t>caf\xc3\xa9 \xe2\x82\xac</t></a>",
                 "a[t\"caf\xc3\xa9 \xe2\x82\xac\"]"},
        ReadCase{"declaration_comment_doctype_dropped",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE a>\n<!-- c -->"
                 "<a><!-- inner --><b/><?pi x?></a><!-- after -->",
                 "a[b]"},
        ReadCase{"cdata_text_lost", "<a><t><![CDATA[kept?]]></t></a>", "a[t]"},
        ReadCase{"empty_element_and_pair_alike", "<a><b></b><c/></a>", "a[b c]"},
        // A stray second top-level element changes nothing of the first one's tree.
        ReadCase{"second_top_level_element_ignored", "<a><b>1</b></a><c x='2'><b>3</b>t</c><d/>",
                 "a[b\"1\"]"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

struct ErrorCase {
    const char* label;
    std::string text;
    Glib::MarkupError::Code code;
    std::string partial_tree;  // what was read before the error
};

class XmlReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

// Runs each bad text through both interfaces, the throwing one and the one that stores the error,
// and expects the same partial tree from each.
TEST_P(XmlReaderErrorTest, ReportsAMarkupErrorAndKeepsThePartialTree) {
    const ErrorCase& c = GetParam();
    XmlReader reader;
    try {
        reader.parse_text(c.text);
        // Reached when parse_text returns normally; without it a document wrongly accepted would
        // skip the checks in the handler.
        ADD_FAILURE() << "no error for " << c.label;
    } catch (const Glib::MarkupError& error) {
        EXPECT_EQ(error.code(), c.code) << error.what().raw();
        EXPECT_FALSE(error.what().empty());
    }
    EXPECT_EQ(xml_dump(reader.get_root()), c.partial_tree);

    XmlReadResult result = XmlReader::read_text(c.text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->domain(), G_MARKUP_ERROR);
    EXPECT_EQ(xml_dump(result.root.get()), c.partial_tree);
}

// The partial tree of "<a><b>12" shows b without text, since the parser hands text over when it
// meets the next tag. In line_feed_as_only_separator the cleaned tag reads <bx="1"/>, which fails
// before any child is added, so a stands alone.
INSTANTIATE_TEST_SUITE_P(
    BadDocuments, XmlReaderErrorTest,
    testing::Values(
        ErrorCase{"empty", "", Glib::MarkupError::EMPTY, "(none)"},
        ErrorCase{"whitespace_only", " \t\n\r\n ", Glib::MarkupError::EMPTY, "(none)"},
        ErrorCase{"cut_off_inside_element", "<a><b>12", Glib::MarkupError::PARSE, "a[b]"},
        ErrorCase{"cut_off_inside_tag", "<a><b/><c x=\"", Glib::MarkupError::PARSE, "a[b]"},
        ErrorCase{"not_xml", "just some words", Glib::MarkupError::PARSE, "(none)"},
        ErrorCase{"mismatched_end", "<a><b></c></a>", Glib::MarkupError::PARSE, "a[b]"},
        ErrorCase{"undefined_entity", "<a><b>&nbsp;</b></a>", Glib::MarkupError::PARSE, "a[b]"},
        ErrorCase{"invalid_utf8", "<a><b>\xff\xfe</b></a>", Glib::MarkupError::BAD_UTF8, "a[b]"},
        // A stray second top-level element is ignored, but one cut off still fails the document.
        ErrorCase{"second_top_level_element_cut_off", "<a><b/></a><c><d>", Glib::MarkupError::PARSE,
                  "a[b]"},
        ErrorCase{"second_top_level_element_broken", "<a><b/></a><c></d>", Glib::MarkupError::PARSE,
                  "a[b]"},
        // The line feed between a name and an attribute vanishes and joins them.
        ErrorCase{"line_feed_as_only_separator", "<a><b\nx=\"1\"/></a>", Glib::MarkupError::PARSE,
                  "a"},
        ErrorCase{"text_after_root", "<a/>junk", Glib::MarkupError::PARSE, "a"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.label; });

// Not an error, unlike the empty and whitespace texts above: a declaration or a comment is enough
// for ok(), and callers must still expect a null root.
TEST(XmlReaderTest, DocumentWithoutElementsHasNoRoot) {
    for (const char* text : {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n", "<!-- only -->"}) {
        XmlReadResult result = XmlReader::read_text(text);
        EXPECT_TRUE(result.ok()) << text;
        EXPECT_EQ(result.root, nullptr) << text;
    }
}

TEST(XmlReaderTest, ErrorPositionsCountInTheCleanedText) {
    XmlReadResult result = XmlReader::read_text("<a>\n\t<b>\n\t\t&bogus;</b>\n</a>\n");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error->what().raw().find("line 1"), std::string::npos)
        << result.error->what().raw();
}

class XmlReaderFileTest : public testing::Test {
  protected:
    std::string path(const char* name) const { return dir_.file(name); }

    // gtest builds a new fixture for each test, so files written by one test are not seen by the
    // next.
    TempDir dir_;
};

TEST_F(XmlReaderFileTest, ReadsAFile) {
    Glib::file_set_contents(path("one.xml"),
                            "<?xml version=\"1.0\" ?>\n<a>\n\t<b k=\"v\">x</b>\n</a>\n");
    XmlReadResult result = XmlReader::read_file(path("one.xml"));
    ASSERT_TRUE(result.ok()) << result.error->what().raw();
    EXPECT_EQ(xml_dump(result.root.get()), "a[b(k=v)\"x\"]");
}

TEST_F(XmlReaderFileTest, MissingFileOrDirectoryGivesTheFileError) {
    // Both targets must fail with the file domain rather than the markup one, and with no root, as
    // nothing reached the parser.
    for (const std::string& target : {path("missing.xml"), dir_.path()}) {
        XmlReadResult result = XmlReader::read_file(target);
        ASSERT_FALSE(result.ok()) << target;
        EXPECT_EQ(result.error->domain(), G_FILE_ERROR) << target;
        EXPECT_FALSE(result.error->what().empty());
        EXPECT_EQ(result.root, nullptr);
    }
    XmlReader reader;
    EXPECT_THROW(reader.parse_file(path("missing.xml")), Glib::FileError);
}

TEST_F(XmlReaderFileTest, EachReadStartsANewTree) {
    Glib::file_set_contents(path("one.xml"), "<a><b/></a>");
    Glib::file_set_contents(path("two.xml"), "<x><y/></x>");
    XmlReader reader;
    reader.parse_file(path("one.xml"));
    EXPECT_EQ(xml_dump(reader.get_root()), "a[b]");
    // A failed read leaves nothing of the earlier tree behind.
    EXPECT_THROW(reader.parse_file(path("missing.xml")), Glib::FileError);
    EXPECT_EQ(reader.get_root(), nullptr);
    // Leaves a partial a[b] in the reader on purpose, so the next parse_file has to discard it
    // before building x[y].
    EXPECT_THROW(reader.parse_text("<a><b>"), Glib::MarkupError);
    reader.parse_file(path("two.xml"));
    EXPECT_EQ(xml_dump(reader.get_root()), "x[y]");
    // Ownership moves to the caller: the tree lives on in `taken` and the reader is left with a
    // null root.
    std::unique_ptr<XmlNode> taken = reader.take_root();
    EXPECT_EQ(xml_dump(taken.get()), "x[y]");
    EXPECT_EQ(reader.get_root(), nullptr);
}

// Builds `depth` elements inside one another; nested(2) is <e><e></e></e>. Each opening tag takes
// three characters, which the insert position in the next test relies on.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

TEST(XmlReaderTest, NestingIsLimited) {
    XmlReadResult deepest = XmlReader::read_text(nested(XmlReader::MAX_DEPTH));
    ASSERT_TRUE(deepest.ok()) << deepest.error->what().raw();
    int depth = 0;
    // Follows the chain of first children, counting the root as level 1.
    for (const XmlNode* node = deepest.root.get(); node; node = node->first_child()) ++depth;
    EXPECT_EQ(depth, XmlReader::MAX_DEPTH);

    // One level too many tests the exact limit; 200000 tests that extreme depth ends in the same
    // error.
    for (int too_deep : {XmlReader::MAX_DEPTH + 1, 200000}) {
        XmlReadResult result = XmlReader::read_text(nested(too_deep));
        ASSERT_FALSE(result.ok()) << too_deep;
        EXPECT_EQ(result.error->code(), Glib::MarkupError::INVALID_CONTENT);
        // The limit is spelled out here, so a change of MAX_DEPTH that alters the message must be
        // repeated in this string.
        EXPECT_NE(result.error->what().raw().find("1000 levels"), std::string::npos);
    }
    // Depth counts open elements only: many siblings at the deepest level are fine.
    std::string wide = nested(XmlReader::MAX_DEPTH - 1);
    std::string leaves;
    for (int i = 0; i < 5000; ++i) leaves += "<leaf/>";
    // The offset is just behind the last opening tag: with a limit of 1000, 999 tags of 3
    // characters end at 2997. The leaves thus sit at level 1000, the deepest one allowed.
    wide.insert(3 * (XmlReader::MAX_DEPTH - 1), leaves);
    EXPECT_TRUE(XmlReader::read_text(wide).ok());
}

}  // namespace
