// The bucket, sky-box, sort and glow layers.

#include <cmath>

#include "engine/core/render_state.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer.h"
#include "layer_fixture.h"

namespace layer_test {
namespace {

// The shared material serves a, b and d, while the third atomic has its own and is flagged to be
// drawn alone. Sends are counted in three stretches of the log, split at the first draw and at the
// lone atomic's draw.
TEST_F(LayerTest, BucketRunsShareStatesAndADrawnAloneAtomicGetsItsOwn) {
    RpSurfaceMat* shared = RpSurfaceMat_Create();
    RpDrawable* a = MakeAtomic(LAYER_W0, 5.0f, shared);
    RpDrawable* b = MakeAtomic(LAYER_W0, 5.0f, shared);
    RpDrawable* alone = MakeAtomic(LAYER_W0, 5.0f);
    RpDrawable* d = MakeAtomic(LAYER_W0, 5.0f, shared);
    // Drops only the test's own reference; the geometries keep the material alive.
    RpSurfaceMat_Destroy(shared);
    FwAtomicData_Of(alone)->flags |= FW_ATOMIC_DRAWN_ALONE;
    MaterialOf(alone)->colour.alpha = 255;
    FwMaterialStyle_Of(MaterialOf(alone))->word = 0x1C04092 | 5u << 3;  // source SRCALPHA: patched
    Frame([&] {
        for (RpDrawable* atomic : {a, b, alone, d}) atomic->render(atomic);
        // The render calls above only queue the atomics, and the layers draw at the camera's end.
        // Clearing here makes the logged positions count from the start of that drawing.
        log->Clear();
    });
    ASSERT_EQ(DrawnAtomics(), (std::vector<RpDrawable*>{a, b, alone, d}));
    EXPECT_EQ(StyleSendsBetween(*log, 0, drawn[0].at), 1u);
    EXPECT_EQ(StyleSendsBetween(*log, drawn[0].at, drawn[2].at), 1u);  // before the alone one only
    EXPECT_EQ(StyleSendsBetween(*log, drawn[2].at, log->Calls().size()), 0u);
    EXPECT_EQ(MaterialOf(alone)->colour.alpha, 255);
}

// All three atomics share one material, and c has no override. It must see red 255 after a and b
// saw 9, so the override has to be undone within the layer's run and not just at the frame's end.
TEST_F(LayerTest, OverrideRunsSetTheOverrideOnceAndPutItBack) {
    RpSurfaceMat* shared = RpSurfaceMat_Create();
    RpDrawable* a = MakeAtomic(LAYER_D0, 5.0f, shared);
    RpDrawable* b = MakeAtomic(LAYER_D0, 5.0f, shared);
    RpDrawable* c = MakeAtomic(LAYER_D0, 5.0f, shared);
    RpSurfaceMat_Destroy(shared);
    for (RpDrawable* atomic : {a, b}) {
        FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_COLOUR_OVERRIDE;
        FwAtomicData_Of(atomic)->colourOverride = {9, 9, 9, 9};
    }
    // Static because the lambda below becomes a plain function pointer and cannot capture; cleared
    // because a static outlives a repeated run of the test.
    static std::vector<uint8_t> reds;
    reds.clear();
    for (RpDrawable* atomic : {a, b, c}) {
        // Replaces the stub after MakeAtomic has set the clump up, so the layer's own draw calls
        // this and reads the colour in force at that moment.
        FwAtomicData_Of(atomic)->savedRender = [](RpDrawable* each) {
            reds.push_back(each->geometry->matList.materials[0]->colour.red);
            return each;
        };
    }
    Frame([&] {
        for (RpDrawable* atomic : {a, b, c}) atomic->render(atomic);
    });
    EXPECT_EQ(reds, (std::vector<uint8_t>{9, 9, 255}));
    EXPECT_EQ(MaterialOf(a)->colour.red, 255);
}

TEST_F(LayerTest, SkyBoxDrawsAtTheCameraWithoutDepthWritesAndGoesBack) {
    const RwVec3 eye{3, 4, 5};
    RwXform_Translate(camera->object.xform, &eye, RW_COMBINE_REPLACE);
    RpDrawable* sky = MakeAtomic(LAYER_SKY_BOX, 20.0f);
    Frame([&] {
        sky->render(sky);
        log->Clear();
    });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].position.x, 3.0f);
    EXPECT_EQ(drawn[0].position.z, 5.0f);
    // The log size noted at the draw is the index of the next call, so one less is the last call
    // made before the sky was drawn.
    const auto& before = log->Calls()[drawn[0].at - 1];
    EXPECT_TRUE(before.IsState(RW_STATE_DEPTH_WRITE, 0));
    EXPECT_EQ(RwXform_GetWorldMatrix(sky->object.xform)->pos.z, 20.0f);
}

