// The layer list, the camera hooks, the frame and the atomic router.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/matrix.h"
#include "engine/core/render_state.h"
#include "engine/d3d9/render_states.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer.h"
#include "framework/scene/scene_xforms.h"
#include "layer_fixture.h"

namespace layer_test {
namespace {

using States = std::vector<RwRenderStateValue>;

// Drives the layer manager through the fixture's camera and atomics: the layer list, the hooks
// around camera updates, the states around a frame and the routing of atomics. Calling an atomic's
// render function reaches the router, which draws at once, queues the atomic in its layer or skips
// it. Queued atomics are drawn when Frame closes, and the fixture's stub notes them in drawn.
// Tests that need a fresh count clear drawn or the log between steps, as both keep growing.
TEST_F(LayerTest, TwelveLayersInDrawOrder) {
    struct Row {
        const char* name;
        int32_t type;
        int32_t flags;
    };
    // The position in this table is the layer's index, so moving a row means a change of the draw
    // order and of the LAYER_ constants.
    const Row rows[] = {
        {"Layer_SkyBox", 48, 5},       {"Layer_W0", 16, 13},  {"Layer_W1", 16, 13},
        {"Layer_D0", 16, 5},           {"Layer_D1", 16, 5},   {"Layer_3D", 4096, 21},
        {"Layer_X0", 17, 5},           {"Layer_X1", 17, 5},   {"Layer_3DX", 4096, 39},
        {"Layer_3DOverlay", 4096, 21}, {"Layer_2D", 8192, 1}, {"Layer_Glow", 65536, 0}};
    for (int32_t i = 0; i < 12; ++i) {
        const Layer* layer = LayerManager::GetLayer(i);
        ASSERT_NE(layer, nullptr) << i;
        EXPECT_STREQ(layer->name, rows[i].name);
        EXPECT_EQ(layer->type, rows[i].type) << rows[i].name;
        EXPECT_EQ(layer->flags, rows[i].flags) << rows[i].name;
    }
    // An index just outside either end gives null, so callers can probe for a layer without
    // knowing the count.
    EXPECT_EQ(LayerManager::GetLayer(-1), nullptr);
    EXPECT_EQ(LayerManager::GetLayer(12), nullptr);
}

TEST_F(LayerTest, RemoveLayerClosesTheGap) {
    // Both pointers are fetched before the removal, because GetLayer goes by position and the
    // positions shift afterwards.
    Layer* glow = LayerManager::GetLayer(LAYER_GLOW);
    Layer* twoD = LayerManager::GetLayer(LAYER_2D);
    EXPECT_TRUE(LayerManager::RemoveLayer(twoD));
    EXPECT_EQ(LayerManager::GetLayer(LAYER_2D), glow);
    // Removing a layer that is no longer in the list reports false and changes nothing.
    EXPECT_FALSE(LayerManager::RemoveLayer(twoD));
    // RemoveLayer only takes the layer out of the list, so the test now owns it and has to delete
    // it.
    delete twoD;
}

TEST_F(LayerTest, HookedBeginStartsTheFrameAndASecondCameraEndDrawsIntoIt) {
    RwCamera* second = MakeCamera();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(LayerManager::GetCamera(), camera);
    // With the hooks off, the camera's update ends without drawing the layers, so the frame it
    // started stays open.
    LayerManager::SetHooksEnabled(false);
    RwCamera_EndUpdate(camera);
    LayerManager::SetHooksEnabled(true);
    // Static because the lambda below must convert to a plain function pointer and so cannot
    // capture anything.
    static RwCamera* drawnInto;
    drawnInto = nullptr;
    RwDriver& driver = RwEngine->driver;
    const RwIm2DPrimitiveFn logged = driver.im2dPrimitive;
    driver.im2dPrimitive = [](int32_t, const RwDxIm2DVertex*, int32_t) {
        drawnInto = RwEngine->currentCamera;
        return 1;
    };
    // Another camera inside the frame starts no frame of its own.
    ASSERT_NE(RwCamera_BeginUpdate(second), nullptr);
    EXPECT_EQ(LayerManager::GetCamera(), camera);
    // Gives the 2D layer one batch, without which the replaced driver function would never be
    // called.
    static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D))->AllocVertices(4, 4);
    // The hooked end of the second camera closes the open frame, and the layers are drawn into the
    // frame's own camera, not into the one just ended.
    RwCamera_EndUpdate(second);
    // The driver table outlasts this test's lambda, so the logging function is put back before the
    // checks.
    driver.im2dPrimitive = logged;
    EXPECT_EQ(LayerManager::GetCamera(), nullptr);
    EXPECT_EQ(drawnInto, camera);
}

