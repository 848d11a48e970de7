/*
 * Checks the state of a new light, how its colour, cone and radius behave, and what becomes of
 * lights when the engine stops. The tests work on real engine objects on top of the shared world
 * fixture and give back what they create, except where the stop itself has to do so. A second
 * fixture adds an extension to lights, whose destructor counts them as they go.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/xform.h"
#include "engine/world/light.h"
#include "tests/engine/world/world_test.h"

namespace {

using LightTest = test::WorldTest;

// Comparing bit patterns is exact to the last place and also tells -0 from +0, which == on floats
// does not.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST_F(LightTest, NewLightIsWhiteGreyUnreachingWithARightAngledCone) {
    // A new light is stamped with this counter minus one, kept in 16 bits, so a counter of 0 wraps
    // round to 0xFFFF below.
    RwEngine->lightingCounter = 0;
    RpLight* light = RpLight_Create(RP_LIGHT_SPOT);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->object.type, RP_OBJECT_LIGHT);
    EXPECT_EQ(light->object.subtype, RP_LIGHT_SPOT);
    EXPECT_EQ(light->object.flags, RP_LIGHT_LIGHTS_DRAWABLES | RP_LIGHT_LIGHTS_SECTORS);
    EXPECT_EQ(light->object.privateFlags, RP_LIGHT_GREY);
    EXPECT_EQ(light->object.xform, nullptr);
    EXPECT_EQ(light->radius, 0.0f);
    EXPECT_EQ(light->colour.red, 1.0f);
    EXPECT_EQ(light->colour.green, 1.0f);
    EXPECT_EQ(light->colour.blue, 1.0f);
    EXPECT_EQ(light->colour.alpha, 1.0f);
    EXPECT_EQ(light->lightStamp, 0xFFFF);                       // one behind the kernel's counter
    EXPECT_EQ(Bits(RpLight_GetConeAngle(light)), 0x3fc90fdbu);  // pi / 2
    RpLight_Destroy(light);
}

TEST_F(LightTest, GreyFlagFollowsRedGreenAndBlueOnly) {
    struct Case {
        RwColourF colour;
        uint8_t grey;
    };
    // The first two colours differ from grey in blue alone and in red alone, so both channels have
    // to be looked at. The third has an alpha unlike its other channels and must still count as
    // grey.
    const Case cases[] = {
        {{1.0f, 1.0f, 0.5f, 1.0f}, 0},
        {{0.5f, 1.0f, 1.0f, 1.0f}, 0},
        {{0.3f, 0.3f, 0.3f, 0.1f}, RP_LIGHT_GREY},
        {{0.0f, 0.0f, 0.0f, 1.0f}, RP_LIGHT_GREY},
    };
    RpLight* light = RpLight_Create(RP_LIGHT_POINT);
    ASSERT_NE(light, nullptr);
    for (const Case& c : cases) {
        RpLight_SetColour(light, &c.colour);
        EXPECT_EQ(light->object.privateFlags, c.grey) << c.colour.red << " " << c.colour.blue;
        EXPECT_EQ(light->colour.alpha, c.colour.alpha);
    }
    RpLight_Destroy(light);
}

// Cone angles for x = minus the cone value, bit for bit as the single
// precision fdlibm arc cosine gives them: every branch, arguments beyond
// +-1, and arguments where it differs from the correctly rounded result.
TEST_F(LightTest, ConeAngleIsTheFdlibmArcCosineBitForBit) {
    struct Case {
        float x;
        uint32_t angle;
    };
    // An x of 0.5 is stored as cone value -0.5 and must come back as pi / 3 (0x3f860a92); an x of
    // -0.5 must give 2 pi / 3 (0x40060a92).
    const Case cases[] = {
        {0x0p+0f, 0x3fc90fdb},
        {0x1.79ca1p-67f, 0x3fc90fdb},
        {-0x1.79ca1p-67f, 0x3fc90fdb},
        {0x1p-2f, 0x3fa8b807},
        {-0x1.333334p-2f, 0x3ff01006},
        {0x1.fffffap-2f, 0x3f860a92},
        {0x1p-1f, 0x3f860a92},
        {-0x1p-1f, 0x40060a92},
        {0x1.8p-1f, 0x3f39051d},
        {-0x1.ccccccp-1f, 0x402c323b},
        {0x1.ff7ceep-1f, 0x3d37315a},
        {-0x1.fffebp-1f, 0x4048c688},
        {0x1.9999b6p-4f, 0x3fbc3d90},
        {0x1.33333ap-2f, 0x3fa20fae},
        {-0x1.cccce2p-2f, 0x4002676a},
        {-0x1.333338p-1f, 0x400db70e},
        {-0x1.99999ap-1f, 0x401fe0bc},
        {0x1.33338ep-1f, 0x3f6d6300},
        {0x1.cccd0cp-1f, 0x3ee6ec6c},
        {0x1.e668ap-1f, 0x3ea29028},
        {-0x1.e66666p-1f, 0x4034bcf2},
        // Cone values -1 and +1 give 0 and pi; beyond them the ends hold.
        {0x1p+0f, 0x00000000},
        {-0x1p+0f, 0x40490fdb},
        {0x1.8p+0f, 0x00000000},
        {-0x1p+1f, 0x40490fdb},
    };
    RpLight* light = RpLight_Create(RP_LIGHT_SPOT);
    ASSERT_NE(light, nullptr);
    for (const Case& c : cases) {
        // Set directly in the field so that exactly this x reaches the arc cosine, including
        // values beyond +-1.
        light->coneValue = -c.x;
        EXPECT_EQ(Bits(RpLight_GetConeAngle(light)), c.angle) << std::hexfloat << c.x;
    }
    RpLight_Destroy(light);
}

TEST_F(LightTest, ChangingTheRadiusMarksTheFrameDirty) {
    RwXform* frame = RwXform_Create();
    ASSERT_NE(frame, nullptr);
    RpLight* light = RpLight_Create(RP_LIGHT_POINT);
    ASSERT_NE(light, nullptr);
    RwAttachable_SetXform(&light->object, frame);
    // Clears the dirty state left by creating and attaching, so that the mark found later can come
    // from the radius alone.
    RwXform_SyncDirty();
    ASSERT_FALSE(RwXform_IsDirty(frame));
    RpLight_SetRadius(light, 12.5f);
    EXPECT_EQ(light->radius, 12.5f);
    EXPECT_TRUE(RwXform_IsDirty(frame));
    RpLight_Destroy(light);
    RwXform_Destroy(frame);
}

// Gives each light four extra bytes, whose destructor shows when a light is really torn down.
class LightModuleTest : public test::WorldTest {
protected:
    void AttachExtra() override {
        ASSERT_GE(RpLight_RegisterExtension(4, 0x7F02, nullptr, countDestroyed, nullptr), 0);
    }
    static void* countDestroyed(void* object, int32_t, int32_t) {
        ++destroyed;
        return object;
    }
    // Static because the callback gets no pointer to the fixture. It keeps its value between
    // tests, so a test sets it to 0 first.
    static inline int destroyed = 0;
};

TEST_F(LightModuleTest, StoppingTheEngineDestroysLightsStillAlive) {
    destroyed = 0;
    RwXform* frame = RwXform_Create();
    ASSERT_NE(frame, nullptr);
    RpLight* light = RpLight_Create(RP_LIGHT_DIRECTIONAL);
    ASSERT_NE(light, nullptr);
    RwAttachable_SetXform(&light->object, frame);
    // The pointer is not kept: this light is left alive on purpose for the engine stop to find.
    ASSERT_NE(RpLight_Create(RP_LIGHT_AMBIENT), nullptr);
    RpLight_Destroy(light);
    EXPECT_EQ(destroyed, 1);
    RwXform_Destroy(frame);
    // The directional light already counted 1, so the second count can come only from the ambient
    // light destroyed by the stop.
    RwKernel_Stop();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
