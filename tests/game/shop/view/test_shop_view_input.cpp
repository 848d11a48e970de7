/*
 * Drives a shop view with keyboard and mouse input and checks how its cameras answer: the blend to
 * the next view, the zoom, and the turn and tilt of a drag. SDL events go through the DirectInput
 * layer and are taken up when the input manager updates. The tests then call OnKey or OnMouse
 * themselves, passing the device whose held buttons or keys decide what the call does. So a button
 * change needs both Deliver and a handler call before the view shows it. Fov and offsets live in
 * the camera frame and carry over from step to step within a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/mouse_device.h"
#include "game/fakes/fake_log.h"
#include "game/shop/camera_frame.h"
#include "platform/dinput/dinput.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/platform/dinput/sdl_events.h"

namespace shop_test {
namespace {

using namespace dinput_test;

// A loaded level-1 shop shown through "Cam01", with the real devices fed
// SDL events; the tests call the view's handlers with the devices.
class ShopViewInputTest : public ShopViewTest {
protected:
    void SetUp() override {
        ShopViewTest::SetUp();
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        view->SetShown(true);
        ASSERT_TRUE(input.SetEnabled(true));
        mouse = input.GetMouse();
        keyboard = input.GetKeyboard();
        ASSERT_TRUE(mouse && keyboard);
        // The app gets a pointer to a member of this fixture, so TearDown has to take it back
        // before the fixture goes.
        app->input = &input;
        frame = view->GetCurrentCameraFrame();
        ASSERT_NE(frame, nullptr);
        // Emptied last, so that the log holds only what the test itself causes; the Tab test
        // compares the whole log with one line.
        FakeLog_Clear();
    }
    // The input pointer and any cursor are cleared while the app is still there, before the base
    // class takes its own set-up down.
    void TearDown() override {
        app->input = nullptr;
        app->SetCursorTexture(nullptr);
        ShopViewTest::TearDown();
    }
    // All events go in before the single Update, so a list such as plus released and minus pressed
    // is seen as one change.
    void Deliver(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) dinput::DirectInput_Deliver(event);
        input.Update(0.016f);
    }
    bool Move(int dx, int dy) { return view->OnMouse(mouse, dx, dy, 0, 0, 0); }
    // Returns a copy, because a blend moves the camera itself and a reference would move along
    // with it.
    static RwXformMatrix PoseOf(RwCamera* camera) {
        return *RwXform_GetWorldMatrix(camera->object.xform);
    }
    static float Distance(const RwVec3& a, const RwVec3& b) {
        const RwVec3 d = RwVec3_Sub(a, b);
        return RwVec3_Length(&d);
    }

    InputManager input{&window};
    MouseDevice* mouse = nullptr;
    KeyboardDevice* keyboard = nullptr;
    ShopView* view = nullptr;
    CameraFrame* frame = nullptr;
};

TEST_F(ShopViewInputTest, TabBlendsForOneSecondAndEndsOnTheNextViewWithTheOldPoseBack) {
    RwCamera* first = view->Cameras().ShopViews()[0]->camera;
    RwCamera* second = view->Cameras().ShopViews()[1]->camera;
    const RwXformMatrix start = PoseOf(first);
    const RwXformMatrix end = PoseOf(second);
    const RwVec2 savedWindow = first->viewWindow;
    EXPECT_TRUE(view->OnKey(keyboard, 15, true));
    EXPECT_EQ(FakeLog_Lines(), std::vector<std::string>{"Tutorial Notify ShopCameraTab"});
    EXPECT_TRUE(view->Blend().Running());
    // Progress is already a hair above 0 when the key returns, while 0 is what it reads once the
    // blend is over.
    EXPECT_FLOAT_EQ(view->Blend().Progress(), 0.000001f);
    view->Update(0.5f);
    // Half a second in, the eased blend is past the middle of the path.
    const float along = Distance(PoseOf(first).pos, start.pos) / Distance(end.pos, start.pos);
    EXPECT_GT(along, 0.5f);
    EXPECT_LT(along, 1.0f);
    // The blend moves the first camera along the path, so that camera stays current until the
    // blend is finished.
    EXPECT_EQ(view->Cameras().Current(), first);
    view->Update(0.5f);
    EXPECT_NEAR(Distance(PoseOf(first).pos, end.pos), 0.0f, 0.01f);
    EXPECT_NEAR(PoseOf(first).at.x, end.at.x, 1e-3f);
    // Reaching the end pose and finishing are two steps: the full second is up after the last
    // Update, but only this one, even with no time passing, switches to the second camera and puts
    // the first one back.
    view->Update(0.0f);
    EXPECT_EQ(view->Cameras().ShopViewIndex(), 1);
    EXPECT_EQ(view->Cameras().Current(), second);
    EXPECT_FALSE(view->Blend().Running());
    EXPECT_EQ(view->Blend().Progress(), 0.0f);
    EXPECT_NEAR(Distance(PoseOf(first).pos, start.pos), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first->viewWindow.x, savedWindow.x);
}

TEST_F(ShopViewInputTest, TabDuringABlendFinishesItAndBlendsOnFromTheNewView) {
    RwCamera* first = view->Cameras().ShopViews()[0]->camera;
    RwCamera* second = view->Cameras().ShopViews()[1]->camera;
    const RwXformMatrix start = PoseOf(first);
    const RwXformMatrix secondPose = PoseOf(second);
    view->OnKey(keyboard, 15, true);
    view->Update(0.25f);
    // A second Tab does not wait or get lost: it completes the running blend at once, with the
    // first camera back in its place, and starts a new one from the second view.
    view->OnKey(keyboard, 15, true);
    EXPECT_EQ(view->Cameras().ShopViewIndex(), 1);
    EXPECT_EQ(view->Cameras().Current(), second);
    EXPECT_NEAR(Distance(PoseOf(first).pos, start.pos), 0.0f, 1e-3f);
    // The new blend moves the second camera, so the pose it has saved must be that camera's own
    // resting pose.
    EXPECT_NEAR(Distance(view->Blend().SavedPose().pos, secondPose.pos), 0.0f, 1e-3f);
    // Two of these updates fill the one-second blend and the third makes the switch.
    for (int i = 0; i < 3; ++i) view->Update(0.5f);
    EXPECT_EQ(view->Cameras().ShopViewIndex(), 2) << "the view after cam02 is cam10";
    EXPECT_EQ(view->Cameras().Current(), view->Cameras().ShopViews()[2]->camera);
    EXPECT_NEAR(Distance(PoseOf(second).pos, secondPose.pos), 0.0f, 1e-3f);
}

TEST_F(ShopViewInputTest, KeysZoomOnlyWhileANumpadKeyIsHeldAndAHiddenViewTakesNone) {
    const float fov = frame->fov = 50.0f;
    EXPECT_TRUE(view->OnKey(keyboard, 42, true));
    EXPECT_EQ(view->IsRotationSuspended(), 1);
    EXPECT_TRUE(view->OnKey(keyboard, 42, false));
    EXPECT_EQ(view->IsRotationSuspended(), 0);
    EXPECT_FALSE(view->OnKey(keyboard, 30, true)) << "no numpad key held";
    // The numpad key is read from the device's held state, not from the key passed to OnKey, so it
    // has to be delivered as an event.
    Deliver({KeyEvent(SDL_SCANCODE_KP_PLUS, true)});
    EXPECT_TRUE(view->OnKey(keyboard, 30, true));
    EXPECT_FLOAT_EQ(frame->fov, fov - 0.5f);
    Deliver({KeyEvent(SDL_SCANCODE_KP_PLUS, false), KeyEvent(SDL_SCANCODE_KP_MINUS, true)});
    // A release zooms just as a press does, here 0.5 back out from 49.5 to 50.
    EXPECT_TRUE(view->OnKey(keyboard, 30, false));
    EXPECT_FLOAT_EQ(frame->fov, fov);
    view->SetShown(false);
    // The numpad minus is still held here, so key 30 would zoom if the view were shown.
    for (int key : {42, 15, 30}) EXPECT_FALSE(view->OnKey(keyboard, key, true)) << key;
    EXPECT_FALSE(view->Blend().Running());
    EXPECT_FLOAT_EQ(frame->fov, fov);
}

TEST_F(ShopViewInputTest, ZoomStaysWithinTheViewsRange) {
    struct Case {
        float fov, step, expected;
    };
    // A step counts 0.05 of fov: -100 takes 50 to 45. One that would leave 40 to 70 is dropped
    // whole, not cut to the limit: from 41, -40 would give 39, so 41 stays. The limits themselves
    // are allowed.
    const Case cases[] = {{50, -100, 45}, {50, 100, 55}, {41, -40, 41},
                          {69, 40, 69},   {40, 0, 40},   {70, 0, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        frame->fov = c.fov;
        view->Zoom(c.step);
        EXPECT_FLOAT_EQ(frame->fov, c.expected);
    }
    frame->fov = 50;
    // The wheel works against the sign of Zoom: 120 takes off 6, from 50 to 44. The middle-button
    // drag below adds, 40 pixels giving 2.
    EXPECT_FALSE(view->OnMouse(mouse, 0, 0, 120, 0, 0));
    EXPECT_FLOAT_EQ(frame->fov, 44) << "a wheel step zooms in";
    Deliver({ButtonEvent(SDL_BUTTON_MIDDLE, true)});
    EXPECT_FALSE(Move(0, 40));
    EXPECT_FLOAT_EQ(frame->fov, 46) << "the middle button drags the zoom";
}

// Cam01 turns 20 either way and tilts 10 up and 10 down; each event past a
// limit is ignored on its own.
TEST_F(ShopViewInputTest, TheRightButtonTurnsAndTiltsWithinTheLimits) {
    Deliver({ButtonEvent(SDL_BUTTON_RIGHT, true)});
    EXPECT_FALSE(Move(0, 0));
    EXPECT_EQ(view->IsRotating(), 1);
    EXPECT_NE(app->overrideCursor, nullptr) << "the rotate cursor";
    EXPECT_NE(app->forcedMouseX, -1);
    EXPECT_TRUE(window.IsMouseCaptured()) << "the drag keeps the mouse";
    struct Case {
        int dx, dy;
        float turn, tilt;
    };
    // The rows build on each other at 0.1 a pixel. After 5, another 200 would make 25, past 20, so
    // 5 stays; -240 then gives -19, and -20 more would give -21 and is ignored. The tilt rows do
    // the same around 10.
    const Case cases[] = {{50, 0, 5, 0},   {200, 0, 5, 0},  {-240, 0, -19, 0},  {-20, 0, -19, 0},
                          {0, 90, -19, 9}, {0, 20, -19, 9}, {0, -180, -19, -9}, {0, -20, -19, -9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        Move(c.dx, c.dy);
        EXPECT_NEAR(frame->offsetX, c.turn, 1e-4f);
        EXPECT_NEAR(frame->offsetY, c.tilt, 1e-4f);
    }
    // A full tilt round becomes 0 when the view may look up.
    frame->offsetY = 355.0f;
    // 60 pixels add 6 and take 355 to 361, past a full round; the result is 0, not the remaining
    // 1.
    Move(0, 60);
    EXPECT_FLOAT_EQ(frame->offsetY, 0.0f);
    Deliver({ButtonEvent(SDL_BUTTON_RIGHT, false)});
    Move(0, 0);
    EXPECT_EQ(view->IsRotating(), 0);
    EXPECT_EQ(app->overrideCursor, nullptr);
    EXPECT_EQ(app->forcedMouseX, -1);
    EXPECT_FALSE(window.IsMouseCaptured());
    Move(50, 50);
    EXPECT_NEAR(frame->offsetX, -19, 1e-4f) << "no turn without the button";
}

TEST_F(ShopViewInputTest, LeftShiftHeldKeepsTheRightButtonFromTurningUntilReleased) {
    view->OnKey(keyboard, 42, true);
    Deliver({ButtonEvent(SDL_BUTTON_RIGHT, true)});
    Move(50, 0);
    EXPECT_EQ(view->IsRotating(), 0);
    EXPECT_FLOAT_EQ(frame->offsetX, 0.0f);
    view->OnKey(keyboard, 42, false);
    // The 50 pixels moved while Shift was down are not made up for: the turn is 5, not 10.
    Move(50, 0);
    EXPECT_EQ(view->IsRotating(), 1);
    EXPECT_FLOAT_EQ(frame->offsetX, 5.0f);
    view->OnKey(keyboard, 42, true);
    Move(0, 0);
    EXPECT_EQ(view->IsRotating(), 0) << "Shift pressed while turning stops it";
    EXPECT_FALSE(window.IsMouseCaptured());
}

TEST_F(ShopViewInputTest, HidingTheViewMidDragReleasesTheMouse) {
    Deliver({ButtonEvent(SDL_BUTTON_RIGHT, true)});
    Move(0, 0);
    ASSERT_TRUE(window.IsMouseCaptured());
    // No mouse event follows, so hiding alone has to end the drag and let go of the mouse.
    view->SetShown(false);
    EXPECT_EQ(view->IsRotating(), 0);
    EXPECT_FALSE(window.IsMouseCaptured());
}

}  // namespace
}  // namespace shop_test
