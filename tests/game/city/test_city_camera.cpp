// The city camera: view window, zoom, pans held on the city circle and
// before buildings, the pitch limit, the fly-to blend, the drags' cursors
// and tutorial actions, and the keyboard selection groups.

#include <cmath>

#include "engine/core/angles.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_clumps.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/sk_city_test_seam.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"

namespace city_test {
namespace {

using namespace dinput_test;

// Seventy degrees in radians. The tests compare the y of the unit view direction with its sine,
// about 0.94.
constexpr float kLimit = 1.2217305f;
const RwVec3 kHome{0.0f, 150.0f, 200.0f};

// Distance from the city's middle with the height left out, because the circle that holds the
// camera is measured on the ground plane.
float Horizontal(const RwVec3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

using CityCameraTest = CityInputTest;

TEST_F(CityCameraTest, TheViewWindowFollowsTheZoomOnWideAndTallScreens) {
    struct Case {
        int width, height;
        float zoom;
    };
    for (const Case c : {Case{1024, 768, 1.0f}, Case{1024, 768, 0.4f}, Case{600, 800, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " " << c.zoom);
        ASSERT_TRUE(video->Resize(c.width, c.height));
        // The wheel delta runs far past either end, so the zoom lands exactly on 0.4 or 1.0
        // whatever the previous case left behind.
        city->OnMouse(mouse, 0, 0, c.zoom == 1.0f ? -100000 : 100000, 0, 0);
        city->Update(0.0f);
        const float a = c.zoom * 0.43633232f;
        const float r = float(c.width) / float(c.height);
        const RwVec2 expected =
            r > 1.0f ? RwVec2{std::tan(a), std::tan(a / r)} : RwVec2{std::tan(a * r), std::tan(a)};
        EXPECT_NEAR(city->Camera()->viewWindow.x, expected.x, 1e-5f);
        EXPECT_NEAR(city->Camera()->viewWindow.y, expected.y, 1e-5f);
    }
}

// A held key moves the zoom by 0.015 on each update, be it a millisecond or a second long. A wheel
// delta of -100 adds 0.05, which takes 0.415 to 0.465.
TEST_F(CityCameraTest, ZoomKeysStepPerFrameWhateverTheTimeAndTheWheelStaysInRange) {
    Deliver({KeyEvent(SDL_SCANCODE_KP_PLUS, true)});
    city->Update(0.001f);
    EXPECT_NEAR(city->CameraControl().Zoom(), 1.0f - 0.015f, 1e-6f);
    city->Update(1.0f);
    EXPECT_NEAR(city->CameraControl().Zoom(), 1.0f - 0.030f, 1e-6f);
    // From 0.97 the lower end is 38 steps away, so a hundred updates run well into the limit and
    // the value can be compared exactly.
    for (int i = 0; i < 100; ++i) city->Update(0.016f);
    EXPECT_EQ(city->CameraControl().Zoom(), 0.4f);
    Deliver({KeyEvent(SDL_SCANCODE_KP_PLUS, false), KeyEvent(SDL_SCANCODE_MINUS, true)});
    city->Update(0.5f);
    EXPECT_NEAR(city->CameraControl().Zoom(), 0.415f, 1e-6f);
    Deliver({KeyEvent(SDL_SCANCODE_MINUS, false)});
    EXPECT_TRUE(city->OnMouse(mouse, 0, 0, -100, 0, 0));
    EXPECT_NEAR(city->CameraControl().Zoom(), 0.465f, 1e-5f);
    city->OnMouse(mouse, 0, 0, -100000, 0, 0);
    EXPECT_EQ(city->CameraControl().Zoom(), 1.0f);
    city->OnMouse(mouse, 0, 0, 100000, 0, 0);
    EXPECT_EQ(city->CameraControl().Zoom(), 0.4f);
}

// Unheld, the pan would end at (1000, 150, 200), about 1020 from the middle. The camera is held at
// 400, the upward 30 is dropped, and the update uses up the collected pan so that it isn't applied
// again.
TEST_F(CityCameraTest, APanStopsOnTheCityCircleAtItsHeight) {
    SKCityTestSeam::CollectPan(*city, RwVec3{1000.0f, 30.0f, 0.0f});
    city->Update(0.0f);
    const RwXformMatrix pose = CameraPose();
    EXPECT_NEAR(Horizontal(pose.pos), 400.0f, 0.01f);
    EXPECT_EQ(pose.pos.y, kHome.y);
    EXPECT_EQ(city->CameraControl().PendingPan().x, 0.0f);
}

TEST_F(CityCameraTest, APanIntoABuildingStopsTwoUnitsAndAHundredthBeforeIt) {
    // The generated building at (-285, -260), 16 wide and 40 tall: its face
    // x = -277 looks towards the camera.
    PlaceCamera({-250.0f, 20.0f, -260.0f}, {-300.0f, 20.0f, -260.0f});
    // Short of the circle, so the pan keeps its direction.
    SKCityTestSeam::CollectPan(*city, RwVec3{-50.0f, 0.0f, 0.0f});
    // The pan aims at (-300, -260), 397 from the middle and so inside the circle of 400. That
    // point lies beyond the building's far face at x = -293, so the stop has to come from testing
    // the way there, not just the end point.
    city->Update(0.0f);
    const RwXformMatrix pose = CameraPose();
    EXPECT_NEAR(pose.pos.x, -277.0f + 2.0f + 0.01f, 0.01f);
    EXPECT_NEAR(pose.pos.z, -260.0f, 0.01f);
    EXPECT_EQ(pose.pos.y, 20.0f);
}

TEST_F(CityCameraTest, TurningDownOrUpIsHeldAtSeventyDegrees) {
    // The moves below carry no button code, so the turn depends on the button being held in the
    // mouse's own state.
    Deliver({ButtonEvent(SDL_BUTTON_RIGHT, true)});
    // Steps of 6 degrees, well past the limit each way.
    for (const int dy : {20, -20}) {
        SCOPED_TRACE(dy);
        // Sixty steps of 6 degrees would make a full turn. The pose is read with no update in
        // between, so each move has to turn the camera at once.
        for (int i = 0; i < 60; ++i) EXPECT_TRUE(city->OnMouse(mouse, 0, dy, 0, 0, 0));
        const RwXformMatrix pose = CameraPose();
        EXPECT_NEAR(std::fabs(pose.at.y), std::sin(kLimit), 1e-3f);
        // An upright camera shows that the turn stopped at the limit and did not tip over the top.
        EXPECT_GT(pose.up.y, 0.0f);
        EXPECT_EQ(pose.pos.y, kHome.y);
    }
    EXPECT_TRUE(city->CameraControl().Turned());
}

TEST_F(CityCameraTest, ThePitchLimitTakesLookingStraightDownPastTheArcCosineRange) {
    struct Case {
        float atY;
        float expected;
    };
    // The sine of the limit is about 0.94, so -0.99 and 0.995 are pulled back to it, while -0.5,
    // 30 degrees down, passes unchanged. Rounding can leave a direction slightly longer than one;
    // the arc cosine of -1.00001 is not a number, so the value needs bounding first.
    for (const Case c : {Case{-1.00001f, -std::sin(kLimit)}, Case{-0.99f, -std::sin(kLimit)},
                         Case{0.995f, std::sin(kLimit)}, Case{-0.5f, -0.5f}}) {
        SCOPED_TRACE(c.atY);
        RwXformMatrix in{};
        // For -1.00001 the difference is below zero, and without the max the square root would put
        // a NaN into the input itself.
        const float side = std::sqrt(std::max(0.0f, 1.0f - c.atY * c.atY));
        in.at = RwVec3{0.0f, c.atY, side};
        // At right angles to the view direction: the products atY * side and -atY * side cancel
        // out.
        in.up = RwVec3{0.0f, side, -c.atY};
        in.right = RwVec3_Cross(in.up, in.at);
        in.pos = RwVec3{1.0f, 2.0f, 3.0f};
        RwXformMatrix out{};
        city->LimitCameraPitch(&out, &in);
        EXPECT_NEAR(out.at.y, c.expected, 1e-4f);
        EXPECT_EQ(out.pos.y, 2.0f);
    }
}

TEST_F(CityCameraTest, FlyToBlendsForOneSecondOfSineTowardsTheFirstFreeDirection) {
    // District 4 (site 4): between its two store locators, straight before
    // the centre; the way towards the centre is free.
    SKDistrictTestSeam::HoverItem(city->Districts(), 5);
    RwVec3 item{};
    ASSERT_TRUE(city->Districts().GetHoveredPosition(&item));
    const RwXformMatrix start = CameraPose();
    city->FlyToSelection();
    // Zero means that no blend is running, so a fresh one starts just above it.
    EXPECT_EQ(city->CameraControl().Blend(), 0.000001f);
    EXPECT_NEAR(city->CameraControl().BlendTarget().x, item.x, 0.01f);
    // The target stands 200 from the item on its +z side, where the centre lies, and keeps the
    // camera's present height.
    EXPECT_NEAR(city->CameraControl().BlendTarget().z, item.z + 200.0f, 0.01f);
    EXPECT_EQ(city->CameraControl().BlendTarget().y, kHome.y);
    city->Update(0.5f);
    // Halfway through the second the sine of 45 degrees gives 0.707, so the camera has already
    // covered about 71 percent of the way.
    const float s = std::sin(0.5f * kHalfPi);
    EXPECT_NEAR(CameraPose().pos.z,
                start.pos.z + (city->CameraControl().BlendTarget().z - start.pos.z) * s, 0.01f);
    // The time adds up to 1.1 seconds; the blend ends on the target without overshooting and goes
    // back to zero.
    city->Update(0.6f);
    EXPECT_EQ(city->CameraControl().Blend(), 0.0f);
    EXPECT_NEAR(CameraPose().pos.z, city->CameraControl().BlendTarget().z, 0.01f);
    // Looking at the item, no steeper than the limit.
    EXPECT_LT(CameraPose().at.z, 0.0f);
    EXPECT_GE(CameraPose().at.y, -std::sin(kLimit) - 1e-4f);
}

TEST_F(CityCameraTest, FlyToABlockedItemTakesTheMiddleOfTheFreeRun) {
    // A wall between district 4's item and the centre, symmetric about the
    // line to the centre: the free run is everything but that side, so its
    // middle lies straight away from the centre.
    RpClump* wall = mkdata::BuildClump({"wall", {}, {}, {}});
    ASSERT_NE(wall, nullptr);
    mkdata::AtomicSpec spec{"wall", 0, 0, 0, {}, "mat_wall", nullptr, nullptr, nullptr};
    // The wall is 200 high, so it also stands in the way at the camera's height of 150.
    spec.faces = mkdata::BoxFaces({{60.0f, 200.0f, -110.0f}, {-60.0f, 0.0f, -130.0f}});
    ASSERT_NE(mkdata::AddQuadAtomic(wall, spec), nullptr);
    RpWorld_AddClump(city->World(), wall);
    SKDistrictTestSeam::HoverItem(city->Districts(), 5);
    RwVec3 item{};
    ASSERT_TRUE(city->Districts().GetHoveredPosition(&item));
    city->FlyToSelection();
    // Measured from +z, so 0 points to the centre and pi straight away from it. The sign may fall
    // either way at pi, hence the absolute value below; the tolerance of 0.18 is just over one 10
    // degree step.
    const float angle = std::atan2(city->CameraControl().BlendTarget().x - item.x,
                                   city->CameraControl().BlendTarget().z - item.z);
    EXPECT_NEAR(std::fabs(angle), kPi, 0.18f);
    EXPECT_NEAR(std::hypot(city->CameraControl().BlendTarget().x - item.x,
                           city->CameraControl().BlendTarget().z - item.z),
                200.0f, 0.5f);
    DestroyClumpInWorld(wall);
}

TEST_F(CityCameraTest, FlyToARunNoHitClosesEndsOnTheLastCandidate) {
    // A post 100 before district 4's item, towards the centre: it blocks the
    // first direction only, so every later one is free and the search ends
    // on the last, 350 degrees, never trying the first direction again.
    SKDistrictTestSeam::HoverItem(city->Districts(), 5);
    RwVec3 item{};
    ASSERT_TRUE(city->Districts().GetHoveredPosition(&item));
    RpClump* post = mkdata::BuildClump({"post", {}, {}, {}});
    ASSERT_NE(post, nullptr);
    mkdata::AtomicSpec spec{"post", 0, 0, 0, {}, "mat_wall", nullptr, nullptr, nullptr};
    // At 100 from the item a direction turned by 10 degrees passes about 17 to the side, well
    // clear of the post's half width of 3.
    spec.faces = mkdata::BoxFaces(
        {{item.x + 3.0f, 200.0f, item.z + 105.0f}, {item.x - 3.0f, 0.0f, item.z + 95.0f}});
    ASSERT_NE(mkdata::AddQuadAtomic(post, spec), nullptr);
    RpWorld_AddClump(city->World(), post);
    city->FlyToSelection();
    const float angle = std::atan2(city->CameraControl().BlendTarget().x - item.x,
                                   city->CameraControl().BlendTarget().z - item.z);
    // 350 degrees reads as -10 here, 0.1745 in radians. The middle of the free run from 10 to 350
    // would read as pi instead; unlike the wall, the post blocks no later direction that would
    // close the run.
    EXPECT_NEAR(std::fabs(angle), 0.17453294f, 1e-3f);
    EXPECT_NEAR(std::hypot(city->CameraControl().BlendTarget().x - item.x,
                           city->CameraControl().BlendTarget().z - item.z),
                200.0f, 0.5f);
    DestroyClumpInWorld(post);
}

// With the item on the centre, the direction from one to the other has no length and can't be
// normalised. The camera takes the +z side instead, where the home position lies.
TEST_F(CityCameraTest, FlyToRightAboveTheCentreTakesTheHomeDirection) {
    SKDistrictTestSeam::HoverItem(city->Districts(), 5);
    RwXform* centre = city->File()->FindLocator("locator_citycenter");
    ASSERT_NE(centre, nullptr);
    // The site's two store locators moved onto the centre.
    const std::string site = city->Districts().Sites().at(4).name;
    // The item's place lies between the two locators, so both have to move; with one left behind
    // it would be off the centre.
    for (const std::string prefix : {"locator-goodstore-", "locator-badstore-"}) {
        RwXform* locator = city->File()->FindLocator((prefix + site).c_str());
        ASSERT_NE(locator, nullptr);
        RwXformMatrix m = *RwXform_GetWorldMatrix(locator);
        m.pos = RwXform_GetWorldMatrix(centre)->pos;
        SetXformWorldMatrix(locator, &m, RW_COMBINE_REPLACE);
    }
    city->FlyToSelection();
    EXPECT_FALSE(std::isnan(city->CameraControl().BlendTarget().x));
    EXPECT_NEAR(city->CameraControl().BlendTarget().x, 0.0f, 0.01f);
    EXPECT_NEAR(city->CameraControl().BlendTarget().z, 200.0f, 0.01f);
}

TEST_F(CityCameraTest, FlyToWithNothingSelectedJumpsHome) {
    PlaceCamera({10.0f, 60.0f, 10.0f}, {0.0f, 0.0f, -100.0f});
    city->FlyToSelection();
    // No update has run yet, so the home pose is set at once and no blend is started.
    EXPECT_EQ(city->CameraControl().Blend(), 0.0f);
    EXPECT_NEAR(CameraPose().pos.z, kHome.z, 0.01f);
    EXPECT_NEAR(CameraPose().pos.y, kHome.y, 0.01f);
}

TEST_F(CityCameraTest, DragsHoldTheMouseShowTheirCursorAndTellTheTutorialOnRelease) {
    struct Case {
        uint8_t button;
        bool shift;
        const char* action;
    };
    for (const Case c : {Case{SDL_BUTTON_RIGHT, false, "Tutorial Notify CameraRotate"},
                         Case{SDL_BUTTON_RIGHT, true, "Tutorial Notify CameraPen"},
                         Case{SDL_BUTTON_MIDDLE, false, "Tutorial Notify CameraPen"}}) {
        SCOPED_TRACE(c.action);
        // The button numbers that OnMouse takes for a press (fifth argument) and a release (sixth)
        // differ from SDL's, so each case needs both forms.
        const int code = c.button == SDL_BUTTON_RIGHT ? 2 : 3;
        if (c.shift) Deliver({KeyEvent(SDL_SCANCODE_LSHIFT, true)});
        Deliver({ButtonEvent(c.button, true)});
        FakeLog_Clear();
        EXPECT_TRUE(city->OnMouse(mouse, 0, 0, 0, code, 0));
        EXPECT_EQ(app->forcedMouseX, mouse->GetX());
        EXPECT_NE(app->overrideCursor, nullptr);
        EXPECT_TRUE(city->OnMouse(mouse, 7, 3, 0, 0, 0));
        Deliver({ButtonEvent(c.button, false)});
        EXPECT_TRUE(city->OnMouse(mouse, 0, 0, 0, 0, code));
        // The log was cleared before the press, so this also shows that neither the press nor the
        // move told the tutorial anything.
        EXPECT_EQ(LinesOf("Tutorial"), std::vector<std::string>{c.action});
        // -1 means the pointer is no longer held in place.
        EXPECT_EQ(app->forcedMouseX, -1);
        EXPECT_EQ(app->overrideCursor, nullptr);
        EXPECT_FALSE(city->CameraControl().Panned() || city->CameraControl().Turned());
        if (c.shift) Deliver({KeyEvent(SDL_SCANCODE_LSHIFT, false)});
    }
    // A pan keeps the height; moves without a button do nothing.
    city->Update(0.0f);
    EXPECT_EQ(CameraPose().pos.y, kHome.y);
    EXPECT_FALSE(city->OnMouse(mouse, 5, 5, 0, 0, 0));
}

TEST_F(CityCameraTest, UpAndDownCycleTheGroupsLeftAndRightWithNoneOnlyHideHelp) {
    struct Step {
        int key;
        int group;
    };
    // Up counts down and Down counts up through groups 1 to 4, wrapping at both ends: 4, 3, 4, 1,
    // 4. Group 0, no selection, is not part of the cycle.
    for (const Step s : {Step{200, 4}, Step{200, 3}, Step{208, 4}, Step{208, 1}, Step{200, 4}}) {
        EXPECT_TRUE(city->OnKey(keyboard, s.key, true));
        EXPECT_EQ(city->SelectionGroup(), s.group);
    }
    city->SelectGroup(0);
    SKDistrictTestSeam::HoverItem(city->Districts(), 0);
    const RwXformMatrix before = CameraPose();
    FakeLog_Clear();
    for (const int key : {203, 205}) {
        EXPECT_TRUE(city->OnKey(keyboard, key, true));
        EXPECT_TRUE(city->OnKey(keyboard, key, false));
    }
    // Four events give two lines: each key hides the help once over its press and release.
    EXPECT_EQ(LinesOf("Help"), (std::vector<std::string>{"Help Hide", "Help Hide"}));
    EXPECT_TRUE(LinesOf("CityIcons").empty());
    EXPECT_EQ(city->CameraControl().Blend(), 0.0f);
    EXPECT_EQ(CameraPose().pos.z, before.pos.z);
}

}  // namespace
}  // namespace city_test