// The camera stands at the origin, so z is the distance. Within a layer the farthest goes first,
// 500 before 10 and 999.99 before 999, but all of LAYER_X0 precedes LAYER_X1. The atomics at 1000
// and at NaN are not drawn.
TEST_F(LayerTest, SortLayerDrawsFarthestFirstAndDropsWhatIsAtTheFarClip) {
    RwCamera_SetFarClip(camera, 1000.0f);
    RpDrawable* near = MakeAtomic(LAYER_X0, 10.0f);
    RpDrawable* far = MakeAtomic(LAYER_X0, 500.0f);
    RpDrawable* edge = MakeAtomic(LAYER_X1, 999.99f);
    RpDrawable* beside = MakeAtomic(LAYER_X1, 999.0f);
    RpDrawable* atClip = MakeAtomic(LAYER_X1, 1000.0f);
    RpDrawable* lost = MakeAtomic(LAYER_X1, NAN);
    Frame([&] {
        // In both layers the nearer atomic is queued first, so the expected order cannot come from
        // the queueing order.
        for (RpDrawable* atomic : {near, far, beside, edge, atClip, lost}) atomic->render(atomic);
    });
    EXPECT_EQ(DrawnAtomics(), (std::vector<RpDrawable*>{far, near, edge, beside}));
    EXPECT_NEAR(FwAtomicData_Of(far)->distance, 500.0f, 1e-3f);
    drawn.clear();
    Frame([] {});  // the chains were emptied
    EXPECT_TRUE(drawn.empty());
}

TEST_F(LayerTest, GlowLayerRestartsTheFrameCameraOnlyWhenActiveWithWorldGlow) {
    Layer* glow = LayerManager::GetLayer(LAYER_GLOW);
    const RwBounds3 box{{100, 100, 100}, {-100, -100, -100}};
    RpWorld* world = RpWorld_Create(&box);
    RpWorld_AddCamera(world, camera);
    static int begins;
    begins = 0;
    FwCameraData* own = FwCameraData_Of(camera);
    static RwCameraUpdateFn realBegin;
    realBegin = own->beginUpdate;
    // Wraps the camera's begin hook to count calls and still do the real work; the counter and the
    // saved hook are static because the lambda cannot capture.
    own->beginUpdate = [](RwCamera* c) {
        ++begins;
        return realBegin(c);
    };
    struct Case {
        bool active;
        uint8_t enable;
        int begins;  // the frame's, RenderLayers' and the glow's
    };
    // Two begins happen in any case; the third needs both the active flag and the world's enable,
    // so each is switched off in turn.
    for (const Case c : {Case{false, 1, 2}, Case{true, 0, 2}, Case{true, 1, 3}}) {
        glow->flags = c.active ? LAYER_FLAG_ACTIVE : 0;
        FwWorldData_Of(world)->enable = c.enable;
        begins = 0;
        Frame([] {});
        EXPECT_EQ(begins, c.begins) << c.active << int(c.enable);
        EXPECT_EQ(LayerManager::GetCamera(), nullptr);
        EXPECT_EQ(RwEngine->currentCamera, nullptr);
    }
    own->beginUpdate = realBegin;
    // The camera leaves the world before the world is destroyed, as the fixture destroys the
    // camera only later in TearDown.
    RpWorld_RemoveCamera(world, camera);
    RpWorld_Destroy(world);
}

// The first frame lets the layers grow to this load, 120 atomics and 40 rounds of four vertices in
// both immediate layers. The second repeats it exactly and must need no more layer memory.
TEST_F(LayerTest, GrownLayersAllocateNothingInAFrame) {
    std::vector<RpDrawable*> atomics;
    for (uint8_t layer : {LAYER_SKY_BOX, LAYER_W0, LAYER_W1, LAYER_D0, LAYER_X0, LAYER_X1}) {
        for (int i = 0; i < 20; ++i) atomics.push_back(MakeAtomic(layer, 1.0f + float(i)));
    }
    auto* threeD = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3DX));
    auto* twoD = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    const auto frame = [&] {
        Frame([&] {
            for (RpDrawable* atomic : atomics) atomic->render(atomic);
            for (int i = 0; i < 40; ++i) {
                twoD->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST);
                twoD->AllocVertices(4, 4);
                threeD->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR);
                RwInstantVertex* v = threeD->AllocVertices(4, 4, 25, nullptr);
                for (int k = 0; k < 4; ++k) v[k] = {{0, 0, float(i)}, {0, 0, 1}, 0, 0, 0};
            }
        });
    };
    frame();
    // The log and the stub's list of draws would otherwise keep growing during the measured frame.
    log->SetRecording(false);
    active = nullptr;
    static uint64_t allocations;
    allocations = 0;
    // Used as a counter only: it answers false each time, so no allocation is refused, and it
    // counts those whose hint has every bit of kLayerMemoryHint.
    test::TestMemory::Refuse([](uint64_t, uint32_t hint, bool) {
        allocations += (hint & kLayerMemoryHint) == kLayerMemoryHint;
        return false;
    });
    frame();
    test::TestMemory::RefuseNothing();
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace layer_test
