/*
 * Checks the vertices, colours and render states that text prints send to the engine. The fixture
 * loads a small font; a test sets text state such as colour or scale, prints inside Frame, and
 * then reads the recorded calls back. Because Frame empties the log first, what OnlyDraw returns
 * belongs to the latest frame. Expected positions and texture coordinates follow from the cells in
 * PrintCells and the 256 x 32 atlas, so changing a cell changes the numbers in the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/text_state_internal.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ui_test {
namespace {

// Letters 8 x 16 and 16 x 16 at known atlas places.
std::vector<Cell> PrintCells() {
    // No cell has spacing before or after it, so a glyph advances by its width: "ab" is 16 wide
    // and "wwab" 48. Characters left out, such as z and the digits, serve as text without a glyph.
    return {{u'a', 0, 0, 8, 16},
            {u'b', 8, 0, 8, 16},
            {u'w', 16, 0, 16, 16},
            {u'@', 32, 0, 8, 16},
            {u' ', 40, 0, 4, 12}};
}

class PrintTest : public LayerUiTest {
protected:
    void SetUp() override {
        LayerUiTest::SetUp();
        handle = LoadCells("print", PrintCells());
        // The result of Font_Get is dereferenced next, so a failed load has to stop the setup
        // here.
        ASSERT_GT(handle, 0);
        surface = Font_Get(handle)->texture->surface;
    }

    // The one indexed draw a print made.
    const test::EngineCall& OnlyDraw() {
        const auto draws = log->Draws();
        EXPECT_EQ(draws.size(), 1u);
        // EXPECT_EQ records a wrong count but carries on, so an empty log still needs something to
        // return. It is static so that the reference outlives the function.
        static const test::EngineCall none{};
        return draws.empty() ? none : *draws[0];
    }

    int handle = 0;
    RwSurface* surface = nullptr;
};

TEST_F(PrintTest, StatesInOrderAndOneQuadPerGlyph) {
    Frame([] { Text_PrintN(10.7f, 20.2f, u"ab", 2); });
    const std::vector<RwRenderStateValue> expected = {
        {RW_STATE_CULL_MODE, 1},
        {RW_STATE_TEXTURE_FILTER, 1},
        {RW_STATE_DEPTH_TEST, 1},
        {RW_STATE_DEPTH_WRITE, 0},
        {RW_STATE_TEXTURE_RASTER, RasterState(surface)},
        {RW_STATE_VERTEX_ALPHA, 1},
        {RW_STATE_SRC_BLEND, 5},
        {RW_STATE_DEST_BLEND, 6},
        {RW_STATE_ALPHA_FUNCTION, 8},
        {RW_STATE_TEXTURE_ADDRESS, 3}};
    const auto states = log->States();
    // std::search wants the ten states next to one another in this order; other states may come
    // before or after the run.
    EXPECT_NE(std::search(states.begin(), states.end(), expected.begin(), expected.end()),
              states.end());
    const test::EngineCall& draw = OnlyDraw();
    EXPECT_EQ(draw.kind, test::EngineCall::DrawIndexed2D);
    // Two glyphs of four vertices and six indices give 8 and 12. The assertion is fatal because
    // the vertices are indexed below.
    ASSERT_EQ(draw.vertices.size(), 8u);
    EXPECT_EQ(draw.indexCount, 12);
    // The pen starts at the floor of x and y; top-left, top-right,
    // bottom-left, bottom-right; nearest filtering shifts by 0.2 texel.
    const RwDxIm2DVertex& first = draw.vertices[0];
    EXPECT_FLOAT_EQ(first.x, 10.0f);
    EXPECT_FLOAT_EQ(first.y, 20.0f);
    EXPECT_FLOAT_EQ(first.u, 0.2f / 256.0f);
    EXPECT_FLOAT_EQ(first.v, 0.2f / 32.0f);
    EXPECT_FLOAT_EQ(draw.vertices[1].x, 18.0f);
    EXPECT_FLOAT_EQ(draw.vertices[2].y, 36.0f);
    // The right edge of "a" is atlas column 8 and shifts the same way as the left edge, so the
    // quad still spans 8 texels.
    EXPECT_FLOAT_EQ(draw.vertices[3].u, (8.0f + 0.2f) / 256.0f);
    EXPECT_FLOAT_EQ(draw.vertices[4].x, 18.0f);  // "b" after the advance
    EXPECT_EQ(first.colour, 0xFFFFFFFFu);
}

TEST_F(PrintTest, ColourCodesActWithinOnePrint) {
    Text_SetColour(10, 20, 30, 0x40);
    Frame([] { Text_Print(0.0f, 0.0f, u"@@a@FF000080b@FF0000FFw@12"); });
    const test::EngineCall& draw = OnlyDraw();
    // "@", "a", "b", "w", and the cut code's "@" as a plain glyph.
    ASSERT_EQ(draw.vertices.size(), 20u);
    EXPECT_FLOAT_EQ(draw.vertices[0].u, (32.0f + 0.2f) / 256.0f);  // one "@"
    EXPECT_EQ(draw.vertices[4].colour, 0x400A141Eu);
    // A code is written red, green, blue, alpha, while a vertex holds alpha first: "@FF000080"
    // becomes 80FF0000.
    EXPECT_EQ(draw.vertices[8].colour, 0x80FF0000u);
    EXPECT_EQ(draw.vertices[12].colour, 0x80FF0000u);  // FF keeps the faded alpha
    EXPECT_EQ(TheTextState().colour[0], 10);           // the colour before the print again
    EXPECT_EQ(TheTextState().colour[3], 0x40);
}

TEST_F(PrintTest, AlignmentMovesTheShorterLinesOfATextOnly) {
    const struct {
        int align;
        const char16_t* text;
        float firstLineX;
    } cases[] = {
        {1, u"ab\nwwab", 16.0f},  // half of 48 - 16
        {2, u"ab\nwwab", 32.0f},
        {0, u"ab\nwwab", 0.0f},
        {1, u"ab", 0.0f},
    };
    for (const auto& c : cases) {
        Text_SetAlign(c.align);
        // The widest line stays at x and shorter ones move: right-aligned "ab" starts at 48 - 16 =
        // 32. A single line is its own widest, so it moves by 0.
        Frame([&] { Text_Print(0.0f, 0.0f, c.text); });
        EXPECT_FLOAT_EQ(OnlyDraw().vertices.at(0).x, c.firstLineX) << c.align;
    }
}

TEST_F(PrintTest, ScaledTextDrawsLinearAndEmptyPrintsNothing) {
    Text_SetScale(1.5f);
    Frame([] { Text_Print(0.0f, 0.0f, u"a"); });
    const auto states = log->States();
    EXPECT_NE(std::find(states.begin(), states.end(),
                        RwRenderStateValue{RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR}),
              states.end());
    EXPECT_FLOAT_EQ(OnlyDraw().vertices.at(0).u, 0.2f / 256.0f);  // still shifted
    // Vertex 3 is the bottom-right corner: 8 pixels x 1.5 = 12.
    EXPECT_FLOAT_EQ(OnlyDraw().vertices.at(3).x, 12.0f);

    Frame([] {
        Text_Print(0.0f, 0.0f, u"");
        Text_Print(0.0f, 0.0f, u"%s", std::u16string());
        Text_PrintN(0.0f, 0.0f, u"zzz", 3);  // no glyphs
    });
    EXPECT_TRUE(log->Draws().empty());
}

TEST_F(PrintTest, DepthAndNarrowFormats) {
    Frame([] {
        Text_SetDepth(0.0f);
        Text_PrintNarrow(0.0f, 0.0f, "%s%d", std::u16string(u"a"), 7);
    });
    const RwDxIm2DVertex& v = OnlyDraw().vertices.at(0);
    EXPECT_EQ(v.z, 0.0f);
    // Depth 0 puts the text on the near plane, so rhw is the reciprocal of the near clip distance.
    EXPECT_FLOAT_EQ(v.rhw, 1.0f / camera->nearClip);
    EXPECT_EQ(OnlyDraw().vertices.size(), 4u);  // "7" has no glyph
}

// The engine's 2D draws take up to 10000 indices: 1666 glyphs.
TEST_F(PrintTest, LongPrintsGoOutInBatchesTheEngineDraws) {
    // One glyph too many for a batch: 1666 x 6 = 9996 indices fit in 10000, 1667 x 6 = 10002 do
    // not. The first draw has 1666 x 4 = 6664 vertices and the second the 4 left over.
    const std::u16string text(1667, u'a');
    Frame([&] { Text_PrintN(0.0f, 0.0f, text.c_str(), static_cast<int>(text.size())); });
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->vertices.size(), 6664u);
    EXPECT_EQ(draws[1]->vertices.size(), 4u);
}

}  // namespace
}  // namespace ui_test
