/*
 * Checks the function table that RwString_FillFuncs fills: ASCII case folding, character searches,
 * in-place case changes and several C library entries. The fixture fills a new table before each
 * test, and a failed fill ends the test before its body runs, so calls through s do not meet
 * unfilled pointers.
 */
#include <gtest/gtest.h>

#include "engine/core/string_funcs.h"

namespace {

class StringFuncsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RwString_FillFuncs(&s)); }
    RwStringFuncs s{};
};

// Reduces a comparison result to -1, 0 or 1, because the tests fix its sign and not its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST_F(StringFuncsTest, CompareNoCaseFoldsOnlyAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // A null on either side gives 0, the same as equal strings, so a zero result alone does not
    // prove a match.
    const Case cases[] = {
        {"ABC", "abd", -1},   {"abc", "ABC", 0},   {"Texture01", "tEXTURE01", 0}, {"ab", "abc", -1},
        {"abc", "ab", 1},     {"[", "A", -1},  // 'A' folds to 'a' (97), '[' is 91
        {"\xC9", "\xE9", -1},                  // no folding outside ASCII
        {nullptr, "abc", 0},  {"abc", nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(s.compareNoCase(c.a, c.b)), c.sign)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    }
}

TEST_F(StringFuncsTest, CharacterSearchesIncludeTheTerminator) {
    const char text[] = "a/b/c";
    EXPECT_EQ(s.strchr(text, '/'), text + 1);
    EXPECT_EQ(s.strrchr(text, '/'), text + 3);
    EXPECT_EQ(s.strchr(text, '\0'), text + 5);
    EXPECT_EQ(s.strrchr(text, '\0'), text + 5);
    EXPECT_EQ(s.strchr(text, 'x'), nullptr);
    EXPECT_EQ(s.strrchr(text, 'x'), nullptr);
}

TEST_F(StringFuncsTest, CaseChangesInPlaceTouchOnlyAsciiLetters) {
    char text[] = "Abz[9\xE9";
    EXPECT_EQ(s.toUpper(text), text);
    EXPECT_STREQ(text, "ABZ[9\xE9");
    EXPECT_EQ(s.toLower(text), text);
    EXPECT_STREQ(text, "abz[9\xE9");
    EXPECT_EQ(s.toUpper(nullptr), nullptr);
    EXPECT_EQ(s.toLower(nullptr), nullptr);
}

TEST_F(StringFuncsTest, LibraryEntriesAreFilled) {
    char out[32];
    s.sprintf(out, "%s-%d", "tex", 7);
    EXPECT_STREQ(out, "tex-7");
    int value = 0;
    EXPECT_EQ(s.sscanf("v=42", "v=%d", &value), 1);
    EXPECT_EQ(value, 42);
    // "-7" begins at index 3 of "tex-7".
    EXPECT_EQ(s.strstr(out, "-7"), out + 3);
    EXPECT_EQ(s.strlen(out), 5u);
    EXPECT_FALSE(RwString_FillFuncs(nullptr));
}

}  // namespace
