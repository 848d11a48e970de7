// Render targets, the textured quad, and the two scene blits.

#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/render_target.h"
#include "framework/scene/scene_blits.h"
#include "layer_fixture.h"
#include "tests/support/scripted_driver.h"

namespace layer_test {
namespace {

using States = std::vector<RwRenderStateValue>;

// These tests drive render targets, the textured quad and the two scene blits against a scripted
// driver, then read the recorded draws, vertices and render states back from the log. A render
// target is created, given a view window, and wrapped around a camera by Begin and End: Begin
// points the camera at the target's rasters, and End restores it and draws the colour raster as a
// quad. The log is shared by everything in a test, so it is cleared just before the step whose
// calls matter.
class RenderTargetTest : public LayerTest {
protected:
    RenderTargetTest() { profile = d3d9::CapsProfileId::pow2_square; }
    // Powers of two, but not only squares.
    void Script(d3d9::RecordingScript* script) override {
        // Without this a square-only device could not take the 256 by 128 raster expected below.
        script->profile.caps.TextureCaps &= ~d3d9::D3DPTEXTURECAPS_SQUAREONLY;
    }
    // The screen quad's vertices: the last 2D draw.
    const test::EngineCall* LastDraw() const {
        // The pointer refers to a recorded call, so use it before the log is next cleared.
        const auto draws = log->Draws();
        return draws.empty() ? nullptr : draws.back();
    }
};

TEST_F(RenderTargetTest, PowerOfTwoRastersAndTheSampledPart) {
    RenderTarget target;
    // The rectangle is x, y, width, height, so the quad must end at 210, 120. Its size rounds up
    // to powers of two side by side: 200 becomes 256 and 100 becomes 128.
    ASSERT_TRUE(target.CreateWithClip({10, 20, 200, 100}, 0.5f, 50.0f));
    ASSERT_NE(target.ColourRaster(), nullptr);
    EXPECT_EQ(target.ColourRaster()->width, 256);
    EXPECT_EQ(target.ColourRaster()->height, 128);
    EXPECT_EQ(target.DepthRaster()->width, 256);
    struct Case {
        int32_t projection;
        float uMax, vMax;
    };
    // Projection 2 samples just the part the rectangle covers, 200 / 256 = 0.78125 across and 100
    // / 128 = 0.78125 down. Projection 1 stretches the whole raster over the same rectangle.
    for (const Case c : {Case{2, 200.0f / 256, 100.0f / 128}, Case{1, 1.0f, 1.0f}}) {
        target.SetViewWindow(1.0f, 1.0f, c.projection);
        ASSERT_EQ(target.Begin(camera), camera);
        // Drops what Begin recorded, so the quad and states examined below come from End.
        log->Clear();
        ASSERT_EQ(target.End(camera), camera);
        const test::EngineCall* quad = LastDraw();
        ASSERT_NE(quad, nullptr);
        ASSERT_EQ(quad->vertices.size(), 4u);
        // The shift is added at both ends, so u runs from about 0.00195 to 0.78320 for projection
        // 2 and its span stays unchanged.
        const float du = 0.5f / 256, dv = 0.5f / 128;  // filter 1: texel centres
        EXPECT_FLOAT_EQ(quad->vertices[0].x, 10.0f);
        EXPECT_FLOAT_EQ(quad->vertices[0].y, 20.0f);
        EXPECT_FLOAT_EQ(quad->vertices[3].x, 210.0f);
        EXPECT_FLOAT_EQ(quad->vertices[3].y, 120.0f);
        EXPECT_FLOAT_EQ(quad->vertices[0].u, du);
        EXPECT_FLOAT_EQ(quad->vertices[3].u, c.uMax + du);
        EXPECT_FLOAT_EQ(quad->vertices[3].v, c.vMax + dv);
        EXPECT_EQ(quad->vertices[0].colour, 0xFFFFFFFFu);
        const States states = log->States();
        const States quadStates = {
            {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(target.ColourRaster())},
            {RW_STATE_SRC_BLEND, 5},
            {RW_STATE_DEST_BLEND, 6},
            {RW_STATE_VERTEX_ALPHA, 1},
            {RW_STATE_TEXTURE_FILTER, 1}};
        // The five states must appear next to each other in this order, but other state changes
        // may come before or after them.
        EXPECT_NE(std::search(states.begin(), states.end(), quadStates.begin(), quadStates.end()),
                  states.end());
    }
}

TEST_F(RenderTargetTest, SameRectangleKeepsTheRastersAndCreateWithClipRemakesThem) {
    RenderTarget target;
    ASSERT_TRUE(target.Create({0, 0, 32, 32}));
    RwSurface* colour = target.ColourRaster();
    ASSERT_TRUE(target.Create({0, 0, 32, 32}));
    EXPECT_EQ(target.ColourRaster(), colour);
    // Moving x from 0 to 1 makes a different rectangle. The new raster may reuse the freed
    // address, so comparing pointers would prove nothing here.
    ASSERT_TRUE(target.Create({1, 0, 32, 32}));
    EXPECT_NE(target.ColourRaster(), nullptr);
    const int64_t live = test::TestMemory::Live();
    // The rectangle is the one already held, yet the rasters are made again; an unchanged live
    // count shows that they replaced the old ones instead of adding to them.
    ASSERT_TRUE(target.CreateWithClip({1, 0, 32, 32}, 1.0f, 10.0f));
    EXPECT_EQ(test::TestMemory::Live(), live);  // the old pair went
    EXPECT_TRUE(target.Release());
    EXPECT_EQ(target.ColourRaster(), nullptr);
}

TEST_F(RenderTargetTest, NoColourRasterIsAFailure) {
    RenderTarget target;
    // Texture creation is scripted to run out of video memory, and both ways of creating the
    // target must report it.
    d3d9::Recording().script.Queue(d3d9::ScriptedCall::CreateTexture, d3d9::D3DERR_OUTOFVIDEOMEMORY,
                                   2);
    EXPECT_FALSE(target.Create({0, 0, 16, 16}));
    EXPECT_FALSE(target.CreateWithClip({0, 0, 16, 16}, 1.0f, 10.0f));
    test::TakeFault();
    // A null camera makes Begin return null, and End on a target with no colour raster does the
    // same.
    EXPECT_EQ(target.Begin(nullptr), nullptr);
    EXPECT_EQ(target.End(camera), nullptr);
}

TEST_F(RenderTargetTest, EndGivesTheCameraBackAsItWas) {
    RenderTarget target;
    ASSERT_TRUE(target.CreateWithClip({0, 0, 16, 16}, 2.0f, 30.0f));
    target.SetViewWindow(3.0f, 4.0f, 2);
    // Begin overwrites these camera fields, so they are saved first for comparison after End.
    RwSurface* frameBuffer = camera->frameBuffer;
    RwSurface* depthBuffer = camera->depthBuffer;
    const float nearClip = camera->nearClip, farClip = camera->farClip;
    const RwVec2 savedWindow = camera->viewWindow;
    ASSERT_EQ(target.Begin(camera), camera);
    EXPECT_EQ(camera->frameBuffer, target.ColourRaster());
    EXPECT_EQ(camera->depthBuffer, target.DepthRaster());
    EXPECT_EQ(camera->farClip, 30.0f);
    EXPECT_EQ(camera->projection, 2u);
    EXPECT_EQ(LayerManager::GetCamera(), camera);  // a layer frame into the target
    ASSERT_EQ(target.End(camera), camera);
    EXPECT_EQ(camera->frameBuffer, frameBuffer);
    EXPECT_EQ(camera->depthBuffer, depthBuffer);
    EXPECT_EQ(camera->nearClip, nearClip);
    EXPECT_EQ(camera->farClip, farClip);
    EXPECT_EQ(camera->viewWindow.x, savedWindow.x);
    EXPECT_EQ(camera->viewWindow.y, savedWindow.y);
    // Projection is compared with the literal 1, because it is not among the values saved above;
    // Begin had set it to 2.
    EXPECT_EQ(camera->projection, 1u);
    EXPECT_EQ(LayerManager::GetCamera(), nullptr);
}

TEST_F(LayerTest, TexturedQuadOutsideAFrameDrawsAtOnce) {
    RwSurface* raster = RwSurface_Create(8, 8, 0, RW_SURFACE_TEXTURE);
    // With the hooks off, the camera update opens no layer frame, so the quad goes straight to the
    // driver. The switch is static state and has to be turned on again before the test ends.
    LayerManager::SetHooksEnabled(false);
    ASSERT_NE(RwCamera_BeginUpdate(camera), nullptr);
    DrawTexturedQuad(raster, 2, 1, 2, 3, 4, 128, 0, 0, 1, 1, 2, 1);
    RwCamera_EndUpdate(camera);
    LayerManager::SetHooksEnabled(true);
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->vertices[3].u, 1.0f);  // filter 2: no shift
    // Alpha 128 becomes 0x80 in the top byte over white.
    EXPECT_EQ(draws[0]->vertices[0].colour, 0x80FFFFFFu);
    EXPECT_EQ(draws[0]->vertices[0].rhw, 1.0f / camera->nearClip);
    RwSurface_Destroy(raster);
}

TEST_F(LayerTest, BlitCoversTheTargetWithHooksOffAndPutsTheCameraBack) {
    RwSurface* source = RwSurface_Create(16, 8, 0, RW_SURFACE_TEXTURE);
    RwSurface* target = RwSurface_Create(32, 32, 0, RW_SURFACE_CAMERA_TEXTURE);
    RwSurface* frameBuffer = camera->frameBuffer;
    RwSurface* depthBuffer = camera->depthBuffer;
    // The blit takes source and destination blends 5 and 6, filter 2 and alpha 64, and returns the
    // camera's own depth raster.
    EXPECT_EQ(BlitRasterQuad(source, target, camera, 5, 6, 2, 64), depthBuffer);
    EXPECT_EQ(camera->frameBuffer, frameBuffer);
    EXPECT_EQ(camera->depthBuffer, depthBuffer);
    EXPECT_EQ(LayerManager::GetCamera(), nullptr);
    // Here the whole list is compared, so an extra, missing or reordered state change fails. The
    // last two entries set texture addressing and culling again after the draw.
    const States expected = {{RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(source)},
                             {RW_STATE_SRC_BLEND, 5},
                             {RW_STATE_DEST_BLEND, 6},
                             {RW_STATE_VERTEX_ALPHA, 1},
                             {RW_STATE_DEPTH_TEST, 0},
                             {RW_STATE_DEPTH_WRITE, 0},
                             {RW_STATE_ALPHA_FUNCTION, 8},
                             {RW_STATE_TEXTURE_FILTER, 2},
                             {RW_STATE_TEXTURE_ADDRESS, 3},
                             {RW_STATE_CULL_MODE, 1},
                             {RW_STATE_TEXTURE_ADDRESS, 1},
                             {RW_STATE_CULL_MODE, 2}};
    EXPECT_EQ(log->States(), expected);
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]->vertices;
    // The quad spans the 32 by 32 target, whatever the size of the 16 by 8 source.
    EXPECT_EQ(v[3].x, 32.0f);
    EXPECT_EQ(v[3].y, 32.0f);
    EXPECT_EQ(v[0].z, 0.0f);
    // The half texel is measured on the source: 0.5 / 16 = 0.03125 across and 0.5 / 8 = 0.0625
    // down. It applies even with filter 2, unlike in the textured quad above.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f / 16);
    EXPECT_FLOAT_EQ(v[3].v, 1.0f + 0.5f / 8);
    EXPECT_EQ(v[0].colour, 0x40FFFFFFu);
    log->Clear();
    BlitRasterQuad(source, target, camera, 2, 1, 1, 255);
    // Index 3 is the vertex alpha entry of the list above; blends 2 and 1 with alpha 255 leave it
    // off.
    EXPECT_EQ(log->States()[3], (RwRenderStateValue{RW_STATE_VERTEX_ALPHA, 0}));
    RwSurface_Destroy(source);
    RwSurface_Destroy(target);
}

