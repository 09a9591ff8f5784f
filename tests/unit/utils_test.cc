/*
 * Pins down the small text and number helpers at their edges, such as empty input, a null byte
 * inside a string, the ends of int32_t and characters of several bytes. Most tests run a table
 * through one helper and add the input to the failure message, so the failing row can be found.
 */
#include "core/utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(UtilsTest, CleanFileContentRemovesTabsAndLineFeedsOnly) {
    struct Case {
        std::string in, out;
    };
    // Tabs and line feeds go even inside text, so x, tab, y becomes xy, while carriage returns and
    // spaces stay. The last row gives explicit lengths because a plain literal would end at its
    // null byte.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"abc", "abc"},
                                           {"\t\n", ""},
                                           {"\n\t<a>\n\t\t<b>x\ty</b>\n</a>\n", "<a><b>xy</b></a>"},
                                           {"a\r\nb", "a\rb"},
                                           {"  spaces stay ", "  spaces stay "},
                                           {std::string("a\0\tb", 4), std::string("a\0b", 3)}}) {
        EXPECT_EQ(utils_clean_file_content(c.in), c.out) << c.in;
        std::string in_place = c.in;
        utils_clean_file_content_in_place(in_place);
        EXPECT_EQ(in_place, c.out) << c.in;
    }
}

TEST(UtilsTest, StringReplaceIsLiteralAndNonOverlapping) {
    struct Case {
        std::string text, old, replacement, out;
    };
    // Matches are taken from the left without overlap: in aaa the first two letters become b and
    // the third stays, giving ba. An empty search text changes nothing. Inserted text is not
    // searched again, or the last row would never finish.
    for (const Case& c : std::vector<Case>{{"a.b.c", ".", "", "abc"},
                                           {"aaa", "aa", "b", "ba"},
                                           {"x*y+z", "*", "\\1", "x\\1y+z"},
                                           {"(.)", "(.)", "$", "$"},
                                           {"abc", "", "-", "abc"},
                                           {"", "a", "b", ""},
                                           {"abab", "ab", "abab", "abababab"}}) {
        EXPECT_EQ(string_replace(c.text, c.old, c.replacement), c.out) << c.text << " / " << c.old;
    }
}

TEST(UtilsTest, IsInRangeTakesTheBoundsInEitherOrder) {
    struct Case {
        int32_t value, a, b;
        bool in;
    };
    // Both bounds are inside the range. The last two rows span the whole of int32_t, where
    // subtracting one bound from the other would overflow, so the check cannot rely on the width.
    for (const Case& c : std::vector<Case>{{5, 1, 10, true},
                                           {5, 10, 1, true},
                                           {1, 1, 10, true},
                                           {10, 10, 1, true},
                                           {0, 1, 10, false},
                                           {11, 10, 1, false},
                                           {3, 3, 3, true},
                                           {4, 3, 3, false},
                                           {kMin, kMin, kMax, true},
                                           {kMax, kMax, kMin, true}}) {
        EXPECT_EQ(utils_is_in_range(c.value, c.a, c.b), c.in)
            << c.value << " " << c.a << " " << c.b;
    }
}

TEST(UtilsTest, BoolIsExactlyTrue) {
    EXPECT_TRUE(bool_parse("true"));
    // Anything but the exact lower-case word counts as false, so a caller cannot tell "false" from
    // malformed text.
    for (const char* text : {"TRUE", "True", "1", "", " true", "true ", "yes", "false"}) {
        EXPECT_FALSE(bool_parse(text)) << text;
    }
    EXPECT_EQ(bool_to_string(true), "true");
    EXPECT_EQ(bool_to_string(false), "false");
}

TEST(UtilsTest, IntParseReadsSignAndDigitsAndSaturates) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // Reading skips leading white space, takes at most one sign and stops at the first character
    // that is not a digit: 0x1F gives 0 because x ends it. Text without digits also gives 0.
    // Values out of range stop at the nearer limit, so 2147483648 becomes 2147483647, but leading
    // zeros do not count towards overflow.
    for (const Case& c : std::vector<Case>{{"42", 42},
                                           {"  \t\n\v\f\r-17", -17},
                                           {"+8", 8},
                                           {"007", 7},
                                           {"12abc", 12},
                                           {"3 4", 3},
                                           {"1.9", 1},
                                           {"", 0},
                                           {"   ", 0},
                                           {"abc", 0},
                                           {"-", 0},
                                           {"- 5", 0},
                                           {"+-5", 0},
                                           {"0x1F", 0},
                                           {"2147483647", kMax},
                                           {"2147483648", kMax},
                                           {"-2147483648", kMin},
                                           {"-2147483649", kMin},
                                           {"99999999999999999999", kMax},
                                           {"-99999999999999999999", kMin},
                                           {"000000000000000000000000000005", 5},
                                           {std::string(1000, '9'), kMax}}) {
        EXPECT_EQ(int_parse(c.text), c.value) << c.text;
    }
}

}  // namespace

TEST(UtilsTest, ShortenedKeepsShortTextAndCutsLongTextAtACharacter) {
    EXPECT_EQ(utils_shortened("", 3), "");
    EXPECT_EQ(utils_shortened("abc", 3), "abc");
    // The ellipsis comes on top of the limit: 3 characters are kept and a fourth is added.
    EXPECT_EQ(utils_shortened("abcd", 3), "abc…");
    EXPECT_EQ(utils_shortened("\xc3\xa9t\xc3\xa9\xe2\x82\xac", 4), "\xc3\xa9t\xc3\xa9\xe2\x82\xac");
    // The limit counts characters, not bytes: the cut after 3 characters falls at byte 5, since é
    // takes two bytes.
    EXPECT_EQ(utils_shortened("\xc3\xa9t\xc3\xa9\xe2\x82\xac!", 3), "\xc3\xa9t\xc3\xa9…");
    EXPECT_EQ(utils_shortened("\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 1), "\xf0\x9f\x98\x80…");
    const std::string huge(10'000'000, 'n');
    EXPECT_EQ(utils_shortened(huge), std::string(SHOWN_NAME_CHARS, 'n') + "…");
}
