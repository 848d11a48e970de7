/*
 * Checks what a shop view sends to the driver while its beam effect runs, and how far its capture
 * mask has been cleared at given times. The fixture brings up the layer manager, then creates and
 * shows one view, and takes these down in reverse order. The beam tests set the view's progress by
 * hand, render a frame under a call log and judge the recorded draws; they put the progress back
 * to 0 at the end. The mask test bypasses rendering: it creates the capture targets, fills the
 * mask and counts its texels directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "framework/app/main_framework.h"
#include "framework/scene/layer_manager.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/engine_call_log.h"

namespace shop_test {
namespace {

constexpr float kPi = 3.1415927f;

// The generated level-1 shop drawn through "Cam01" on the recording device,
// with what the framework sends to the driver recorded.
class ShopViewRenderTest : public ShopViewTest {
protected:
    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        view->SetShown(true);
    }
    void TearDown() override {
        views.clear();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
    }
    // The alpha of the full-screen red quads of one rendered frame, -1 when
    // none was drawn.
    int WashAlpha() {
        test::EngineCallLog log;
        EXPECT_TRUE(view->Render());
        // Alpha 0 is a quad that was drawn but is fully transparent, so "no quad" needs a value
        // outside 0 to 255.
        int alpha = -1;
        // A vertex counts when its low 24 bits are pure red and it sits at the screen's top left
        // corner: 0xB4FF0000 at (0, 0) yields 180.
        for (const test::EngineCall* draw : log.Draws())
            for (const RwDxIm2DVertex& v : draw->vertices)
                if ((v.colour & 0x00FFFFFFu) == 0x00FF0000u && v.x == 0.0f && v.y == 0.0f)
                    alpha = static_cast<int>(v.colour >> 24);
        return alpha;
    }

    ShopView* view = nullptr;
};

TEST_F(ShopViewRenderTest, TheBeamWashesTheScreenRedAndFadesInItsSecondHalf) {
    // From 0.5 on the values match 255 x cos(beam x pi/2), truncated and held at 0: 0.75 gives
    // 97.6, so 97, and 1.4 gives a negative cosine, so 0. Below 0.5 the wash stays at 255, which
    // makes 0.5 a visible step down to 180.
    const struct {
        float beam;
        int alpha;
    } cases[] = {{0.0f, -1}, {0.2f, 255}, {0.49f, 255}, {0.5f, 180}, {0.75f, 97}, {1.4f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beam);
        view->beamProgress = c.beam;
        EXPECT_EQ(WashAlpha(), c.alpha);
    }
    view->beamProgress = 0.0f;
}

TEST_F(ShopViewRenderTest, NothingIsDrawnWhileTheNewspaperIsUpAndOnlyDepthIsCleared) {
    // Starts as true so that the false checked below must come from the render; the beam is set so
    // that a red wash would otherwise be due.
    app->clearColourToo = true;
    view->beamProgress = 0.2f;
    GameServices_Setup().newspaperShown = true;
    test::EngineCallLog log;
    EXPECT_TRUE(view->Render());
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_FALSE(app->clearColourToo);
    GameServices_Setup().newspaperShown = false;
    EXPECT_TRUE(view->Render());
    EXPECT_FALSE(log.Draws().empty());
    view->beamProgress = 0.0f;
}

// The captured customer shows where a mask texel is 0: a share that falls
// as cos(t x pi/4) over the two seconds.
TEST_F(ShopViewRenderTest, TheCaptureMaskClearsFewerTexelsAsTheCaptureGoesOn) {
    EXPECT_FALSE(view->FillCaptureMask(0.5f)) << "no targets yet";
    ASSERT_TRUE(view->CreateCaptureTargets());
    ASSERT_NE(view->captureSurface, nullptr);
    EXPECT_EQ(view->captureSurface->width, app->video->GetFrameRaster()->width);
    EXPECT_EQ(view->captureSurface->height, app->video->GetFrameRaster()->height);
    RwSurface* mask = view->captureMask->surface;
    ASSERT_EQ(mask->width, 128);
    ASSERT_EQ(mask->height, 128);
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 1.99f}) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(view->FillCaptureMask(t));
        uint8_t* texels = RwSurface_Lock(mask, 0, RW_SURFACE_LOCK_READ);
        ASSERT_NE(texels, nullptr);
        int clear = 0;
        for (int32_t y = 0; y < mask->height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(texels + y * mask->stride);
            for (int32_t x = 0; x < mask->width; ++x) clear += row[x] == 0 ? 1 : 0;
        }
        RwSurface_Unlock(mask);
        // 16384 is 128 x 128. At t = 1 the share is about 0.707, or some 11585 texels, and the
        // tolerance allows about 490 either way.
        EXPECT_NEAR(clear / 16384.0, std::cos(t * kPi / 4.0f), 0.03);
    }
    view->ReleaseCaptureTargets();
    EXPECT_EQ(view->captureSurface, nullptr);
    EXPECT_EQ(view->captureMask, nullptr);
}

}  // namespace
}  // namespace shop_test