TEST_F(LayerTest, FadedClumpDrawsThroughTheTwoDLayerAndNothingBehindTheCamera) {
    RwSurface* work = RwSurface_Create(kSize, kSize, 0, RW_SURFACE_CAMERA_TEXTURE);
    RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
    // The upper corner comes first, then the lower one, giving a unit cube around the atomic.
    FwAtomicData_Of(atomic)->localBox = {{0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}};
    Frame([] {});  // the camera's view matrix, as after any earlier frame
    log->Clear();
    DrawClumpFaded(atomic->clump, camera, work, 100);
    ASSERT_EQ(DrawnAtomics(), std::vector<RpDrawable*>{atomic});
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]->vertices;
    EXPECT_EQ(v[0].colour, 0x64FFFFFFu);
    EXPECT_GT(v[3].x, v[0].x);
    // The quad samples the work raster at the pixels it covers on screen, nudged by a hundredth of
    // a texel.
    EXPECT_FLOAT_EQ(v[0].u, v[0].x / kSize + 0.01f / kSize);
    EXPECT_GT(v[0].z, 0.0f) << v[0].rhw;
    // The quad carries a real depth with its reciprocal, which the depth test enabled below relies
    // on.
    EXPECT_FLOAT_EQ(v[0].rhw * v[0].z, 1.0f);
    const States states = log->States();
    const States quadStates = {{RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(work)},
                               {RW_STATE_SRC_BLEND, 5},
                               {RW_STATE_DEST_BLEND, 6},
                               {RW_STATE_VERTEX_ALPHA, 1},
                               {RW_STATE_TEXTURE_FILTER, 1},
                               {RW_STATE_DEPTH_WRITE, 0},
                               {RW_STATE_DEPTH_TEST, 1},
                               {RW_STATE_TEXTURE_ADDRESS, 3}};
    EXPECT_NE(std::search(states.begin(), states.end(), quadStates.begin(), quadStates.end()),
              states.end());
    // Drawing must not leave the clump in a world.
    EXPECT_EQ(RpClump_GetWorld(atomic->clump), nullptr);

    // At z -5 the box reaches only to -4.5, so all of it lies behind the camera.
    RpDrawable* behind = MakeAtomic(LAYER_W0, -5.0f);
    FwAtomicData_Of(behind)->localBox = FwAtomicData_Of(atomic)->localBox;
    log->Clear();
    // The list still holds the first atomic and would hide whether this one was skipped.
    drawn.clear();
    DrawClumpFaded(behind->clump, camera, work, 100);
    EXPECT_TRUE(drawn.empty());
    // Stronger than drawing no atomic: not even a clear or a state change may reach the driver.
    EXPECT_TRUE(log->Calls().empty());
    RwSurface_Destroy(work);
}

}  // namespace
}  // namespace layer_test
