/*
 * Draws the 2D helpers' rectangles, bars, gauges and quads through a camera and checks the
 * vertices and render states that reach the recorded log. Most cases draw inside Frame and read
 * the log afterwards, because layer drawing is held back until the frame ends. The expected
 * numbers follow from the pixel sizes and shares passed in, and the order of the draws matters
 * wherever a test picks one by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/draw_2d.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ui_test {
namespace {

// Owns the textures its tests make. They are released before the base fixture is torn down, while
// what they were created on is still there.
class Draw2dTest : public LayerUiTest {
protected:
    RwTex* MakeTexture(int32_t width, uint32_t filter) {
        RwTex* texture = RwTex_Create(RwSurface_Create(width, 16, 32, RW_SURFACE_TEXTURE));
        // Only the filter bits are replaced, so the addressing bits stay as RwTex_Create set them.
        texture->filterAddressing = (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | filter;
        textures.push_back(texture);
        return texture;
    }
    void TearDown() override {
        for (RwTex* texture : textures) RwTex_Release(texture);
        LayerUiTest::TearDown();
    }
    // True if the state was sent with this value at some point in the log; it says nothing about
    // order or about the value in force at a given draw.
    bool HasState(RwRenderState state, intptr_t value) const {
        const auto states = log->States();
        return std::find(states.begin(), states.end(), RwRenderStateValue{state, value}) !=
               states.end();
    }
    // Every draw's first vertex x and colour.
    std::vector<std::pair<float, uint32_t>> Firsts() const {
        std::vector<std::pair<float, uint32_t>> firsts;
        for (const test::EngineCall* draw : log->Draws())
            firsts.push_back({draw->vertices[0].x, draw->vertices[0].colour});
        return firsts;
    }
    std::vector<RwTex*> textures;
};

// With filter 1 the left edge moves in by half a texel: 0.5 / 64 = 0.0078125. With filter 2 it
// stays at 0. The addressing follows the right edge: 1.0 stays within the texture and clamps (3),
// while 2.0 repeats it and needs wrapping (1).
TEST_F(Draw2dTest, TexturedRectsClampWrapAndCentreNearestTexels) {
    RwTex* nearest = MakeTexture(64, 1);
    RwTex* linear = MakeTexture(64, 2);
    const uint8_t tint[3] = {1, 2, 3};
    const struct {
        RwTex* texture;
        float uRight;
        intptr_t addressing;
        float uLeftDrawn;
    } cases[] = {
        {nearest, 1.0f, 3, 0.0078125f}, {nearest, 2.0f, 1, 0.0078125f}, {linear, 1.0f, 3, 0.0f}};
    for (const auto& c : cases) {
        Frame([&] {
            EXPECT_TRUE(DrawTexturedRect(5, 6, 20, 10, c.texture, 0x80, nullptr, 0.0f, 0.0f,
                                         c.uRight, 1.0f, tint));
        });
        EXPECT_TRUE(HasState(RW_STATE_TEXTURE_ADDRESS, c.addressing));
        EXPECT_TRUE(HasState(RW_STATE_TEXTURE_RASTER, RasterState(c.texture->surface)));
        const auto draws = log->Draws();
        ASSERT_EQ(draws.size(), 1u);
        const auto& v = draws[0]->vertices;
        EXPECT_FLOAT_EQ(v[0].u, c.uLeftDrawn);
        // The opacity 0x80 becomes the top byte and the tint 1, 2, 3 the red, green and blue below
        // it.
        EXPECT_EQ(v[0].colour, 0x80010203u);
        EXPECT_FLOAT_EQ(v[1].y, 16.0f);  // bottom-left second
        EXPECT_FLOAT_EQ(v[2].x, 25.0f);
    }
    Frame([] {
        EXPECT_FALSE(DrawTexturedRect(0, 0, 1, 1, nullptr, 255, nullptr, 0, 0, 1, 1, nullptr));
    });
    EXPECT_TRUE(log->Draws().empty());
}

// Each cell stands for 10 units, so a maximum of 100 gives 10 cells. The start 10.9 is cut to 10,
// and cells follow 8 pixels apart.
TEST_F(Draw2dTest, StatBarsDrawTheirCells) {
    Frame([] { DrawStatBar(10.9f, 20.0f, 35, 20, 100); });
    const auto firsts = Firsts();
    // Ground, then each cell and its bar: 3 red, 2 yellow, 5 empty.
    ASSERT_EQ(firsts.size(), 1u + 10u + 5u);
    EXPECT_EQ(firsts[0], (std::pair<float, uint32_t>{10.0f, 0xFF910000u}));
    const std::vector<uint32_t> barTops = {0xFF910000u, 0xFF910000u, 0xFF910000u, 0xFF919600u,
                                           0xFF919600u};
    // A filled cell takes two draws, itself and then its bar. With the ground at index 0, bar k is
    // at 2 + 2k: the fourth bar, k = 3, is draw 8 and starts at 11 + 24 = 35.
    for (size_t k = 0; k < barTops.size(); ++k) {
        EXPECT_EQ(firsts[2 + 2 * k].second, barTops[k]);
        EXPECT_FLOAT_EQ(firsts[2 + 2 * k].first, 11.0f + 8.0f * k);
    }

    // A maximum of 95 gives 9 cells, as the part cell is dropped. With nothing filled there are no
    // bars, and the last cell starts at 1 + 8 * 8 = 65.
    Frame([] { DrawStatBar(0.0f, 0.0f, 0, 0, 95); });
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 1u + 9u);
    EXPECT_FLOAT_EQ(draws.back()->vertices[0].x, 65.0f);
    EXPECT_FLOAT_EQ(draws.back()->vertices[2].x, 72.0f);  // the last cell 7 wide
}

// Shares of 3 and 1 fill 3/4 of the 100 pixels, from x 10 to 85, running from the first colour on
// the left to the second on the right. Four segments put a 2-pixel separator every 25 pixels.
TEST_F(Draw2dTest, GaugeFillsItsShareAndSeparatesItsSegments) {
    const uint8_t a[4] = {1, 2, 3, 255};
    const uint8_t b[4] = {4, 5, 6, 255};
    Frame([&] { DrawGradientRect({10, 0, 100, 8}, a, b, 3, 1); });
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 2u + 4u);
    EXPECT_FLOAT_EQ(draws[0]->vertices[2].x, 85.0f);  // 75 pixels filled
    EXPECT_EQ(draws[0]->vertices[0].colour, 0xFF010203u);
    EXPECT_EQ(draws[0]->vertices[2].colour, 0xFF040506u);
    EXPECT_EQ(draws[1]->vertices[0].colour, 0xFFB7DAFFu);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(draws[2 + k]->vertices[0].x, 10.0f + 25.0f * k);
        EXPECT_FLOAT_EQ(draws[2 + k]->vertices[2].x, 12.0f + 25.0f * k);
    }
}

TEST_F(Draw2dTest, ANullColourDrawsWhite) {
    Frame([] {
        DrawColourRect(nullptr, 0, 0, 4, 4, nullptr);
        DrawRectTwoColour({0, 0, 4, 4}, nullptr, nullptr);
    });
    for (const test::EngineCall* draw : log->Draws())
        for (const RwDxIm2DVertex& v : draw->vertices) EXPECT_EQ(v.colour, 0xFFFFFFFFu);
}

TEST_F(Draw2dTest, BlendedQuadsGoIntoTheLayerOnlyInsideAFrame) {
    RwTex* texture = MakeTexture(16, 1);
    Frame([&] {
        DrawBlendedQuad(0, 0, 8, 8, texture->surface, 0x40, 2, 0, 0, 1, 1, 5, 2);
        EXPECT_TRUE(log->Draws().empty());  // kept for the layer
    });
    ASSERT_EQ(log->Draws().size(), 1u);
    EXPECT_TRUE(HasState(RW_STATE_DEST_BLEND, RW_BLEND_ONE));

    // The quad from the frame is still in the log, and would make the count below 2.
    log->Clear();
    LayerManager::SetHooksEnabled(false);  // a camera update without a layer frame
    ASSERT_TRUE(RwCamera_BeginUpdate(camera));
    DrawBlendedQuad(0, 0, 8, 8, texture->surface, 0x40, 2, 0, 0, 1, 1, 5, 2);
    ASSERT_EQ(log->Draws().size(), 1u);  // drawn at once
    EXPECT_EQ(log->Draws()[0]->vertices[0].colour, 0x40FFFFFFu);
    RwCamera_EndUpdate(camera);
    // The switch belongs to LayerManager and not to this test, so it has to be put back.
    LayerManager::SetHooksEnabled(true);
}

}  // namespace
}  // namespace ui_test
