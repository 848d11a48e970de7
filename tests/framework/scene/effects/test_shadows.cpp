// Projected shadows: which lights cast, their strength and depth, the grey
// levels of the projected triangles, what a render changes and gives back,
// the copy passes, and baking.

#include "framework/scene/shadows.h"

#include <cmath>

#include "effects_fixture.h"
#include "engine/core/angles.h"
#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "engine/world/light.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/scene_context.h"
#include "framework/scene/scene_names.h"

namespace effects_test {
namespace {

// A caster whose box runs from (-1, 0.5, -1) to (1, 2, 1) over small floors
// below it: light from straight above puts the camera 1.05 r above the
// centre and the projection 2 r deep.
class ShadowTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        if (HasFatalFailure()) return;
        SceneContext_Reset();
        ASSERT_TRUE(InitShadows());
        caster = test::collision::AddAtomic(
            world, test::collision::MakeGeometry({FloorTriangle(1.0f, -0.2f, 0.2f, -0.2f, 0.2f)}));
        caster->object.flags = RP_DRAWABLE_RENDER | RP_DRAWABLE_COLLIDE;
        FwAtomicData_Of(caster)->localBox = box;
        log->Clear();
    }
    void TearDown() override {
        for (RpLight* light : lights) {
            RpWorld_RemoveLight(world, light);
            RwXform* frame = light->object.xform;
            RwAttachable_DetachXform(&light->object);
            RwXform_Destroy(frame);
            RpLight_Destroy(light);
        }
        SceneContext_Reset();  // the shadow resources and settings
        EffectsTest::TearDown();
    }

    RpLight* Light(uint8_t kind, const char* name, const RwXformMatrix& placement,
                   float radius = 0.0f) {
        RpLight* light = RpLight_Create(kind);
        RwXform* frame = RwXform_Create();
        RwXform_Transform(frame, &placement, RW_COMBINE_REPLACE);
        SetXformName(frame, name);
        RwAttachable_SetXform(&light->object, frame);
        light->radius = radius;
        light->object.flags = RP_LIGHT_LIGHTS_DRAWABLES | RP_LIGHT_LIGHTS_SECTORS;
        RpWorld_AddLight(world, light);
        lights.push_back(light);
        return light;
    }

    RpLight* Sun(const char* name) {
        RwXformMatrix down;
        MatrixRotationX(&down, kHalfPi);  // at = (0, -1, 0)
        return Light(RP_LIGHT_DIRECTIONAL, name, down);
    }

    float Radius() const {
        RwVec3 diagonal = RwVec3_Sub(box.maximum, box.minimum);
        return 0.5f * RwVec3_Length(&diagonal);
    }
    // The height of the receivers at depth w through the projection.
    float HeightAtDepth(float w) const { return 1.25f + 1.05f * Radius() - w * 2.0f * Radius(); }

    RpDrawable* Floor(float y) {
        return test::collision::AddAtomic(
            world, test::collision::MakeGeometry({FloorTriangle(y, -0.5f, 0.5f, -0.5f, 0.5f)}));
    }

    int32_t Render(RpLight* light = nullptr) {
        return RenderClumpShadow(camera, caster->clump, light, 0);
    }

    // The first u of every copy pass (drawn at the far depth), in order.
    std::vector<float> CopyShifts() const {
        std::vector<float> shifts;
        for (const test::EngineCall* draw : log->Draws())
            if (draw->vertices.size() == 4 && draw->vertices[0].z == RwEngine->driver.depthFar)
                shifts.push_back(draw->vertices[0].u);
        return shifts;
    }

    RwBounds3 box{{1.0f, 2.0f, 1.0f}, {-1.0f, 0.5f, -1.0f}};
    RpDrawable* caster = nullptr;
    std::vector<RpLight*> lights;
};

