// A problem's message as the command line prints it: one line, whatever breaks it held.
#include <gtest/gtest.h>

#include "core/problem.h"

namespace {

TEST(ProblemTest, OneLineJoinsTheLinesWithASpace) {
    const struct {
        const char* message;
        const char* line;
    } cases[] = {
        {"One line.", "One line."},
        {"mended:\n• a\nEvery other map.", "mended: • a Every other map."},
        {"Windows breaks \r\n  and indents\r\n", "Windows breaks and indents"},
        {"\n\nblank lines\n\n\nbetween\n", "blank lines between"},
        {"spaces  within a line stay", "spaces  within a line stay"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const Problem problem{"data/maps/maptree.xml", Problem::Severity::WARNING, c.message};
        EXPECT_EQ(problem.one_line(), c.line) << c.message;
    }
}

}  // namespace
