// The helicopter's controls, its bounces off walls, the ceiling and the
// city's edge, its lean and the chase camera, against values worked out by
// hand. Frames of 1/64 s add up exactly.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "game/minigames/chopper_flight.h"
#include "tests/game/minigames/chopper/fly_fixture.h"
#include "tests/support/heli_flight_test_seam.h"
#include "tests/support/vector_expect.h"

namespace chopper_test {
namespace {

constexpr float kFrame = 1.0f / 64.0f;
constexpr HeliFlight::Keys kNoKeys{
    .left = false, .right = false, .forward = false, .backward = false};

void Hold(HeliFlight& flight, const HeliFlight::Keys& keys, int frames, int dx = 0, int dy = 0) {
    for (int i = 0; i < frames; ++i) flight.UpdateInput(kFrame, dx, dy, keys);
}

TEST(ChopperFlightHelpers, ApproachZeroAndAddClampedStayInTheirBounds) {
    EXPECT_FLOAT_EQ(ApproachZero(0.5f, 0.2f), 0.3f);
    EXPECT_FLOAT_EQ(ApproachZero(-0.5f, 0.2f), -0.3f);
    EXPECT_FLOAT_EQ(ApproachZero(0.1f, -0.2f), 0.0f);  // the step's size, never across 0
    EXPECT_FLOAT_EQ(ApproachZero(-0.1f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(ApproachZero(0.0f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(AddClamped(0.9f, 0.2f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(AddClamped(-0.9f, -0.2f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(AddClamped(0.25f, 0.5f, 1.0f), 0.75f);
}

TEST(ChopperFlightInput, ForwardAndSidewaysKeysRampInASecondAndTiltTheHelicopter) {
    struct Case {
        const char* name;
        HeliFlight::Keys keys;
        int axis;
        float full;  // the velocity after a second held
        float bank, pitch;
    };
    const Case cases[] = {
        {"W",
         {.left = false, .right = false, .forward = true, .backward = false},
         2,
         1.0f,
         0.0f,
         15.0f},
        {"S",
         {.left = false, .right = false, .forward = false, .backward = true},
         2,
         -1.0f,
         0.0f,
         -15.0f},
        {"A",
         {.left = true, .right = false, .forward = false, .backward = false},
         0,
         1.0f,
         -15.0f,
         0.0f},
        {"D",
         {.left = false, .right = true, .forward = false, .backward = false},
         0,
         -1.0f,
         15.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliFlight flight;
        Hold(flight, c.keys, 32);
        EXPECT_FLOAT_EQ(flight.VelocityAlong(c.axis), c.full / 2.0f);
        Hold(flight, c.keys, 32);
        EXPECT_FLOAT_EQ(flight.VelocityAlong(c.axis), c.full);
        EXPECT_FLOAT_EQ(flight.Bank(), c.bank);
        EXPECT_FLOAT_EQ(flight.Pitch(), c.pitch);
        Hold(flight, c.keys, 10);  // held on: no further
        EXPECT_FLOAT_EQ(flight.VelocityAlong(c.axis), c.full);
        Hold(flight, kNoKeys, 63);
        EXPECT_NE(flight.VelocityAlong(c.axis), 0.0f);
        Hold(flight, kNoKeys, 1);
        EXPECT_FLOAT_EQ(flight.VelocityAlong(c.axis), 0.0f);
        EXPECT_FLOAT_EQ(flight.Bank(), 0.0f);
        EXPECT_FLOAT_EQ(flight.Pitch(), 0.0f);
    }
}

TEST(ChopperFlightInput, TheMouseTurnsByItsSidewaysMoveAndSetsAClimbThatStays) {
    HeliFlight flight;
    // 1000 pixels right: a quarter of the full turn rate, to the right.
    flight.UpdateInput(kFrame, 1000, 0, kNoKeys);
    EXPECT_FLOAT_EQ(flight.YawRate(), -0.25f);
    EXPECT_FLOAT_EQ(flight.Heading(), kFrame * -0.25f * 180.0f);
    flight.UpdateInput(kFrame, 10000, 0, kNoKeys);
    EXPECT_FLOAT_EQ(flight.YawRate(), -1.0f);
    flight.UpdateInput(kFrame, -20000, 0, kNoKeys);
    EXPECT_FLOAT_EQ(flight.YawRate(), 1.0f);
    // Still, it eases back at one unit a second.
    Hold(flight, kNoKeys, 32);
    EXPECT_FLOAT_EQ(flight.YawRate(), 0.5f);

    // 64 pixels up in a 1/64 s frame climb at 0.05 a frame; the mouse then
    // still, the climb keeps.
    flight.UpdateInput(kFrame, 0, -64, kNoKeys);
    EXPECT_FLOAT_EQ(flight.VelocityAlong(1), 0.05f);
    Hold(flight, kNoKeys, 100);
    EXPECT_FLOAT_EQ(flight.VelocityAlong(1), 0.05f);
    flight.UpdateInput(kFrame, 0, 64 * 40, kNoKeys);
    EXPECT_FLOAT_EQ(flight.VelocityAlong(1), -1.0f);
}

TEST(ChopperFlightInput, AFrameOfNoTimeStopsAllThreeVelocities) {
    HeliFlight flight;
    const HeliFlight::Keys all{.left = true, .right = false, .forward = true, .backward = false};
    Hold(flight, all, 40, 0, -64);
    ASSERT_NE(flight.VelocityAlong(0), 0.0f);
    ASSERT_NE(flight.VelocityAlong(1), 0.0f);
    ASSERT_NE(flight.VelocityAlong(2), 0.0f);
    flight.UpdateInput(0.0f, 0, -64, all);
    EXPECT_EQ(flight.VelocityAlong(0), 0.0f);
    EXPECT_EQ(flight.VelocityAlong(1), 0.0f);
    EXPECT_EQ(flight.VelocityAlong(2), 0.0f);
    EXPECT_EQ(flight.Pitch(), 0.0f);
}

TEST_F(FlyTest, AWallAheadSendsTheHelicopterBackWhateverItsHeading) {
    for (const float heading : {0.0f, 90.0f, 215.0f}) {
        SCOPED_TRACE(heading);
        HeliFlight flight;
        HeliFlightTestSeam::HeadedAt(flight, heading);
        HeliFlightTestSeam::MovingAlong(flight, 2, 1.0f);
        const RwXformMatrix heli = flight.HeadingMatrix(RwVec3{0.0f, 50.0f, 0.0f});
        // Flying straight at a wall: its normal faces the helicopter.
        const RwVec3 wall = RwVec3_Scale(heli.at, -1.0f);
        ASSERT_NEAR(RwVec3_Dot(flight.WorldVelocity(), wall), -1.0f, 1e-5f);
        flight.Bounce(wall);
        // Straight back, at half the speed.
        test::ExpectNear(flight.WorldVelocity(), RwVec3_Scale(wall, 0.5f), 1e-5f);
        test::ExpectVec(flight.LocalVelocity(), 0.0f, 0.0f, -0.5f, 1e-5f);
    }
    // A glancing hit keeps the speed along the wall.
    HeliFlight flight;
    HeliFlightTestSeam::HeadedAt(flight, 90.0f);
    HeliFlightTestSeam::MovingAlong(flight, 0, 0.5f);
    HeliFlightTestSeam::MovingAlong(flight, 2, 1.0f);
    const RwXformMatrix heli = flight.HeadingMatrix(RwVec3{});
    flight.Bounce(RwVec3_Scale(heli.at, -1.0f));
    test::ExpectVec(flight.LocalVelocity(), 0.25f, 0.0f, -0.5f, 1e-5f);
}

TEST_F(FlyTest, TheMoveTurnsByTheHeadingAndStaysUnderTheCeilingAndInsideTheCity) {
    struct Case {
        const char* name;
        float heading;
        RwVec3 from;
        RwVec3 velocity;   // sideways, vertical, forward
        RwVec3 expected;   // the velocity after the move
        RwVec3 worldStep;  // where the move went
    };
    const Case cases[] = {
        {"free", 0.0f, {10, 50, 10}, {0.5f, 0.25f, 1}, {0.5f, 0.25f, 1}, {0.5f, 0.25f, 1}},
        // The vertical part turns down, all three at a quarter.
        {"ceiling",
         0.0f,
         {0, 117.5f, 0},
         {0.4f, 1, 0.8f},
         {0.1f, -0.25f, 0.2f},
         {0.1f, -0.25f, 0.2f}},
        // Backing out over the edge while facing the centre: pushed back in.
        {"edge behind", 180.0f, {0, 50, 399.5f}, {0, 0, -1}, {0, 0, 0.5f}, {0, 0, -0.5f}},
        {"edge ahead", 0.0f, {0, 50, 399.5f}, {0, 0, 1}, {0, 0, -0.5f}, {0, 0, -0.5f}},
        // A push back of a thousandth or less stops it.
        {"edge tiny", 0.0f, {0, 50, 400.0f}, {0, 0, 0.0005f}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliFlight flight;
        HeliFlightTestSeam::HeadedAt(flight, c.heading);
        HeliFlightTestSeam::MovingAt(flight, c.velocity);
        RwXformMatrix heli = RwXformMatrix_Identity();
        flight.Move(&heli, c.from, city.get());
        test::ExpectNear(flight.LocalVelocity(), c.expected, 1e-5f);
        test::ExpectNear(RwVec3_Sub(heli.pos, c.from), c.worldStep, 1e-4f);
        test::ExpectNear(heli.at, flight.HeadingMatrix(RwVec3{}).at, 1e-5f);
        test::ExpectVec(heli.up, 0.0f, 1.0f, 0.0f, 1e-5f);
    }
}

TEST_F(FlyTest, TheTiltLeansAboutThePositionAndTheChaseCameraLooksOnFromBehind) {
    HeliFlight flight;
    HeliFlightTestSeam::HeadedAt(flight, 90.0f);
    HeliFlightTestSeam::Leaning(flight, 15.0f, -15.0f);
    const RwXformMatrix level = flight.HeadingMatrix(RwVec3{20.0f, 40.0f, -30.0f});
    RwXform* frame = RwXform_Create();
    ASSERT_NE(frame, nullptr);
    RwXform_Transform(frame, &level, RW_COMBINE_REPLACE);
    flight.ApplyTilt(frame);
    const RwXformMatrix tilted = *RwXform_GetWorldMatrix(frame);
    test::ExpectNear(tilted.pos, level.pos, 1e-4f);
    // The nose dips by the pitch, then the side lifts by the bank about the
    // dipped nose.
    const float s = std::sin(15.0f * kDegreesToRadians);
    const float c = std::cos(15.0f * kDegreesToRadians);
    EXPECT_NEAR(std::fabs(RwVec3_Dot(tilted.at, level.up)), s, 1e-4f);
    EXPECT_NEAR(std::fabs(RwVec3_Dot(tilted.right, level.up)), s * c, 1e-4f);
    RwXform_Destroy(frame);

    HeliFlight::PlaceChaseCamera(city->Camera(), level);
    const RwXformMatrix eye = CameraPose();
    test::ExpectNear(eye.pos,
                     RwVec3_Sub(RwVec3_Add(level.pos, RwVec3_Scale(level.up, 10.0f)),
                                RwVec3_Scale(level.at, 15.0f)),
                     1e-3f);
    RwVec3 towards{};
    const RwVec3 look = RwVec3_Sub(level.pos, eye.pos);
    RwVec3_Normalise(&towards, &look);
    test::ExpectNear(eye.at, towards, 1e-4f);
}

}  // namespace
}  // namespace chopper_test
