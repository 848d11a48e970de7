// Device lights: light records, index allocation, the enable lists of
// consecutive passes and the default lighting of a drawable.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/angles.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/render_states.h"
#include "tests/support/test_memory.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Checks lights through the records the driver has cached: a light is passed to RwDxLights, its
// index is read from its extension data, and the record at that index is compared. The index means
// something only after the light has been set.
class DeviceLightTest : public WorldRenderTest {
protected:
    // The result refers into the driver's own array, so it should not be kept across a call that
    // may add a light. A negative index turns into a huge unsigned number and fails the check.
    static const D3DLIGHT9& DeviceLight(int32_t index) {
        uint32_t count = 0;
        const RwDxLightSlot* slots = RwDxDevice_GetLights(&count);
        EXPECT_LT(uint32_t(index), count);
        return slots[index].light;
    }

    RpLight* Spot(float coneAngle) {
        RpLight* light = Light(RP_LIGHT_SPOT, kWhite, {0, 0, 0}, 10.0f);
        // The cone is stored as minus the cosine of its angle: 0 for a quarter turn, about -0.707
        // for an eighth.
        light->coneValue = -std::cos(coneAngle);
        return light;
    }

    static int32_t IndexOf(RpLight* light) { return RwDxLights_GetExt(light)->index; }
};

TEST_F(DeviceLightTest, PointLightAttenuationIsScaledByItsRadius) {
    ASSERT_TRUE(StartWorld());
    RpLight* light = Light(RP_LIGHT_POINT, {0.5f, 0.25f, 1, 1}, {1, 2, 3}, 10.0f);
    EXPECT_EQ(RwDxLights_SetLocal(light), 1);
    const D3DLIGHT9& record = DeviceLight(IndexOf(light));
    EXPECT_EQ(record.Type, D3DLIGHT_POINT);
    EXPECT_EQ(record.Attenuation0, 1.0f);
    EXPECT_EQ(record.Attenuation1, 0.0f);
    EXPECT_FLOAT_EQ(record.Attenuation2, 0.05f);
    EXPECT_EQ(record.Range, 10.0f);
    EXPECT_EQ(record.Position.z, 3.0f);
    EXPECT_EQ(record.Diffuse.g, 0.25f);

    // Made without a radius argument, so the light reaches nothing and is refused with 0.
    RpLight* unreaching = Light(RP_LIGHT_POINT, kWhite);
    EXPECT_EQ(RwDxLights_SetLocal(unreaching), 0);
    // The ambient light does have a radius, but its type has no place among the local lights.
    EXPECT_EQ(RwDxLights_SetLocal(Light(RP_LIGHT_AMBIENT, kWhite, {0, 0, 0}, 5.0f)), 0);
}

TEST_F(DeviceLightTest, SpotConesAreTwiceTheConeAngle) {
    ASSERT_TRUE(StartWorld());
    RpLight* wide = Spot(kPi / 2);
    RpLight* narrow = Spot(kPi / 4);
    RwDxLights_SetLocal(wide);
    // Copied, not referenced, because setting the second light may move the array.
    const D3DLIGHT9 wideRecord = DeviceLight(IndexOf(wide));
    RwDxLights_SetLocal(narrow);
    const D3DLIGHT9& narrowRecord = DeviceLight(IndexOf(narrow));
    EXPECT_EQ(wideRecord.Type, D3DLIGHT_SPOT);
    EXPECT_NEAR(wideRecord.Phi, kPi, 1e-4f);
    // Phi is the full cone, twice the angle: 2 * pi/2 = pi. At that width the inner cone is held
    // 0.001 below pi, while for the narrow light it equals the outer one.
    EXPECT_NEAR(wideRecord.Theta, kPi - 0.001f, 1e-4f);
    EXPECT_NEAR(narrowRecord.Phi, kPi / 2, 1e-4f);
    EXPECT_EQ(narrowRecord.Theta, narrowRecord.Phi);

    RpLight* soft = Light(RP_LIGHT_SOFT_SPOT, kWhite, {0, 0, 0}, 10.0f);
    soft->coneValue = -std::cos(kPi / 4);
    RwDxLights_SetLocal(soft);
    // An inner cone of zero makes the light fall off all the way from the axis to the edge, which
    // is what sets the soft spot apart.
    EXPECT_EQ(DeviceLight(IndexOf(soft)).Theta, 0.0f);
}

TEST_F(DeviceLightTest, OnlyTheDevicesLimitIsEnabled) {
    ASSERT_TRUE(StartWorld());  // MaxActiveLights 8
    // All ten lights get a record and an index; the limit applies only when the pass is finished.
    for (int i = 0; i < 10; ++i) RwDxLights_SetLocal(Light(RP_LIGHT_POINT, kWhite, {0, 0, 0}, 5));
    ClearLog();
    RwDxLights_Finish(1, RW_DX_OBJECT_DRAWABLE);
    const std::vector<std::string> enables = LinesOf("LightEnable");
    ASSERT_EQ(enables.size(), 8u);
    // The first eight lights set win, in order, with indices 0 to 7. Lights 8 and 9 are left out
    // without an error.
    EXPECT_EQ(enables.front(), "LightEnable 0 1");
    EXPECT_EQ(enables.back(), "LightEnable 7 1");
    // Starts at the opposite of the expected value, so that the 1 must come from the call.
    uint32_t lighting = 0;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 1u);
}

