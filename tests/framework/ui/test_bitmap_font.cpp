/*
 * Checks the bitmap font code from metrics text up to shared handles. FontMetrics_Parse is fed
 * strings directly, while the UiTest cases go through Font_Load, which needs both a texture and
 * its metrics for a name, and look at the result with Font_Get. Handles are small integers that
 * later loads use again, so each test gives back what it loaded; the exact handle numbers expected
 * here depend on that.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_state.h"
#include "framework/ui/text_state_internal.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/framework/ui/ui_fixture.h"
#include "tools/mkdata/font_atlas.h"

namespace ui_test {
namespace {

// 95 glyphs is the inclusive range 0x20 to 0x7E: 126 - 32 + 1. The code u00E9 lies outside it, so
// looking it up must give null and not some other glyph.
TEST_F(UiTest, TheGeneratedFontsLoadWithEveryPrintableCharacter) {
    for (const FontStyle& style : kSampleFonts) {
        SCOPED_TRACE(style.name);
        int handle = Font_Load((std::string("Misc/Textures/") + style.name).c_str());
        ASSERT_GT(handle, 0);
        const BitmapFont* font = Font_Get(handle);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->glyphs.size(), 95u);
        EXPECT_EQ(font->border, 1);
        EXPECT_EQ(font->textureWidth, 256u);
        // A power of two shares no bit with the number below it: 128 & 127 is 0, while 96 & 95 is
        // 64.
        EXPECT_EQ(font->textureHeight & (font->textureHeight - 1), 0u);
        EXPECT_EQ(font->texture->filterAddressing & RW_TEX_FILTER_MASK, 2u);  // linear
        for (char16_t c = 0x20; c <= 0x7E; ++c) EXPECT_NE(BitmapFont_FindGlyph(*font, c), nullptr);
        EXPECT_EQ(BitmapFont_FindGlyph(*font, u'\u00E9'), nullptr);
        // Font_Release takes the variable by reference and sets it to 0, so a released handle is
        // not left behind in it.
        Font_Release(handle);
        EXPECT_EQ(handle, 0);
    }
}

// A glyph is seven hexadecimal fields: six are the bits of floats and the last is the character
// code. 3D200000 is 0.0390625, 40000000 is 2.0 and 21 is the exclamation mark.
TEST(FontMetricsTest, CountsHeadersCommentsAndSeparators) {
    const std::string glyph = "3D200000,0,3D500000,3E200000,40000000,40000000,21\r\n";
    // A rejected text must leave border 0 and no glyphs, even where its header says Border:1. The
    // border is read only from what follows the bracket, so the same words without one give 0. In
    // the case with too few numbers, two glyphs need 14 fields and only 10 are there.
    const struct {
        const char* what;
        std::string text;
        bool loads;
        int32_t border;
        size_t glyphs;
    } cases[] = {
        {"count 0", "// f 8 (--) Spacing:1 Border:1\r\n0\r\n", false, 0, 0},
        {"count 10001", "// f 8 (--) Spacing:1 Border:1\r\n10001\r\n" + glyph, false, 0, 0},
        {"too few numbers", "// f (--) Spacing:1 Border:1\r\n2\r\n" + glyph + "1,2,3", false, 0, 0},
        {"no count", "// f (--) Spacing:1 Border:1\r\n", false, 0, 0},
        {"border read", "// f 8 (--) Spacing:4 Border:3 256x128\r\n1\r\n" + glyph, true, 3, 1},
        {"no bracket", "// f 8 Spacing:4 Border:3\r\n1\r\n" + glyph, true, 0, 1},
        {"bracket last", "// f 8 (--)\r\n1\r\n" + glyph, true, 0, 1},
        {"long comments skipped whole",
         "// h (--) Spacing:1 Border:1\r\n/" + std::string(300, '9') + "\r\n/ 5\r\n1\r\n" + glyph,
         true, 1, 1},
        {"any separators", "// h\n1\n3D200000 0;3D500000|3E200000\n40000000\t40000000 21", true, 0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FontMetrics metrics;
        EXPECT_EQ(FontMetrics_Parse(c.text, metrics), c.loads);
        EXPECT_EQ(metrics.border, c.border);
        EXPECT_EQ(metrics.glyphs.size(), c.glyphs);
    }
    FontMetrics metrics;
    // Index 4 is the "border read" row, so a row added above it would move the text these values
    // belong to.
    ASSERT_TRUE(FontMetrics_Parse(cases[4].text, metrics));
    EXPECT_FLOAT_EQ(metrics.glyphs[0].leftU, 0.0390625f);
    EXPECT_FLOAT_EQ(metrics.glyphs[0].rightU, 0.05078125f);
    EXPECT_FLOAT_EQ(metrics.glyphs[0].bottomV, 0.15625f);
    EXPECT_FLOAT_EQ(metrics.glyphs[0].after, 2.0f);
    EXPECT_EQ(metrics.glyphs[0].code, 0x21u);

    EXPECT_EQ(FontMetrics_FileName("Misc/Textures/tx8_font_impact15-1"),
              "Misc/Textures/tx8_font_impact15-1.dat");
    // An existing extension is replaced, but a leading dot does not start one, so ".hidden" keeps
    // its whole name.
    EXPECT_EQ(FontMetrics_FileName("font.png"), "font.dat");
    EXPECT_EQ(FontMetrics_FileName(".hidden"), ".hidden.dat");
}

// 10000 is the largest count accepted, as 10001 is refused by the parser test. Codes repeat every
// 200 glyphs and x every 250, so the glyphs sharing a code differ in x and show which one was
// kept.
TEST_F(UiTest, TenThousandGlyphsLoadAndTheLaterGlyphOfACodeWins) {
    std::string text = "// big (--) Spacing:1 Border:1\r\n10000\r\n";
    for (int i = 0; i < 10000; ++i)
        text += MetricsLine({static_cast<char16_t>(i % 200), i % 250, 0, 1, 8});
    WriteFont("big", "", {});
    WriteMetrics("big", text);
    int handle = Font_Load("Misc/Textures/big");
    ASSERT_GT(handle, 0);
    const BitmapFont* font = Font_Get(handle);
    EXPECT_EQ(font->glyphs.size(), 10000u);
    // Code 7 was last written by glyph 9807, whose cell starts at x 57.
    const FontGlyph* seven = BitmapFont_FindGlyph(*font, 7);
    ASSERT_NE(seven, nullptr);
    EXPECT_FLOAT_EQ(seven->leftU, 57.0f / 256.0f);
    Font_Release(handle);
}

// Three ways to fail: metrics that promise two glyphs and hold one, a name with no files, and a
// texture whose metrics are gone. The live object count shows that a texture made before the
// failure was released.
TEST_F(UiTest, AFailedLoadLeavesNothingLoaded) {
    const size_t liveBefore = d3d9::Recording().liveObjects;
    WriteFont("short", "// s (--) Spacing:1 Border:1", {});
    WriteMetrics("short", "// s (--) Spacing:1 Border:1\r\n2\r\n1,2,3,4,5,6,41\r\n");
    EXPECT_EQ(Font_Load("Misc/Textures/short"), 0);
    EXPECT_EQ(Font_Load("Misc/Textures/no_such_font"), 0);
    std::filesystem::remove(DataPath("Misc/Textures/short.dat"));
    EXPECT_EQ(Font_Load("Misc/Textures/short"), 0);  // texture without metrics
    EXPECT_EQ(d3d9::Recording().liveObjects, liveBefore);
    // The entry the failed loads would have used is still the first free one.
    int handle = Font_Load("Misc/Textures/tx8_font_tahoma8");
    EXPECT_EQ(handle, 1);
    Font_Release(handle);
}

// Each load of a name adds a reference, whatever the case of its letters, and the entry is freed
// with the last one. The test keeps a variable per reference because each release clears the one
// it is given.
TEST_F(UiTest, HandlesAreSharedByNameAndReusedAfterRelease) {
    int first = Font_Load("Misc/Textures/tx8_font_tahoma8");
    int again = Font_Load("MISC/textures/TX8_FONT_TAHOMA8");
    int other = Font_Load("Misc/Textures/tx8_font_impact15-1");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(other, 2);
    Font_Select(first);
    Text_SetScale(2.0f);
    EXPECT_EQ(Font_Select(other), first);
    EXPECT_EQ(TheTextState().scaleX, 1.0f);  // selecting resets the scale
    EXPECT_EQ(TheTextState().scaleY, 1.0f);

    Font_Release(first);
    EXPECT_NE(Font_Get(again), nullptr);  // one reference left
    Font_Release(again);
    // The number is written out because both variables that held it are 0 by now.
    EXPECT_EQ(Font_Get(1), nullptr);
    int reused = Font_Load("Misc/Textures/tx8_font_verdana10b1");
    EXPECT_EQ(reused, 1);

    int none = 0, negative = -3;
    // Zero and negative handles are ignored, and a negative one is not even reset to 0.
    Font_Release(none);
    Font_Release(negative);
    EXPECT_EQ(negative, -3);
    Font_Release(other);  // the current font goes, and none is current
    EXPECT_EQ(Font_Current(), nullptr);
    // Font_Select returns the handle that was current before, so 0 here confirms that releasing
    // the selected font left none.
    EXPECT_EQ(Font_Select(reused), 0);
    Font_Release(reused);
}

}  // namespace
}  // namespace ui_test
