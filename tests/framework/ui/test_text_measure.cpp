#include <gtest/gtest.h>

#include <string>

#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ui_test {
namespace {

// Six letters 6 x 10, a wide letter, a space and an at-sign of their own
// heights, so every sum below tells which glyphs were counted.
std::vector<Cell> MeasureCells() {
    std::vector<Cell> cells;
    for (char16_t c = u'a'; c <= u'f'; ++c) cells.push_back({c, (c - u'a') * 6, 0, 6, 10});
    cells.push_back({u'W', 40, 0, 10, 20});
    cells.push_back({u' ', 60, 0, 4, 8});
    cells.push_back({u'@', 70, 0, 5, 14});
    return cells;
}

class MeasureTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_GT(LoadCells("measure", MeasureCells()), 0);
    }
};

TEST_F(MeasureTest, WidthCountsGlyphsAndSkipsCodes) {
    const struct {
        const char16_t* text;
        float width;
    } cases[] = {
        {u"ab", 12.0f},
        {u"@@", 5.0f},            // one at-sign
        {u"@FF000080ab", 12.0f},  // a colour code draws nothing
        {u"a\nbbW", 22.0f},       // the widest line
        {u"a@12", 11.0f},         // a cut code is plain text: "1", "2" have no glyph
        {u"xyz", 0.0f},           // no glyphs, no width
        {u"", 0.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Text_GetWidth(c.text), c.width) << c.width;
    EXPECT_FLOAT_EQ(Text_MeasureWidth(u"abcW", 2), 12.0f);
    EXPECT_FLOAT_EQ(Text_GetWidthNarrow("ab W"), 26.0f);
}

TEST_F(MeasureTest, HeightTakesTheTallestGlyphPerLine) {
    const struct {
        const char16_t* text;
        float height;
        int lines;
    } cases[] = {
        {u"aW", 20.0f, 1},
        {u"a\n\nW", 38.0f, 3},  // the empty inner line is as high as the space
        {u"a\n", 10.0f, 2},     // an empty last line adds nothing
        {u"@@", 14.0f, 1},
    };
    for (const auto& c : cases) {
        int lines = 0;
        EXPECT_FLOAT_EQ(Text_GetHeight(c.text, &lines), c.height);
        EXPECT_EQ(lines, c.lines);
    }
    int lines = 0;
    EXPECT_FLOAT_EQ(Text_MeasureHeight(u"a\nW", 2, &lines), 10.0f);
    EXPECT_EQ(lines, 2);
    EXPECT_FLOAT_EQ(Text_GetHeightNarrow("a\nW", nullptr), 30.0f);
}

TEST_F(UiTest, BorderAndScaleShrinkAdvanceAndLineStep) {
    ASSERT_GT(LoadCells("bordered", MeasureCells(), 1), 0);
    Text_SetScale(2.0f);
    // Advance: w - scale x border; lines overlap by scale y x border.
    EXPECT_FLOAT_EQ(Text_GetWidth(u"ab"), 2 * (12.0f - 2.0f));
    EXPECT_FLOAT_EQ(Text_GetHeight(u"a\nW", nullptr), 20.0f + 40.0f - 2.0f);
}

TEST_F(MeasureTest, WrapBreaksAtTheLastSpaceAndDropsIt) {
    std::u16string out;
    // Holds "abc", the space and two letters: 3 x 6 + 4 + 2 x 6.
    Text_Wrap(out, u"abc def", 34);
    EXPECT_EQ(out, u"abc\ndef");
    Text_Wrap(out, u"abc def", 40);
    EXPECT_EQ(out, u"abc def");
    Text_Wrap(out, u"abcdef", 20);  // no space: a break after the letter that overflows
    EXPECT_EQ(out, u"abcd\nef");
    Text_Wrap(out, u"ab   cd", 16);  // one space of a longer run reaches the new line
    EXPECT_EQ(out, u"ab\n cd");
}

}  // namespace
}  // namespace ui_test