TEST_F(DeviceLightTest, ConsecutivePassesChangeOnlyWhatDiffers) {
    ASSERT_TRUE(StartWorld());
    RpLight* one = Light(RP_LIGHT_POINT, kWhite, {0, 0, 0}, 5);
    RpLight* two = Light(RP_LIGHT_POINT, kWhite, {1, 0, 0}, 5);
    RpLight* three = Light(RP_LIGHT_POINT, kWhite, {2, 0, 0}, 5);
    RwDxLights_SetLocal(one);
    RwDxLights_SetLocal(two);
    RwDxLights_Finish(1, RW_DX_OBJECT_DRAWABLE);
    ClearLog();
    // The previous pass enabled 0 and 1, this one wants 1 and 2. Light 0 is switched off and light
    // 2 on, while light 1 is in both lists and causes no call.
    RwDxLights_SetLocal(two);
    RwDxLights_SetLocal(three);
    RwDxLights_Finish(1, RW_DX_OBJECT_DRAWABLE);
    EXPECT_EQ(LinesOf("LightEnable"),
              (std::vector<std::string>{"LightEnable 0 0", "LightEnable 2 1"}));

    ClearLog();
    // Finishing with 0 turns lighting off as a whole, so the single lights need not be disabled
    // one by one.
    RwDxLights_Finish(0, RW_DX_OBJECT_DRAWABLE);
    uint32_t lighting = 1;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 0u);
    EXPECT_TRUE(LinesOf("LightEnable").empty());
}

TEST_F(DeviceLightTest, RepeatedPassesTakeNoFurtherMemory) {
    ASSERT_TRUE(StartWorld(CapsProfileId::hw_vs2, test::TestMemory::Funcs()));
    std::vector<RpLight*> lit;
    // One full pass: every light in the list is set, then the enable list is applied.
    auto pass = [&lit] {
        for (RpLight* light : lit) RwDxLights_SetLocal(light);
        RwDxLights_Finish(1, RW_DX_OBJECT_DRAWABLE);
    };
    for (size_t count : {1u, 9u}) {  // within the first growth, then past it
        while (lit.size() < count) lit.push_back(Light(RP_LIGHT_POINT, kWhite, {0, 0, 0}, 5));
        pass();
        // Measured after a first pass, which is allowed to grow the arrays. The two passes after
        // it must reuse that memory.
        const int64_t live = test::TestMemory::Live();
        pass();
        pass();
        EXPECT_EQ(test::TestMemory::Live(), live) << count << " lights";
    }
}

TEST_F(DeviceLightTest, IndicesAreReusedAndThePoolEmptiesWithTheLastLight) {
    ASSERT_TRUE(StartWorld());
    RpLight* first = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    RpLight* second = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    RwDxLights_SetDirectional(first);
    RwDxLights_SetDirectional(second);
    EXPECT_EQ(IndexOf(second), 1);
    // The light leaves the fixture's list first, so that it is not destroyed twice. Its transform
    // is fetched while the light still exists and destroyed last, after it has been detached.
    auto destroy = [this](RpLight* light) {
        std::erase(lights, light);
        RwXform* xform = light->object.xform;
        RwAttachable_DetachXform(&light->object);
        RpLight_Destroy(light);
        RwXform_Destroy(xform);
    };
    destroy(first);
    RpLight* third = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    RwDxLights_SetDirectional(third);
    EXPECT_EQ(IndexOf(third), 0);  // the returned index
    destroy(second);
    destroy(third);
    RpLight* fresh = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    RwDxLights_SetDirectional(fresh);
    // With no light left the numbering begins at 0 again.
    EXPECT_EQ(IndexOf(fresh), 0);
}

TEST_F(DeviceLightTest, GeometryWithoutNormalsIsLitByTheAmbientSumAlone) {
    ASSERT_TRUE(StartWorld());
    const RwBounds3 box = {{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorld_Create(&box);
    RpLight* ambient = Light(RP_LIGHT_AMBIENT, {0.25f, 0.5f, 0.75f, 1});
    RpLight* sun = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    RpWorld_AddLight(world, ambient);
    RpWorld_AddLight(world, sun);
    RpDrawable* drawable = Place(Quad(RP_GEOM_LIGHT), {0, 0, 5});
    // The drawable is lit by the lights of the current world, so this must be set before the calls
    // below.
    RwEngine->currentWorld = world;

    RwDxDefaultPipes_LightDrawable(drawable);
    EXPECT_EQ(RwDxAmbient.green, 0.5f);
    // A directional light needs normals to have an effect, so it is not sent for this geometry.
    // Lighting still stays on, because the ambient sum is applied through it.
    EXPECT_TRUE(LinesOf("SetLight").empty());
    uint32_t lighting = 0;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 1u);

    RwDxDefaultPipes_LightDrawable(Place(Quad(RP_GEOM_LIGHT | RP_GEOM_NORMALS), {0, 0, 5}));
    EXPECT_EQ(LinesOf("SetLight").size(), 1u);  // the directional light
    // Geometry without the light flag switches lighting off, whatever lights the world holds.
    RwDxDefaultPipes_LightDrawable(Place(Quad(0), {0, 0, 5}));
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 0u);

    // The engine must not keep pointing at a world about to be destroyed, and the lights are taken
    // out first because they outlive it.
    RwEngine->currentWorld = nullptr;
    RpWorld_RemoveLight(world, ambient);
    RpWorld_RemoveLight(world, sun);
    RpWorld_Destroy(world);
}

}  // namespace
}  // namespace d3d9_driver_test