TEST_F(LayerTest, HooksOffPassStraightToTheCamera) {
    LayerManager::SetHooksEnabled(false);
    ASSERT_NE(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(LayerManager::GetCamera(), nullptr);
    RwCamera_EndUpdate(camera);
    LayerManager::SetHooksEnabled(true);
    // An empty log shows that not even the depth and fog states of RenderLayers were sent.
    EXPECT_TRUE(log->Calls().empty());
}

TEST_F(LayerTest, RenderLayersSetsDepthAndFogAroundTheLayers) {
    // The bytes come as red, green, blue, alpha and are packed as ARGB, so 11 22 33 44 becomes
    // 0x44112233.
    const uint8_t rgba[4] = {0x11, 0x22, 0x33, 0x44};
    LayerManager::SetFogColour(rgba, 321.0f);
    LayerManager::SetFogEnabled(1);
    // Nothing is queued, so the log should hold the manager's own states and none from a layer.
    Frame([] {});
    // Fog is switched off again so that the setting does not carry over to what runs next.
    LayerManager::SetFogEnabled(0);
    const States expected = {{RW_STATE_DEPTH_WRITE, 1},
                             {RW_STATE_DEPTH_TEST, 1},
                             {RW_STATE_FOG_ENABLE, 1},
                             {RW_STATE_FOG_COLOUR, 0x44112233},
                             {RW_STATE_FOG_ENABLE, 0}};
    EXPECT_EQ(log->States(), expected);
    EXPECT_EQ(camera->fogDistance, 321.0f);
    EXPECT_EQ(LayerManager::GetFogColourInEffect(), 0x44112233u);
}

TEST_F(LayerTest, DepthBiasLayersSetTheRawWordAndPutItBack) {
    auto* overlay = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D_OVERLAY));
    uint32_t bias = 0, slope = 0;
    // PreRender is called directly, with no frame around it, so the two bias states can be read
    // while they are in effect.
    overlay->PreRender();
    RwDxStates_GetRender(d3d9::D3DRS_DEPTHBIAS, &bias);
    RwDxStates_GetRender(d3d9::D3DRS_SLOPESCALEDEPTHBIAS, &slope);
    // The state holds the integer 16 itself, not the bits of a float: 16.0f would read back as
    // 0x41800000.
    EXPECT_EQ(bias, 16u);
    EXPECT_EQ(slope, 16u);
    overlay->PostRender();
    RwDxStates_GetRender(d3d9::D3DRS_DEPTHBIAS, &bias);
    RwDxStates_GetRender(d3d9::D3DRS_SLOPESCALEDEPTHBIAS, &slope);
    EXPECT_EQ(bias, 0u);
    EXPECT_EQ(slope, 0u);
}

TEST_F(LayerTest, AFailingBeginStillEndsTheFrame) {
    RwCamera* broken = MakeCamera();
    // A camera without its frame buffer cannot begin an update. The pointer is cleared as well, so
    // nothing goes on to use the destroyed surface.
    RwSurface_Destroy(broken->frameBuffer);
    broken->frameBuffer = nullptr;
    // Opening the frame succeeds even for the broken camera; the failure shows only when
    // RenderLayers begins the camera's update.
    ASSERT_TRUE(LayerManager::BeginFrame(broken));
    // Only one frame can be open at a time, so a second one is refused even for a working camera.
    EXPECT_FALSE(LayerManager::BeginFrame(camera));
    LayerManager::RenderLayers();
    EXPECT_EQ(LayerManager::GetCamera(), nullptr);
    EXPECT_TRUE(log->Calls().empty());
    // The failed frame must have been closed, or this call would be refused like the one above.
    ASSERT_TRUE(LayerManager::BeginFrame(camera));
    LayerManager::RenderLayers();
}

