/*
 * Renders the shop and checks what reaches the engine and the device: the beam's red wash, the
 * newspaper's blank frame, the captured customer shown through a mask, the saucer's fade and the
 * split between shop and kitchen worlds. Test seams put the saucer into a given moment, one frame
 * is rendered, and the test then reads the recorded calls, or the materials and render stamps the
 * frame left behind. A log has to exist before the Render it is to record. Several tests change
 * state that outlives a frame, such as the saucer's timers or the newspaper flag, and put it back
 * at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/d3d9/render_states.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/menu_page.h"
#include "game/fakes/fake_characters.h"
#include "game/shop/camera_frame.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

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
        // The views go before the layer manager they were made under, the reverse of SetUp.
        views.clear();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
    }
    // The alpha of the full-screen red quads of one rendered frame, -1 when
    // none was drawn.
    int WashAlpha() {
        test::EngineCallLog log;
        EXPECT_TRUE(view->Render());
        int alpha = -1;
        for (const test::EngineCall* draw : log.Draws())
            for (const RwDxIm2DVertex& v : draw->vertices)
                if ((v.colour & 0x00FFFFFFu) == 0x00FF0000u && v.x == 0.0f && v.y == 0.0f)
                    alpha = static_cast<int>(v.colour >> 24);
        return alpha;
    }

    ShopView* view = nullptr;
};

TEST_F(ShopViewRenderTest, TheBeamWashesTheScreenRedAndFadesInItsSecondHalf) {
    const struct {
        float beam;
        // From 0.5 on the values fit 255 x cos(beam x pi/2), cut to a whole number: 0.5 gives 180
        // and 0.75 gives 97. At 1.4 the cosine is negative and the alpha stays at 0. That quad is
        // still drawn, unlike the -1 of no beam.
        int alpha;
    } cases[] = {{0.0f, -1}, {0.2f, 255}, {0.49f, 255}, {0.5f, 180}, {0.75f, 97}, {1.4f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beam);
        ShopSceneTestSeam::UfoBeaming(*view, c.beam);
        EXPECT_EQ(WashAlpha(), c.alpha);
    }
    ShopSceneTestSeam::UfoBeaming(*view, 0.0f);
}

TEST_F(ShopViewRenderTest, NothingIsDrawnWhileTheNewspaperIsUpAndOnlyDepthIsCleared) {
    app->clearColourToo = true;
    // With the beam on there would be a wash to draw, so an empty log means that the newspaper
    // held it back.
    ShopSceneTestSeam::UfoBeaming(*view, 0.2f);
    GameServices_Setup().newspaperShown = true;
    test::EngineCallLog log;
    EXPECT_TRUE(view->Render());
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_FALSE(app->clearColourToo);
    // The flag belongs to shared services, not to the view. Lowering it lets the same log show
    // that drawing resumes, and keeps it from reaching later tests.
    GameServices_Setup().newspaperShown = false;
    EXPECT_TRUE(view->Render());
    EXPECT_FALSE(log.Draws().empty());
    ShopSceneTestSeam::UfoBeaming(*view, 0.0f);
}

// A level change unloads the world the menu pages were given.
TEST_F(ShopViewRenderTest, TheMenuPagesShareTheShopWorldUntilItIsUnloaded) {
    view->Render();
    EXPECT_EQ(MenuPage::GetSharedWorld(), view->World());
    view->Unload(false);
    EXPECT_EQ(MenuPage::GetSharedWorld(), nullptr);
}

// The captured customer shows where a mask texel is 0: a share that falls
// as cos(t x pi/4) over the two seconds.
TEST_F(ShopViewRenderTest, TheCaptureMaskClearsFewerTexelsAsTheCaptureGoesOn) {
    EXPECT_FALSE(view->FillCaptureMask(0.5f)) << "no targets yet";
    ASSERT_TRUE(view->CreateCaptureTargets());
    ASSERT_NE(view->CaptureSurface(), nullptr);
    EXPECT_EQ(view->CaptureSurface()->width, app->video->GetFrameRaster()->width);
    EXPECT_EQ(view->CaptureSurface()->height, app->video->GetFrameRaster()->height);
    RwSurface* mask = view->CaptureMask()->surface;
    ASSERT_EQ(mask->width, 128);
    ASSERT_EQ(mask->height, 128);
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 1.99f}) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(view->FillCaptureMask(t));
        uint8_t* texels = RwSurface_Lock(mask, 0, RW_SURFACE_LOCK_READ);
        ASSERT_NE(texels, nullptr);
        int clear = 0;
        for (int32_t y = 0; y < mask->height; ++y) {
            // The stride is in bytes, so the row is found on the byte pointer before it is read as
            // 32-bit texels.
            const auto* row = reinterpret_cast<const uint32_t*>(texels + y * mask->stride);
            for (int32_t x = 0; x < mask->width; ++x) clear += row[x] == 0 ? 1 : 0;
        }
        // Unlocked within the loop, before the next FillCaptureMask writes the surface again.
        RwSurface_Unlock(mask);
        // The mask has 128 x 128 = 16384 texels. At t = 1 the share is cos(pi/4), about 0.707 or
        // some 11,585 clear texels; the tolerance of 0.03 allows about 490 either way.
        EXPECT_NEAR(clear / 16384.0, std::cos(t * kPi / 4.0f), 0.03);
    }
    view->ReleaseCaptureTargets();
    EXPECT_EQ(view->CaptureSurface(), nullptr);
    EXPECT_EQ(view->CaptureMask(), nullptr);
}

// The engine states in force at each 2D draw of a frame, keyed by the
// raster the draw took.
struct DrawStates {
    std::map<int32_t, intptr_t> states;
    // Points into the log the states were read from, so it is valid only as long as that log.
    const test::EngineCall* draw;
};
// Replays the log in order, keeping the latest value of each state, and takes a copy of them all
// at each draw. A raster drawn twice keeps its last draw. A state not set since the log began is
// missing from the copy, and looking it up with at() then throws.
std::map<intptr_t, DrawStates> StatesByRaster(const test::EngineCallLog& log) {
    std::map<int32_t, intptr_t> current;
    std::map<intptr_t, DrawStates> byRaster;
    for (const test::EngineCall& call : log.Calls()) {
        if (call.kind == test::EngineCall::State) {
            current[call.state] = call.value;
        } else {
            byRaster[current[RW_STATE_TEXTURE_RASTER]] = {current, &call};
        }
    }
    return byRaster;
}

// The captured customer, out of the world, is drawn alone into the capture
// surface, then shown at its depth in two passes: the mask lays depth where
// its texels are opaque, the picture draws under a less-than depth test
// that is put back afterwards. Only while the capture runs.
TEST_F(ShopViewRenderTest, TheCapturedCustomerIsDrawnAloneAndShownThroughTheMask) {
    ASSERT_TRUE(view->CreateCaptureTargets());
    FakePatron customer;
    // The fake customer borrows the saucer's clump as its body; the last line of the test takes it
    // away again.
    ActorTestSeam::ShownAs(customer, view->Ufo().Clump());
    const RwVec3 place{20.0f * mkdata::kShopCell, 10.0f, 10.0f * mkdata::kShopCell};
    RwXform_Translate(customer.clump->xform, &place, RW_COMBINE_REPLACE);
    ShopSceneTestSeam::UfoCapturing(*view, &customer, 0.0f);
    view->Appliances().TakeEnvMapsDirty();  // the reflections render into textures of their own
    const auto mask = reinterpret_cast<intptr_t>(view->CaptureMask()->surface);
    const auto picture = reinterpret_cast<intptr_t>(view->CaptureSurface());
    const std::vector<std::string>& device = d3d9::Recording().log.Lines();
    // Gives the index of the first device line at or after `from` that starts with the prefix, or
    // the log's size when there is none, so a comparison with size() tells whether it was found.
    auto lineAt = [&](const std::string& prefix, size_t from) {
        size_t i = from;
        while (i < device.size() && device[i].rfind(prefix, 0) != 0) ++i;
        return i;
    };
    // 0 is a capture not running and 2 one that has used up its two seconds; only at 1 may the
    // surface and the mask be used.
    for (const float timer : {0.0f, 2.0f, 1.0f}) {
        SCOPED_TRACE(timer);
        ShopSceneTestSeam::UfoCapturing(*view, &customer, timer);
        test::EngineCallLog log;
        d3d9::Recording().log.Clear();
        view->Render();
        const auto byRaster = StatesByRaster(log);
        const bool capturing = timer == 1.0f;
        const size_t target = lineAt("SetRenderTarget 0 tex", 0);
        ASSERT_EQ(target < device.size(), capturing);
        ASSERT_EQ(byRaster.count(mask), capturing ? 1u : 0u);
        ASSERT_EQ(byRaster.count(picture), capturing ? 1u : 0u);
        // Without a capture neither raster has an entry, and at() below would throw.
        if (!capturing) continue;
        EXPECT_LT(lineAt("Draw", target), lineAt("SetRenderTarget 0 bb", target))
            << "the customer drawn into the capture surface";

        const DrawStates& first = byRaster.at(mask);
        // Blending zero of the source with one of the destination leaves the colours on screen as
        // they are, so this pass changes depth alone. The alpha test lets through only texels
        // above 128, so clear texels write no depth.
        const RwRenderStateValue maskStates[] = {{RW_STATE_ALPHA_FUNCTION, RW_ALPHA_GREATER},
                                                 {RW_STATE_ALPHA_REF, 128},
                                                 {RW_STATE_VERTEX_ALPHA, 1},
                                                 {RW_STATE_SRC_BLEND, RW_BLEND_ZERO},
                                                 {RW_STATE_DEST_BLEND, RW_BLEND_ONE},
                                                 {RW_STATE_DEPTH_TEST, 1},
                                                 {RW_STATE_DEPTH_WRITE, 1}};
        for (const auto& [state, value] : maskStates)
            EXPECT_EQ(first.states.at(state), value) << "mask state " << state;
        const DrawStates& second = byRaster.at(picture);
        EXPECT_EQ(second.states.at(RW_STATE_SRC_BLEND), 5);
        EXPECT_EQ(second.states.at(RW_STATE_DEST_BLEND), 6);
        // Both pointers lead into the call list of one log, so the higher address is the later
        // call.
        EXPECT_GT(second.draw, first.draw) << "the mask first";

        // Both at the customer's depth over one rectangle; the picture's
        // texture rectangle is that part of the surface, inset.
        const auto& m = first.draw->vertices;
        const auto& q = second.draw->vertices;
        ASSERT_EQ(m.size(), 4u);
        ASSERT_EQ(q.size(), 4u);
        EXPECT_GT(m[0].z, 0.0f);
        // The equal depth is what makes the mask work: where it wrote depth, the picture's equal
        // value fails a less-than test, and where its texels were clear the picture can pass.
        // Under less-or-equal the mask would hide nothing.
        EXPECT_EQ(q[0].z, m[0].z);
        EXPECT_EQ(q[3].x, m[3].x);
        // The mask is stretched over the whole rectangle, while the picture takes only the part of
        // the surface lying under it.
        EXPECT_EQ(m[3].u, 1.0f);
        const float width = static_cast<float>(view->CaptureSurface()->width);
        // For a surface 640 wide and a left edge at 160, u is 160.01 / 640; the right edge is
        // moved inwards by the same 0.01.
        EXPECT_FLOAT_EQ(q[0].u, (m[0].x + 0.01f) / width);
        EXPECT_FLOAT_EQ(q[3].u, (m[3].x - 0.01f) / width);

        // The picture alone draws under less-than; less-or-equal is back after.
        const size_t less = lineAt("SetRenderState 23 2", target);
        ASSERT_LT(less, device.size());
        const size_t pictureDraw = lineAt("Draw", less + 1);
        EXPECT_LT(pictureDraw, device.size());
        // No further draw may follow, so the search runs to the end of the log.
        EXPECT_EQ(lineAt("Draw", pictureDraw + 1), device.size()) << "the frame's last draw";
        uint32_t compare = 0;
        RwDxStates_GetRender(d3d9::D3DRS_ZFUNC, &compare);
        EXPECT_EQ(compare, d3d9::D3DCMP_LESSEQUAL);
    }
    // The view has been given the address of a local customer, so it must drop it before the test
    // returns.
    ShopSceneTestSeam::UfoCapturing(*view, nullptr, 0.0f);
    ActorTestSeam::ShownAs(customer, nullptr);  // the view's
}

// The saucer fades in over its one-second arrival and stays opaque.
TEST_F(ShopViewRenderTest, TheUfoFadesInWhileItArrives) {
    RpClump* ufo = view->Ufo().Clump();
    ASSERT_NE(ufo, nullptr);
    const RwVec3 place{20.0f * mkdata::kShopCell, 30.0f, 10.0f * mkdata::kShopCell};
    RwXform_Translate(ufo->xform, &place, RW_COMBINE_REPLACE);
    RpWorld_AddClump(view->World(), ufo);
    // The alphas fit 255 x sin(t x pi/2), cut to a whole number: 0.5 gives 180, and 0.999 falls
    // just short of 255 and gives 254.
    for (const auto& c : {std::pair{0.5f, 180}, std::pair{0.999f, 254}, std::pair{1.0f, 255}}) {
        SCOPED_TRACE(c.first);
        ShopSceneTestSeam::UfoArriving(*view, c.first);
        view->Render();
        std::vector<int> alphas;
        RpClump_ForAllDrawables(
            ufo,
            [](RpDrawable* drawable, void* data) {
                const RpGeomData* geometry = drawable->geometry;
                for (int32_t i = 0; i < geometry->matList.count; ++i)
                    static_cast<std::vector<int>*>(data)->push_back(
                        geometry->matList.materials[i]->colour.alpha);
                return drawable;
            },
            &alphas);
        // With no materials gathered the loop below would pass without checking anything.
        ASSERT_FALSE(alphas.empty());
        for (int alpha : alphas) EXPECT_EQ(alpha, c.second);
    }
    // The test added the clump to the world by hand, so it also takes it out before the view is
    // torn down.
    RpWorld_RemoveClump(view->World(), ufo);
    ShopSceneTestSeam::UfoArriving(*view, 0.0f);
}

// Which drawables of a world the last frame considered.
std::vector<uint16_t> Stamps(RpWorld* world) {
    std::vector<uint16_t> stamps;
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* data) {
            RpClump_ForAllDrawables(
                clump,
                [](RpDrawable* drawable, void* out) {
                    static_cast<std::vector<uint16_t>*>(out)->push_back(drawable->renderStamp);
                    return drawable;
                },
                data);
            return clump;
        },
        &stamps);
    return stamps;
}

TEST_F(ShopViewRenderTest, TheKitchenCameraDrawsOnlyTheKitchen) {
    views.clear();
    view = MakeView(1, 3, true);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->KitchenWorld(), nullptr);
    ASSERT_FALSE(view->Cameras().KitchenViews().empty());
    view->SetShown(true);
    view->Appliances().TakeEnvMapsDirty();  // the reflections render both worlds
    for (const bool kitchen : {true, false}) {
        SCOPED_TRACE(kitchen);
        // Toggles only when the wrong kind of view is showing, as a toggle from the right one
        // would leave it.
        if (view->Cameras().KitchenShown() != kitchen) view->ToggleKitchenCamera();
        view->Cameras().Show(view->GetCurrentCameraFrame()->camera);
        const std::vector<uint16_t> shopBefore = Stamps(view->World());
        const std::vector<uint16_t> kitchenBefore = Stamps(view->KitchenWorld());
        view->Render();
        // The stamps of the world not shown must stay the same and those of the shown one must
        // change, so each pass checks both worlds.
        EXPECT_EQ(Stamps(view->World()) == shopBefore, kitchen);
        EXPECT_EQ(Stamps(view->KitchenWorld()) == kitchenBefore, !kitchen);
    }
}

}  // namespace
}  // namespace shop_test
