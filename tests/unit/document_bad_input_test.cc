// Every broken project folder of the editor's bad-input table, opened by the project document
// alone: the same outcome and message as the editor shows, nothing written, nothing left open.
#include <glibmm/miscutils.h>
#include <gtest/gtest.h>

#include "bad_project_cases.h"
#include "core/project_document.h"
#include "project_snapshot.h"
#include "render/tileset.h"
#include "render/tileset_cache.h"
#include "row_names.h"

namespace {

using namespace bad_project;

// googletest builds a new fixture object for each row, so a row spoils its own project and opens
// it with a document that has held nothing before.
class DocumentBadInputTest : public testing::TestWithParam<Case> {
  protected:
    // What the editor's status bar says when map 1 is selected: why it is not loaded, or why
    // its tileset image could not be read.
    std::string map_message() {
        // Comes first because a map that is not loaded is explained by its load failure, and the
        // question of its tileset image does not arise.
        if (!document.is_loaded(1)) return document.load_failure_message(1);
        std::string error;
        const std::string file = document.tileset_file(1, &error);
        // Two sources can explain a missing image: the document fills error when it cannot name
        // the file, otherwise a fresh cache reads the file and its own error, empty on success, is
        // the answer.
        return error.empty() ? TilesetCache().get(file)->load_error() : error;
    }
    // Serves both after a failed opening and after close(), so the two have to leave the same
    // empty state.
    void expect_nothing_open() {
        EXPECT_FALSE(document.is_open());
        EXPECT_EQ(document.get_tree().size(), 0u);
        EXPECT_TRUE(document.get_maps().empty());
        EXPECT_TRUE(document.get_tilesets().empty());
        EXPECT_EQ(document.get_game_title(), "");
    }

    TestProject project;
    ProjectDocument document;
};

TEST_P(DocumentBadInputTest, IsReportedAndChangesNothing) {
    const Case& c = GetParam();
    write_valid_project(project);
    c.spoil(project);
    // Taken after the row's damage is done, so the comparison at the end shows only what opening
    // the project changed.
    const auto before = snapshot(project.path());

    const DocumentResult result = document.open(project.project_file());
    if (result.ok) {
        // A successful opening tells only what it had to mend.
        ASSERT_EQ(result.problems.size(), c.open_message.empty() ? 0u : 1u);
        // A row with an open_message expects exactly one problem, a warning about the tree file; a
        // row without one expects an empty list.
        if (!c.open_message.empty()) {
            EXPECT_NE(result.problems[0].message.find(c.open_message), std::string::npos)
                << result.problems[0].message;
            EXPECT_EQ(result.problems[0].file, "data/maps/maptree.xml");
            EXPECT_EQ(result.problems[0].severity, Problem::Severity::WARNING);
        }
    }

    switch (c.outcome) {
        case Outcome::OPEN_FAILS:
            EXPECT_FALSE(result.ok);
            ASSERT_EQ(result.problems.size(), 1u);
            EXPECT_NE(result.problems[0].message.find(c.message_part), std::string::npos)
                << result.problems[0].message;
            // The problem is about the file the message names.
            EXPECT_NE(c.message_part.find(Glib::path_get_basename(result.problems[0].file)),
                      std::string::npos)
                << result.problems[0].file;
            EXPECT_EQ(result.problems[0].severity, Problem::Severity::ERROR);
            expect_nothing_open();
            break;
        case Outcome::ROOT_ROW_ONLY:
            ASSERT_TRUE(result.ok);
            EXPECT_EQ(document.get_tree().size(), 0u);
            break;
        case Outcome::MAP_NOT_LOADED:
            ASSERT_TRUE(result.ok);
            EXPECT_EQ(document.get_tree().children(0), std::vector<int>{1});
            // The two names tell the states apart: the map that failed to load goes by "Tree One",
            // while under MAP_SHOWN the loaded one goes by "One".
            EXPECT_EQ(document.map_name(1), "Tree One");
            EXPECT_FALSE(document.is_loaded(1));
            EXPECT_NE(map_message().find(c.message_part), std::string::npos) << map_message();
            break;
        case Outcome::MAP_SHOWN:
            ASSERT_TRUE(result.ok);
            ASSERT_TRUE(document.is_loaded(1));
            EXPECT_EQ(document.map_name(1), "One");
            // The empty case needs its own comparison, since searching for an empty string
            // succeeds in any message and would let an unexpected error pass.
            if (c.message_part.empty()) {
                EXPECT_EQ(map_message(), "");
            } else {
                EXPECT_NE(map_message().find(c.message_part), std::string::npos) << map_message();
            }
            break;
    }
    if (document.is_open() && c.document_check) c.document_check(document);
    for (const Problem& problem : result.problems) {
        EXPECT_TRUE(g_utf8_validate(problem.message.c_str(), -1, nullptr)) << problem.message;
    }
    // Also runs for rows whose opening failed: map 1 is then not loaded, so the text comes from
    // load_failure_message() of a document that is not open.
    EXPECT_TRUE(g_utf8_validate(map_message().c_str(), -1, nullptr)) << map_message();
    EXPECT_FALSE(document.has_unsaved_changes());
    EXPECT_EQ(snapshot(project.path()), before);

    document.close();
    expect_nothing_open();
}

INSTANTIATE_TEST_SUITE_P(Rows, DocumentBadInputTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             // googletest needs a distinct name for each row, so the index goes in
                             // along with the description.
                             return row_name("r", info.index, info.param.what);
                         });

}  // namespace
