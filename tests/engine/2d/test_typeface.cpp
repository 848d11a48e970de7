/*
 * Loads typefaces from small metrics files in a temporary tree, checks their glyphs and the
 * refusals, then draws text and inspects the recorded draw calls. METRICS1 files list pixel
 * rectangles, METRICS2 files list characters for cells cut out of a picture, and METRICS3 files
 * hold outline commands. Bitmap advances are relative to the glyph height, so a text width is the
 * sum of the advances times the size. The drawing tests build their typeface by hand and need no
 * font file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/typeface.h"
#include "engine/core/grow_array.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/render_state.h"
#include "tests/engine/2d/kit_test.h"
#include "tests/support/toolkit_2d_data.h"

namespace {

using test::KitTest;

std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class TypefaceTest : public KitTest {
protected:
    void WriteFont(const std::string& name, const std::string& text) {
        tree.write("fonts/" + name + ".met", text);
    }
    void WriteImage(const std::string& name, int32_t width, int32_t height) {
        tree.write("fonts/" + name + ".bmp", Bytes(test::SolidBmp(width, height, 200, 100, 50)));
    }
    static Rt2dTypeface* Find(const char* name) {
        Rt2dTypefaceEntry* entry = Rt2dTypeface_Find(name);
        return entry ? entry->typeface : nullptr;
    }
};

TEST_F(TypefaceTest, RectanglesReadCIntegersAndSkipShortLines) {
    WriteImage("sans", 64, 32);
    // Codes follow C notation: 65 is 'A', 0x42 is 66 or 'B', and octal 0103 is 67 or 'C'. The line
    // for 68 has four numbers instead of five and is skipped, leaving 'D' without a glyph.
    WriteFont("sans", test::Metrics1Text("sans", 30, {{65, 10, 20, 30, 40}}) +
                          "0x42 0 0 10 20\n0103 5 0 10 20\n68 1 2 3\n");
    Rt2dTypeface* sans = Find("sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->kind, RT2D_TYPEFACE_BITMAP);
    EXPECT_EQ(sans->glyphCount, 3);
    const Rt2dGlyph* a = Rt2dTypeface_GetGlyph(sans, 'A');
    ASSERT_NE(a, nullptr);
    // The box of 'A' runs from x 10 to 30 and y 20 to 40, so its advance is 20 / 20 = 1; 'C' gives
    // 5 / 20 = 0.25. Texture coordinates add half a pixel before dividing by the image size.
    EXPECT_FLOAT_EQ(a->advance, 1.0f);
    EXPECT_FLOAT_EQ(a->leftU, 10.5f / 64);
    EXPECT_FLOAT_EQ(a->bottomV, 40.5f / 32);
    EXPECT_NE(Rt2dTypeface_GetGlyph(sans, 'B'), nullptr);
    EXPECT_FLOAT_EQ(Rt2dTypeface_GetGlyph(sans, 'C')->advance, 0.25f);
    EXPECT_EQ(Rt2dTypeface_GetGlyph(sans, 'D'), nullptr);
    EXPECT_FLOAT_EQ(sans->height, 20.0f);
    EXPECT_FLOAT_EQ(sans->baseline, 1.5f);
    EXPECT_EQ(a->texture->maskName[0], 0) << "no msans file";
    EXPECT_EQ(Find("sans"), sans) << "cached";
    // 'x' has no glyph and adds nothing to the width.
    EXPECT_FLOAT_EQ(Rt2dTypeface_TextWidth(sans, "ABxC", 2.0f), 2.0f * (1.0f + 0.5f + 0.25f));
}

TEST_F(TypefaceTest, TheDefaultMaskIsTakenOnlyWhenItsFileExists) {
    WriteImage("serif", 16, 16);
    WriteImage("mserif", 16, 16);
    WriteFont("serif", test::Metrics1Text("serif", 0, {{65, 0, 0, 4, 4}}));
    const Rt2dTypeface* serif = Find("serif");
    ASSERT_NE(serif, nullptr);
    // The default mask is the texture name with an m in front; without such a file the mask name
    // stays empty, as in the sans test.
    EXPECT_STREQ(serif->textures[0]->maskName, "mserif");
}

TEST_F(TypefaceTest, LoadsPutTheSearchPathAndTextureSetBack) {
    WriteImage("sans", 16, 16);
    WriteFont("sans", test::Metrics1Text("sans", 0, {{65, 0, 0, 4, 4}}));
    RwTexSet* mine = RwTexSet_Create();
    // The path and the current set get recognisable values here, to show that a load restores
    // both. The texture itself must land in the typefaces' own set, not in the caller's.
    RwTexSet_MakeCurrent(mine);
    RwBitmap_SetSearchPath("pictures\\");
    ASSERT_NE(Find("sans"), nullptr);
    EXPECT_STREQ(RwBitmap_GetSearchPath(), "pictures\\");
    EXPECT_EQ(RwTexSet_GetCurrent(), mine);
    EXPECT_NE(RwTexSet_FindTex(Rt2dTypeface_TextureSet(), "sans"), nullptr);
    EXPECT_EQ(RwTexSet_FindTex(mine, "sans"), nullptr);
    // The set must stop being current before it is destroyed, or the current pointer would dangle.
    RwTexSet_MakeCurrent(nullptr);
    RwTexSet_Destroy(mine);
}

TEST_F(TypefaceTest, AMissingTypefaceIsSearchedAgain) {
    EXPECT_EQ(Find("later"), nullptr);
    WriteFont("later",
              test::Metrics3Text("Later", {{"A", {"moveto 0 0", "lineto 1 0", "moveto 1 0"}}}));
    EXPECT_NE(Find("later"), nullptr);
}

TEST_F(TypefaceTest, BadFilesFailTheLoad) {
    WriteImage("sans", 16, 16);
    const std::string longName(300, 'x');
    // The sans image exists so that a case fails for its own defect. "flat" has top and bottom
    // both at 4, a zero height that advances would be divided by. 65536 is one past the largest
    // 16-bit code, the long texture name has 41 characters, and 0xA9 is a UTF-8 continuation byte
    // without a lead byte.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"header", "METRICS9\nsans\n0\n65 0 0 4 4\n"},
        {"flat", test::Metrics1Text("sans", 0, {{65, 0, 4, 4, 4}})},
        {"negative", test::Metrics1Text("sans", 0, {{-65, 0, 0, 4, 4}})},
        {"huge", test::Metrics1Text("sans", 0, {{65536, 0, 0, 4, 4}})},
        {"nameless", "METRICS1\nthis_texture_name_is_longer_than_31_chars\n0\n"},
        {"notexture", test::Metrics1Text("absent", 0, {{65, 0, 0, 4, 4}})},
        {"unnamed", "METRICS3\n\n"},
        {"badutf", "METRICS3\nX\n\"\xA9\"\n"},
    };
    for (const auto& c : cases) {
        WriteFont(c.name, c.text);
        EXPECT_EQ(Find(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(Find(longName.c_str()), nullptr);
    // Names from scene data never leave the typeface folder.
    tree.write("evil.met", test::Metrics3Text("Evil", {{"A", {"moveto 0 0", "lineto 1 0"}}}));
    EXPECT_EQ(Find("..\\evil"), nullptr);
    EXPECT_EQ(Find("../evil"), nullptr);
}

TEST_F(TypefaceTest, GridCellsFollowTheMarkersAndUtf8MakesText16Bit) {
    const uint32_t marker = 0xFF00FF, paper = 0xFFFFFF;
    // Cells 5 and 6 wide then two adjacent markers in band 0; one of 7 in band 1.
    tree.write("fonts/grid.bmp",
               Bytes(test::PictureBmp(
                   24, 16, test::GridPixels(24, 16, 8, {{5, 6, 0, 3}, {7}}, marker, paper))));
    WriteFont("grid", "METRICS2\ngrid\n6\nAB\n\xC3\xA9\n");
    Rt2dTypeface* grid = Find("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->glyphCount, 3);
    EXPECT_EQ(Rt2dTypeface_Is16Bit(grid), 1);
    // Cells lose a one-pixel border on each side, so widths 5, 6 and 7 become 3, 4 and 5. Of the 8
    // rows in a band, a marker row and two border rows leave a height of 5, the divisor for the
    // advances.
    EXPECT_FLOAT_EQ(grid->height, 5.0f);
    EXPECT_FLOAT_EQ(grid->baseline, 6.0f / 5.0f);
    EXPECT_FLOAT_EQ(Rt2dTypeface_GetGlyph(grid, 'A')->advance, 3.0f / 5);
    const Rt2dGlyph* b = Rt2dTypeface_GetGlyph(grid, 'B');
    EXPECT_FLOAT_EQ(b->advance, 4.0f / 5);
    // With markers at columns 0 and 6, the second cell covers 7 to 12; without its border 'B'
    // starts at 8 and ends before 12.
    EXPECT_FLOAT_EQ(b->leftU, 8.5f / 24);
    EXPECT_FLOAT_EQ(b->rightU, 12.5f / 24);
    const Rt2dGlyph* e = Rt2dTypeface_GetGlyph(grid, 0xE9);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->advance, 1.0f);
    EXPECT_FLOAT_EQ(e->topV, 10.5f / 16);
    // Two 16-bit units, low byte first, then a zero unit that ends the text: 1 for 0xE9 plus 0.6
    // for 'A'.
    const uint8_t text[] = {0xE9, 0, 'A', 0, 0, 0};
    EXPECT_FLOAT_EQ(Rt2dTypeface_TextWidth(grid, text, 1.0f), 1.6f);
}

TEST_F(TypefaceTest, OutlineGlyphsTakeTheLastMoveAsTheirAdvance) {
    // The trailing moveto of 'A' draws nothing and sets the advance to 1.2, so one outline
    // remains: the start, two lines and the closing line make 4 points. 'B' begins an outline that
    // the end of the file cuts off.
    WriteFont("path", test::Metrics3Text("Path", {{"A",
                                                   {"moveto 0 0", "lineto 1 0", "lineto 1 1",
                                                    "closepath", "moveto 1.2 0"}}}) +
                          "\"B\"\nlineto 4 4\nbegin\nmoveto 0 0\nlineto 2 0\n");
    Rt2dTypeface* path = Find("path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->kind, RT2D_TYPEFACE_OUTLINE);
    EXPECT_EQ(path->glyphCount, 1) << "the unfinished glyph is dropped";
    const Rt2dGlyph* a = Rt2dTypeface_GetGlyph(path, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->advance, 1.2f);
    ASSERT_NE(a->outline, nullptr);
    EXPECT_EQ(a->outline->next, nullptr);
    EXPECT_EQ(a->outline->count, 4) << "fixed, the closing line included";
    EXPECT_EQ(a->outline->closed, 1);
}

TEST_F(TypefaceTest, TextFilesCutAnywhereLoadOrFailCleanly) {
    tree.write("fonts/grid.bmp", Bytes(test::PictureBmp(
                                     24, 16, test::GridPixels(24, 16, 8, {{5, 6}, {7}}, 0xFF, 0))));
    const std::string grid = "METRICS2\ngrid\n6\nAB\n\xC3\xA9\n";
    const std::string path = test::Metrics3Text(
        "P", {{"\xC3\xA9", {"moveto 0 0", "curveto 1 1 2 1 3 0", "moveto 3 0"}}});
    // Cuts both texts at each length from 0 to one byte short. Either a typeface or null will do;
    // the point is that the loader survives. The second text reuses the file names of the first,
    // so Load is called directly, as Find could return a cached typeface.
    for (const std::string& text : {grid, path})
        for (size_t n = 0; n < text.size(); ++n) {
            const std::string name = "cut" + std::to_string(n);
            WriteFont(name, text.substr(0, n));
            if (Rt2dTypeface* typeface = Rt2dTypeface_Load(name.c_str()))
                Rt2dTypeface_Destroy(typeface);
        }
}

class TextTest : public TypefaceTest {
protected:
    void SetUp() override {
        TypefaceTest::SetUp();
        paint = Rt2dPaint_Create();
        typeface = Rt2dTypeface_Create();
        for (const char* name : {"one", "two"}) textures.push_back(MakeTexture(name, 8, 8, 0x1102));
        // 'A' and 'B' on one texture, 'C' on another.
        const struct {
            int32_t code;
            int texture;
        } glyphs[] = {{'A', 0}, {'B', 0}, {'C', 1}};
        for (const auto& g : glyphs) {
            Rt2dGlyph* glyph = Rt2dTypeface_AddGlyph(typeface, g.code);
            *glyph =
                Rt2dGlyph{1.0f, textures[size_t(g.texture)], 0.1f, 0.2f, 0.3f, 0.4f, nullptr, 0};
        }
        Rt2dTypeface_FinishGlyphs(typeface);
        for (int i = 0; i < 2; ++i) typeface->textures[i] = textures[size_t(i)];
    }
    void TearDown() override {
        Rt2dTypeface_Destroy(typeface);
        Rt2dPaint_Release(paint);
        TypefaceTest::TearDown();
    }

    Rt2dPaint* paint = nullptr;
    Rt2dTypeface* typeface = nullptr;
    std::vector<RwTex*> textures;
};

TEST_F(TextTest, BitmapTextGoesOutInBatchesCutByTextureAndSize) {
    std::string text(70, 'A');
    text += "CB";
    RwVec2 pen = {1.0f, 0.0f};
    Rt2dTypeface_Render(typeface, text.c_str(), 2.0f, &pen, paint);
    EXPECT_FLOAT_EQ(pen.x, 1.0f + 72 * 2.0f);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 4u);
    // The 70 letters 'A' split at 64 quads into 64 and 6. 'C' changes the texture, and 'B' returns
    // to the first one but comes too late to join its batch, which makes two more draws.
    const size_t quads[] = {64, 6, 1, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[i].vertices.size(), 4 * quads[i]);
        EXPECT_EQ(draws[i].indices.size(), 6 * quads[i]);
        EXPECT_EQ(draws[i].type, RW_PRIM_TRIANGLE_LIST);
        EXPECT_EQ(draws[i].flags, 0x1Du);
    }
    // The quad of the 65th 'A' starts at x = 64; bottom-left first.
    const RwInstantVertex& v = draws[1].vertices[0];
    // The vertex counts 64 advances, without the size of 2 or the pen's offset of 1.
    EXPECT_FLOAT_EQ(v.position.x, 64.0f);
    EXPECT_FLOAT_EQ(v.position.y, 0.0f);
    EXPECT_FLOAT_EQ(v.u, 0.1f);
    EXPECT_FLOAT_EQ(v.v, 0.4f);
    EXPECT_FLOAT_EQ(draws[1].vertices[3].position.y, 1.0f);
    EXPECT_EQ(draws[1].indices[0], 0);
    EXPECT_EQ(draws[1].indices[1], 2);
    // Four draws but three pairs of states: the second batch keeps the texture of the first, so
    // nothing is set again.
    const std::vector<std::pair<RwRenderState, uintptr_t>> want = {
        {RW_STATE_TEXTURE_FILTER, 2}, {RW_STATE_TEXTURE_RASTER, uintptr_t(textures[0]->surface)},
        {RW_STATE_TEXTURE_FILTER, 2}, {RW_STATE_TEXTURE_RASTER, uintptr_t(textures[1]->surface)},
        {RW_STATE_TEXTURE_FILTER, 2}, {RW_STATE_TEXTURE_RASTER, uintptr_t(textures[0]->surface)}};
    EXPECT_EQ(States(), want);
}

TEST_F(TextTest, OutlineTextStrokesEachGlyphAndLeavesThePen) {
    typeface->render = Rt2dTypeface_RenderOutline;
    Rt2dGlyph* glyph = const_cast<Rt2dGlyph*>(Rt2dTypeface_GetGlyph(typeface, 'A'));
    glyph->texture = nullptr;
    glyph->outline = Rt2dOutline_Create();
    Rt2dOutline_MoveTo(glyph->outline, 0, 0);
    Rt2dOutline_LineTo(glyph->outline, 0, 1);
    RwVec2 pen = {3.0f, 4.0f};
    // 'B' has no outline and draws nothing, so the text gives two strokes. Unlike bitmap
    // rendering, this leaves pen.x at 3.
    Rt2dTypeface_Render(typeface, "AAB", 1.0f, &pen, paint);
    EXPECT_FLOAT_EQ(pen.x, 3.0f);
    ASSERT_EQ(Draws().size(), 2u) << "one stroke per outline glyph";
    // The second 'A' is one advance further along: a unit is 2 camera units.
    const float shift = Draws()[1].matrix.pos.x - Draws()[0].matrix.pos.x;
    EXPECT_NEAR(std::fabs(shift), 2.0f, 1e-5f);
}

}  // namespace