TEST_F(ShadowTest, OnlyLightsNamedWithTheSuffixCastUnlessOneIsPassed) {
    Floor(0.0f);
    RpLight* plain = Sun("sun");
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(GetShadowRenderValues().lightsCast, 0);
    EXPECT_EQ(Render(plain), 1);
    EXPECT_EQ(GetShadowRenderValues().lightsCast, 1);
    Sun("sun_s");
    Sun("sun_s2");
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(GetShadowRenderValues().lightsCast, 1);
    EXPECT_NEAR(GetShadowRenderValues().radius, Radius(), 1e-5f);
    EXPECT_NEAR(GetShadowRenderValues().strength, 0.8f, 1e-6f);
    EXPECT_NEAR(GetShadowRenderValues().dist, 2.0f * Radius(), 1e-5f);
    const RwBounds3& projection = GetShadowRenderValues().projectionBox;
    ExpectNear(projection.maximum, box.maximum);
    ExpectNear(projection.minimum, {-1.0f, 0.5f - Radius(), -1.0f});
}

TEST_F(ShadowTest, PointLightsFadeWithDistanceWithinTheirRadius) {
    RpLight* lamp = Light(RP_LIGHT_POINT, "lamp_s", Translation({0, 25, 0}), 100.0f);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(GetShadowRenderValues().lightsCast, 1);
    EXPECT_NEAR(GetShadowRenderValues().strength, 0.75f, 1e-6f);
    EXPECT_NEAR(GetShadowRenderValues().dist, 2.0f * Radius(), 1e-5f);
    const RwXformMatrix far = Translation({0, 120, 0});
    RwXform_Transform(lamp->object.xform, &far, RW_COMBINE_REPLACE);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(GetShadowRenderValues().lightsCast, 0);
}

// alpha = 0.8 x 255 truncated = 204; with fade a vertex at depth w gets
// 204 (1 - w^2): 153 at w 0.5, 0 beyond 1. The textures' states lead.
TEST_F(ShadowTest, ProjectedTrianglesDarkenByDepthThroughTheBox) {
    Floor(HeightAtDepth(0.5f));
    Floor(HeightAtDepth(1.2f));
    Sun("sun_s");
    ASSERT_EQ(Render(), 1);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].type, RW_PRIM_TRIANGLE_LIST);
    EXPECT_EQ(batches[0].flags, 25u);
    std::vector<uint32_t> colours;
    for (const RwInstantVertex& vertex : batches[0].vertices) colours.push_back(vertex.colour);
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<uint32_t>{0, 0, 0, 0x99999999u, 0x99999999u, 0x99999999u}));
    for (const RwInstantVertex& vertex : batches[0].vertices) {
        EXPECT_NEAR(vertex.u, 0.5f - vertex.position.x / (2.0f * Radius()), 1e-4f);
        EXPECT_NEAR(vertex.v, 0.5f - vertex.position.z / (2.0f * Radius()),
                    1e-4f);  // the light's up is +z
    }

    batches.clear();
    GetShadowSettings().fade = 0;
    GetShadowSettings().strength = -0.5f;
    ASSERT_EQ(Render(), 1);
    ASSERT_EQ(batches.size(), 1u);
    for (const RwInstantVertex& vertex : batches[0].vertices) EXPECT_EQ(vertex.colour, 0x7F7F7F7Fu);
    const auto states = log->States();
    EXPECT_NE(std::find(states.begin(), states.end(),
                        RwRenderStateValue{RW_STATE_DEST_BLEND, RW_BLEND_SRC_COLOUR}),
              states.end());
}

// Geometry flags and the flag bytes of the atomics and lights come back,
// also when the clump is too small to cast.
TEST_F(ShadowTest, EveryFlagARenderChangesIsRestored) {
    Floor(0.0f);
    RpLight* sun = Sun("sun_s");
    sun->object.flags = 3;
    caster->object.flags = RP_DRAWABLE_RENDER;
    caster->geometry->format |= RP_GEOM_PRELIT | RP_GEOM_LIGHT | RP_GEOM_MODULATE;
    const uint32_t format = caster->geometry->format;
    for (const RwBounds3& size : {box, RwBounds3{{0, 1, 0}, {0, 1, 0}}}) {
        FwAtomicData_Of(caster)->localBox = size;
        EXPECT_EQ(Render(), 1);
        EXPECT_EQ(caster->object.flags, RP_DRAWABLE_RENDER);
        EXPECT_EQ(caster->geometry->format, format);
        EXPECT_EQ(sun->object.flags, 3);
    }
    EXPECT_EQ(GetShadowRenderValues().lightsCast, 0);  // the tiny clump
}