TEST_F(LayerTest, RouterDrawsAtOnceOutsideAFrameOrLayerAndSkipsUnrenderedAtomics) {
    RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
    // No frame is open here, so the router draws the atomic straight away.
    atomic->render(atomic);
    EXPECT_EQ(DrawnAtomics(), std::vector<RpDrawable*>{atomic});
    drawn.clear();
    Frame([&] {
        FwAtomicData_Of(atomic)->layerIndex = 255;  // as scene files leave it
        atomic->render(atomic);
        // Checked inside the lambda, before the layers are drawn, which shows that an atomic with
        // no valid layer does not wait for the end of the frame.
        EXPECT_EQ(DrawnAtomics(), std::vector<RpDrawable*>{atomic});
        FwAtomicData_Of(atomic)->layerIndex = LAYER_W0;
        // The layer is valid again, so only the cleared render flag can keep this second call from
        // adding to drawn.
        atomic->object.flags &= ~RP_DRAWABLE_RENDER;
        atomic->render(atomic);
    });
    EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(LayerTest, RouterCullsWithTheClumpSphere) {
    struct Case {
        RwSphere sphere;
        float cullRadius;
        bool particles;
        bool drawn;
        bool crossing;
    };
    // The camera looks down +z from the origin with a far clip of 10.
    const Case cases[] = {
        {{{0, 0, 5}, 1}, 0, false, true, false},      // inside
        {{{0, 0, 10}, 1}, 0, false, true, true},      // across the far plane
        {{{0, 0, -5}, 1}, 0, false, false, false},    // behind
        {{{0, 0, -5}, 1}, 5.5f, false, true, true},   // the cull radius reaches the near plane
        {{{0, 0, -5}, 1}, 5.5f, true, false, false},  // not for particle systems
    };
    for (const Case& c : cases) {
        RpDrawable* atomic = MakeAtomic(LAYER_W0, 0.0f);
        RwSphere sphere = c.sphere;
        // The clump only borrows a sphere that lives in this loop pass, which is why the pointer
        // is cleared again at the end of the pass.
        FwClumpData_Of(atomic->clump)->boundingSphere = &sphere;
        FwAtomicData* data = FwAtomicData_Of(atomic);
        data->cullRadius = c.cullRadius;
        if (c.particles) data->flags |= FW_ATOMIC_PARTICLES;
        drawn.clear();
        Frame([&] { atomic->render(atomic); });
        EXPECT_EQ(drawn.size(), c.drawn ? 1u : 0u) << c.sphere.centre.z << " " << c.cullRadius;
        // The clip bit is checked only for atomics that were drawn, as the table has no meaningful
        // value for culled ones.
        if (c.drawn) {
            EXPECT_EQ((data->flags & FW_ATOMIC_NEEDS_CLIP) != 0, c.crossing) << c.sphere.centre.z;
        }
        FwClumpData_Of(atomic->clump)->boundingSphere = nullptr;
    }
    // Without a clump sphere: not culled, the clip bit kept.
    RpDrawable* unbounded = MakeAtomic(LAYER_W0, -50.0f);
    // The bit is set beforehand and the atomic stands 50 units behind the camera, so both a cull
    // and a rewrite of the flag would be noticed.
    FwAtomicData_Of(unbounded)->flags |= FW_ATOMIC_NEEDS_CLIP;
    drawn.clear();
    Frame([&] { unbounded->render(unbounded); });
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(FwAtomicData_Of(unbounded)->flags & FW_ATOMIC_NEEDS_CLIP);
}

TEST_F(LayerTest, RouterStampsTheAtomicAndSkyBoxAtomicsAlwaysClip) {
    LayerManager::SetFrameInfo(0.25f, 77);
    RpDrawable* sky = MakeAtomic(LAYER_SKY_BOX, 0.0f);
    Frame([&] { sky->render(sky); });
    const FwAtomicData* data = FwAtomicData_Of(sky);
    // This atomic has no clump sphere to test against the view, so the clip bit comes from its
    // layer and not from a crossing.
    EXPECT_TRUE(data->flags & FW_ATOMIC_NEEDS_CLIP);
    EXPECT_EQ(data->frameNumber, 77);
    EXPECT_EQ(data->frameStamp, -1);
}

float Degrees(const RwVec3& a, const RwVec3& b) {
    // Expects unit vectors. The clamp is needed because rounding can push their dot product
    // slightly past 1, where acos returns NaN.
    return std::acos(std::clamp(RwVec3_Dot(a, b), -1.0f, 1.0f)) * 180.0f / kPi;
}

TEST_F(LayerTest, SpinningBillboardTurnsForOneFrameOnly) {
    RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
    FwAtomicData* data = FwAtomicData_Of(atomic);
    data->flags |= FW_ATOMIC_BILLBOARD;
    data->spin = 90.0f;
    // A spin of 90 degrees a second over a frame of 0.5 seconds turns the billboard by 45 degrees.
    LayerManager::SetFrameInfo(0.5f, 1);
    Frame([&] { atomic->render(atomic); });
    RwXform* frame = atomic->object.xform;
    // Copied by value, because the frame's world matrix is rebuilt when the atomic is rendered
    // again.
    const RwXformMatrix turned = *RwXform_GetWorldMatrix(frame);
    RwXformMatrix facing;
    const RwVec3 eye{0, 0, 0}, up{0, 1, 0};
    // The same billboard without its spin, as the reference: the turned one must share its view
    // direction and differ only in the up axis.
    BuildLookAtMatrix(&facing, &turned.pos, &eye, &up);
    EXPECT_NEAR(turned.pos.z, 5.0f, 1e-5f);
    EXPECT_NEAR(Degrees(turned.at, facing.at), 0.0f, 0.1f);
    EXPECT_NEAR(Degrees(turned.up, facing.up), 45.0f, 0.1f);
    Frame([&] { atomic->render(atomic); });  // not 90: rebuilt each frame
    EXPECT_NEAR(Degrees(RwXform_GetWorldMatrix(frame)->up, facing.up), 45.0f, 0.1f);
}

TEST_F(LayerTest, LockedBillboardKeepsItsUpAxis) {
    RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
    RwXform* frame = atomic->object.xform;
    const RwVec3 axis{1, 0, 0};
    // Tilts the atomic so that its up axis differs from the world's; otherwise an ordinary upright
    // billboard would pass as well.
    RwXform_Rotate(frame, &axis, 30.0f, RW_COMBINE_PRE);
    const RwVec3 up = RwXform_GetWorldMatrix(frame)->up;
    FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_BILLBOARD | FW_ATOMIC_BILLBOARD_LOCK_Y;
    Frame([&] { atomic->render(atomic); });
    const RwXformMatrix* m = RwXform_GetWorldMatrix(frame);
    EXPECT_NEAR(Degrees(m->up, up), 0.0f, 0.1f);
    // Keeping the up axis means the billboard cannot face the camera exactly, but its axes must
    // still be at right angles to each other.
    EXPECT_NEAR(RwVec3_Dot(m->at, m->up), 0.0f, 1e-4f);
    EXPECT_NEAR(RwVec3_Dot(m->at, m->right), 0.0f, 1e-4f);
}

TEST_F(LayerTest, SetupClumpInstallsTheRouterOnce) {
    RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
    EXPECT_EQ(atomic->render, LayerManager::RouteAtomic);
    EXPECT_EQ(FwAtomicData_Of(atomic)->savedRender, StubRender);
    LayerManager::SetupClump(atomic->clump);
    // A second setup must not save the render function again: it would store the router as the
    // saved function, and the router would end up calling itself.
    EXPECT_EQ(FwAtomicData_Of(atomic)->savedRender, StubRender);
}

TEST_F(LayerTest, SetupClumpWarmsParticleSystemsUpForTheirCullRadius) {
    RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
    RpParticleClass* particleClass = RpParticleClass_GetStandard(0x55);
    RpDrawable* atomic = RpEmitter_Create(emitterClass, 0);
    RpEmitterClass_Release(emitterClass);
    ASSERT_NE(atomic, nullptr);
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(atomic);
    RpEmitter_SetParticleClass(emitter, particleClass, 64);
    RpParticleClass_Release(particleClass);
    RpStdEmitterProps* props = RpEmitter_GetStandard(emitter);
    // Five particles every 0.1 seconds, each living 0.8 to 1.0 seconds, allow about 50 alive at
    // once, which matches the maximum.
    props->maxParticles = 50;
    props->emitCount = 5;
    props->period = 0.1f;
    props->life = 0.8f;
    props->lifeVar = 0.2f;
    props->speed = 2.0f;
    props->direction = RwVec3{0.0f, 1.0f, 0.0f};
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    // Hands the clump to the fixture's list, like the clumps made by MakeAtomic, so the test does
    // not destroy it itself.
    clumps.push_back(clump);
    RwXform* frame = RwXform_Create();
    RwXform_AddChild(clump->xform, frame);
    RpDrawable_SetXform(atomic, frame);
    RpClump_AddDrawable(clump, atomic);
    // Remembers these flag bits before the setup, as warming up runs the emitter and must leave
    // them as they were.
    const uint32_t emitting = emitter->flags & 0x18;
    ASSERT_TRUE(LayerManager::SetupClump(clump));
    const FwAtomicData* data = FwAtomicData_Of(atomic);
    EXPECT_TRUE(data->flags & FW_ATOMIC_PARTICLES);
    // Particles climb at 2 units a second for up to a second.
    EXPECT_GT(data->cullRadius, 1.0f);
    // At 2 units a second for at most 1 second a particle climbs about 2 units, so the radius must
    // lie near that. Without a warm-up no particle would have moved.
    EXPECT_LT(data->cullRadius, 2.5f);
    EXPECT_EQ(emitter->flags & 0x18, emitting);
    // The emitter's clock is back at zero, so the warm-up does not use up any of its running time.
    EXPECT_EQ(props->time, 0.0f);
    RpParticleBatch* batch = RpParticleBatch_Get(RpEmitter_GetBatchDrawable(emitter));
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->data.srcBlend, 5);
    EXPECT_EQ(batch->data.destBlend, 6);
    EXPECT_EQ(batch->data.vertexAlpha, 1);
    EXPECT_TRUE(batch->changedFlags & 0x10000000u);
    // The emitter's link to its batch must carry the same source blend as the batch itself, so the
    // two do not disagree later.
    EXPECT_EQ(RpEmitter_GetBatchLink(emitter)->srcBlend, 5);
}

}  // namespace
}  // namespace layer_test
