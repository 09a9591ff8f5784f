/*
 * Checks the settings and document helpers of project_file by sending short XML texts through
 * XmlReader, the helper under test and, where output matters, XmlWriter. What write_settings puts
 * into a tree is read back with read_settings, so both must agree on which of several elements
 * with the same name counts. The document tests use real files in a temporary directory and expect
 * failures to arrive as Glib::Error.
 */
#include "core/project_file.h"

#include <gtest/gtest.h>

#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "project_files_fixture.h"

// The scale stands there twice: 3 inside x and 1 directly below the root. The nested one comes
// first in the text, so 3 is expected, and the blank before it does no harm. The text abc is no
// number and reads as 0.
TEST(ProjectFile, SettingsAreFoundAnywhereFirstOneWins) {
    XmlReader reader;
    reader.parse_text(
        "<project><x><current_scale> 3</current_scale></x><current_layer>2</current_layer>"
        "<current_scale>1</current_scale><current_map>abc</current_map></project>");
    auto settings = project_file::read_settings(*reader.get_root());
    EXPECT_EQ(settings.current_scale, 3);
    EXPECT_EQ(settings.current_layer, 2);
    EXPECT_EQ(settings.current_map, 0);
}

TEST(ProjectFile, SettingsAreWrittenInTheirOrder) {
    // The values are layer 1, map 4, scale 2, in the order of the struct's fields, while the text
    // puts the map first. Three different numbers expose a swapped pair.
    EXPECT_EQ(XmlWriter::to_text(*project_file::settings_node({1, 4, 2})),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_map>4</current_map>\n\t<current_layer>1</current_layer>\n"
              "\t<current_scale>2</current_scale>\n</project>\n");
}

TEST(ProjectFile, WrittenSettingsReplaceTheElementsReadAndKeepEverythingElse) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        // The new project's own order stays.
        {"<project><current_layer>0</current_layer><current_map>0</current_map>"
         "<current_scale>0</current_scale></project>",
         "<project>\n\t<current_layer>2</current_layer>\n\t<current_map>7</current_map>\n"
         "\t<current_scale>3</current_scale>\n</project>\n"},
        // The element that counts on reading gets the value, wherever it stands; others and
        // their attributes stay.
        {"<project><x><current_scale>1</current_scale></x><other a=\"1\">keep"
         "</other><current_scale>0</current_scale></project>",
         "<project>\n\t<x>\n\t\t<current_scale>3</current_scale>\n\t</x>\n"
         "\t<other a=\"1\">keep</other>\n\t<current_scale>0</current_scale>\n"
         "\t<current_map>7</current_map>\n\t<current_layer>2</current_layer>\n</project>\n"},
    };
    for (const Case& c : cases) {
        XmlReader reader;
        reader.parse_text(c.text);
        auto root = reader.take_root();
        // Changes the tree in place. In the second case the nested scale goes from 1 to 3, the
        // later 0 stays, and the missing map and layer are added at the end.
        project_file::write_settings(*root, {2, 7, 3});
        EXPECT_EQ(XmlWriter::to_text(*root),
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n") + c.written);
        const auto settings = project_file::read_settings(*root);
        EXPECT_EQ(settings.current_layer, 2);
        EXPECT_EQ(settings.current_map, 7);
        EXPECT_EQ(settings.current_scale, 3);
    }
}

TEST(ProjectFile, DocumentWithoutElementNamesTheFile) {
    ProjectDirFixture dir;
    for (const char* text : {"", "  \n\t ", "<?xml version=\"1.0\" ?>"}) {
        dir.write("p.rproject", text);
        try {
            project_file::read_document(dir.file("p.rproject"), "project file");
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const Glib::Error& error) {
            // The second argument of read_document becomes part of the message.
            EXPECT_EQ(error.what(),
                      "The project file “" + dir.file("p.rproject") + "” holds no XML element.");
        }
    }
}

TEST(ProjectFile, ReaderErrorsReachTheCaller) {
    ProjectDirFixture dir;
    EXPECT_THROW(project_file::read_document(dir.file("missing.xml"), "game file"), Glib::Error);
    // The title is closed by the game tag, so the text is not well formed.
    dir.write("bad.xml", "<game><title>x</game>");
    EXPECT_THROW(project_file::read_document(dir.file("bad.xml"), "game file"), Glib::Error);
    dir.write("good.xml", "<game><title>Quest</title></game>");
    auto root = project_file::read_document(dir.file("good.xml"), "game file");
    EXPECT_EQ(project_file::text_of(*root, "title"), "Quest");
    // A missing element reads as empty text, not as an error.
    EXPECT_EQ(project_file::text_of(*root, "party"), "");
}