// The downsampling copy shifts by half a texel of the 256 picture, each
// blur pass by one texel of the 128 result and back without a shift; the
// copies blend ONE, ZERO straight to the driver.
TEST_F(ShadowTest, CopyPassesShiftByTheirTexels) {
    Floor(0.0f);
    Sun("sun_s");
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(CopyShifts(), (std::vector<float>{0.5f / 256, 1.0f / 128, 0.0f}));
    const auto states = log->States();
    const auto one = std::find(states.begin(), states.end(),
                               RwRenderStateValue{RW_STATE_SRC_BLEND, RW_BLEND_ONE});
    ASSERT_NE(one, states.end());
    EXPECT_EQ(*(one + 1), (RwRenderStateValue{RW_STATE_DEST_BLEND, RW_BLEND_ZERO}));

    log->Clear();
    GetShadowSettings().downsample = 0;
    GetShadowSettings().blurPasses = 2;
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(CopyShifts(), (std::vector<float>{1.0f / 256, 0.0f, 1.0f / 256, 0.0f}));

    // Without the raster made at start-up, the setting cannot downsample.
    ReleaseShadows();
    ASSERT_TRUE(InitShadows());
    GetShadowSettings().downsample = 1;
    GetShadowSettings().blurPasses = 1;
    log->Clear();
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(CopyShifts(), (std::vector<float>{1.0f / 256, 0.0f}));
}

// With the hooks on, the blur camera's update would open a layer frame and
// render the layers into the blur raster; afterwards they are on again.
TEST_F(ShadowTest, CopyPassesRunWithTheLayerHooksOff) {
    Floor(0.0f);
    Sun("sun_s");
    static RwIm2DPrimitiveFn logged;
    static std::vector<RwCamera*> framesAtCopies;
    framesAtCopies.clear();
    RwDriver& driver = RwEngine->driver;
    logged = driver.im2dPrimitive;
    driver.im2dPrimitive = [](int32_t type, const RwDxIm2DVertex* vertices, int32_t count) {
        if (count == 4 && vertices[0].z == RwEngine->driver.depthFar)
            framesAtCopies.push_back(LayerManager::GetCamera());
        return logged(type, vertices, count);
    };
    const int32_t cast = Render();
    driver.im2dPrimitive = logged;
    ASSERT_EQ(cast, 1);
    EXPECT_EQ(framesAtCopies, (std::vector<RwCamera*>(3, nullptr)));
    Frame([&] { EXPECT_EQ(LayerManager::GetCamera(), camera); });
}

TEST_F(ShadowTest, WithoutResourcesNothingIsDrawn) {
    Floor(0.0f);
    Sun("sun_s");
    ReleaseShadows();
    EXPECT_EQ(Render(), 0);
    EXPECT_TRUE(log->Draws().empty());
    EXPECT_TRUE(batches.empty());
}

// A bake keeps the triangles and a DXT3 copy of the picture, and leaves
// three blur passes for later renders; the baked shadow is drawn again
// without rendering anything.
TEST_F(ShadowTest, ABakeKeepsTrianglesAndPictureAndLaterRendersBlurThreeTimes) {
    Floor(0.0f);
    Sun("sun_s");
    std::vector<RwInstantVertex> baked;
    RwBounds3 projection{};
    RwSurface* raster =
        BakeClumpShadow(caster->clump, nullptr, &baked, 0.5f, 0.0f, 1.0f, &projection, 0);
    ASSERT_NE(raster, nullptr);
    ASSERT_EQ(baked.size(), 3u);
    EXPECT_TRUE(batches.empty());
    ExpectNear(projection.minimum, {-1.0f, 0.5f - Radius(), -1.0f});
    EXPECT_EQ(GetShadowSettings().blurPasses, 3);
    EXPECT_EQ(GetShadowSettings().offsetFactor, 2.0f);

    log->Clear();
    Frame([&] { DrawBakedShadow(baked, raster, true); });
    EXPECT_TRUE(CopyShifts().empty());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].flags, 25u);
    EXPECT_EQ(batches[0].source, baked.data());
    const auto states = log->States();
    EXPECT_NE(std::find(states.begin(), states.end(),
                        RwRenderStateValue{RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_COLOUR}),
              states.end());
    RwSurface_Destroy(raster);

    log->Clear();
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(CopyShifts().size(), 7u);
}

}  // namespace
}  // namespace effects_test
