/*
 * Feeds made-up SDL events to the input manager and checks the state of the mouse and keyboard and
 * the calls the screens receive. Events are first delivered to the DirectInput layer and then
 * taken in by input.Update; Frame does both, so one call stands for one frame. Three fake screens
 * hang below one receiver, the last added on top, and log what reaches them, which shows who was
 * asked and in what order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_container.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/fake_window.h"
#include "tests/platform/dinput/sdl_events.h"

namespace {

using dinput::DirectInput_Deliver;
using namespace dinput_test;

// A container whose own start, frame steps and end do nothing, so what the log shows comes from
// the passing of input to its children.
class Screens : public ScreenContainer {
public:
    bool Init() override { return true; }
    bool Cleanup() override { return true; }
    bool Update(float) override { return true; }
    bool Render() override { return true; }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeLog_SetRecording(true);
        FakeLog_Clear();
        // The vector owns the screens and the receiver gets bare pointers. All three start active
        // and visible, so a case only has to switch off what it wants left out.
        for (int id : {1, 2, 3}) {
            screens.push_back(std::make_unique<FakeScreen>(id));
            screens.back()->active = screens.back()->visible = true;
            receiver.AddChild(screens.back().get());
        }
        input.SetReceiver(&receiver);
        ASSERT_TRUE(input.SetEnabled(true));
        mouse = input.GetMouse();
        keyboard = input.GetKeyboard();
        ASSERT_NE(mouse, nullptr);
        ASSERT_NE(keyboard, nullptr);
        // Cleared a second time so that nothing logged during the set-up counts towards a case.
        FakeLog_Clear();
    }
    void TearDown() override {
        FakeLog_SetRecording(false);
        FakeLog_Clear();
    }
    // One frame with these events.
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        // The events keep their order within the frame, which the cases on acceleration and on
        // press and release depend on.
        for (const SDL_Event& event : events) DirectInput_Deliver(event);
        input.Update(0.016f);
    }
    static std::vector<std::string> Log() { return FakeLog_Lines(); }

    win32::FakeWindow window{800, 600};
    InputManager input{&window};
    Screens receiver;
    std::vector<std::unique_ptr<FakeScreen>> screens;
    MouseDevice* mouse = nullptr;
    KeyboardDevice* keyboard = nullptr;
};

TEST_F(InputTest, TheCursorStartsCentredAndClampsToTheRectangleEdges) {
    // Half of the 800 by 600 window.
    EXPECT_EQ(mouse->GetX(), 400);
    EXPECT_EQ(mouse->GetY(), 300);
    Frame({MotionEvent(1000, 1000)});
    EXPECT_EQ(mouse->GetX(), 800);
    EXPECT_EQ(mouse->GetY(), 600);
    EXPECT_EQ(mouse->GetDeltaX(), 400);  // the step actually taken
    Frame({MotionEvent(-5000, 0)});
    EXPECT_EQ(mouse->GetX(), 0);
    Frame();
    EXPECT_EQ(mouse->GetDeltaX(), 0);

    // A new rectangle moves nothing until the next motion.
    mouse->SetClampRect(0, 0, 300, 200);
    EXPECT_EQ(mouse->GetY(), 600);
    Frame({MotionEvent(0, 1)});
    // 600 + 1 lies outside the new rectangle, so the motion brings the cursor to its lower edge at
    // 200.
    EXPECT_EQ(mouse->GetY(), 200);
}

TEST_F(InputTest, WrappingAddsOrSubtractsTheWidthAndKeepsTheWholeStep) {
    // With wrapping on, the cursor leaves at one side and comes in at the other, so the step is
    // not cut short as it is at a clamped edge.
    mouse->SetWrap(1);
    Frame({MotionEvent(-500, 0)});
    EXPECT_EQ(mouse->GetX(), 700);  // 400 - 500 + 800
    EXPECT_EQ(mouse->GetDeltaX(), -500);
    Frame({MotionEvent(300, 0)});
    EXPECT_EQ(mouse->GetX(), 200);  // 1000 - 800
    EXPECT_EQ(mouse->GetDeltaX(), 300);
}

TEST_F(InputTest, OnlyLaterMotionOfAFrameIsAccelerated) {
    // A rectangle this wide keeps the clamp from hiding the acceleration.
    mouse->SetClampRect(-10000, -10000, 10000, 10000);
    Frame({MotionEvent(100, 0), MotionEvent(10, 0)});
    // The first motion counts as it is. The second is multiplied by the fourth root of 100, about
    // 3.16, and 31.6 is cut to 31, which gives 531.
    EXPECT_EQ(mouse->GetX(), 400 + 100 + int(10 * std::pow(100.0f, 0.25f)));  // +31
    mouse->SetSpeed(2.0f);
    Frame({MotionEvent(0, 10)});
    EXPECT_EQ(mouse->GetY(), 320);  // the first record: value x speed
}

TEST_F(InputTest, ButtonsReachTheTopVisibleScreenAndMotionWalksAgain) {
    screens[2]->visible = false;      // top, hidden: never asked
    screens[1]->consumeMouse = true;  // consumes what reaches it
    // The numbers after OnMouse are the step across, the step down, the wheel, the buttons pressed
    // and the buttons released, with left as 1 and right as 2. A press and release in the same
    // frame still arrive as two calls, although the button reads as up once the frame is over.
    Frame({ButtonEvent(SDL_BUTTON_LEFT, true), ButtonEvent(SDL_BUTTON_LEFT, false),
           MotionEvent(4, 0)});
    const std::vector<std::string> expected = {"2 OnMouse 0 0 0 1 0", "2 OnMouse 0 0 0 0 1",
                                               "2 OnMouse 4 0 0 0 0"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(mouse->IsLeftDown(), 0);

    FakeLog_Clear();
    screens[1]->consumeMouse = false;
    // With no screen consuming, each event goes from screen 2 down to screen 1 before the next
    // event starts. One wheel notch arrives as 120.
    Frame({ButtonEvent(SDL_BUTTON_RIGHT, true), WheelEvent(1)});
    const std::vector<std::string> walked = {"2 OnMouse 0 0 0 2 0", "1 OnMouse 0 0 0 2 0",
                                             "2 OnMouse 0 0 120 0 0", "1 OnMouse 0 0 120 0 0"};
    EXPECT_EQ(Log(), walked);
}

TEST_F(InputTest, HeldButtonsCountFramesAndNeverReadAsPressedAgain) {
    Frame({ButtonEvent(SDL_BUTTON_MIDDLE, true)});
    EXPECT_EQ(mouse->WasMiddlePressed(), 1);
    // The held frames run well past 255, where a count kept in one byte would start over and could
    // read as a new press.
    for (int frame = 2; frame < 600; ++frame) {
        Frame();
        ASSERT_EQ(mouse->IsMiddleDown(), 1) << frame;
        ASSERT_EQ(mouse->WasMiddlePressed(), 0) << frame;
    }
    Frame({ButtonEvent(SDL_BUTTON_MIDDLE, false)});
    EXPECT_EQ(mouse->IsMiddleDown(), 0);
}

TEST_F(InputTest, KeysGoToActiveScreensAndAgeByFrame) {
    // Keys go by the active flag: screen 3 is still visible and on top, yet it is passed over.
    // Screen 2 then consumes both keys, so screen 1 logs nothing.
    screens[2]->active = false;
    screens[1]->consumeKeys = true;
    Frame({KeyEvent(SDL_SCANCODE_SPACE, true), KeyEvent(SDL_SCANCODE_CAPSLOCK, true)});
    const std::vector<std::string> expected = {"2 OnKey 57 1", "2 OnKey 58 1"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(keyboard->WasPressed(57), 1);
    Frame();
    EXPECT_EQ(keyboard->WasPressed(57), 0);
    EXPECT_EQ(keyboard->IsDown(57), 1);
    EXPECT_EQ(keyboard->WasPressed(58), 1);  // Caps Lock, while held
    Frame({KeyEvent(SDL_SCANCODE_SPACE, false)});
    EXPECT_EQ(keyboard->WasReleased(57), 1);
    EXPECT_EQ(keyboard->IsDown(57), 0);
    // A release, like a press, is reported for one frame only.
    Frame();
    EXPECT_EQ(keyboard->WasReleased(57), 0);

    // After a movie: held keys read up until their next event.
    Frame({KeyEvent(SDL_SCANCODE_A, true)});
    // No release of A is ever delivered, so only the flush can make it read as up, and the empty
    // frame after it must not bring the key back.
    input.Flush();
    EXPECT_EQ(keyboard->IsDown(0x1E), 0);
    EXPECT_EQ(keyboard->IsDown(58), 0);
    Frame();
    EXPECT_EQ(keyboard->IsDown(0x1E), 0);
}

TEST_F(InputTest, AWindowWithoutTheFocusNeverHangsTheLoop) {
    // The key sent while the focus is away must leave no trace, neither in the keyboard's state
    // nor in the screens' log, and each Frame must still return.
    window.SetInputFocus(false);
    Frame({KeyEvent(SDL_SCANCODE_A, true)});  // lost: one attempt to take it back
    Frame();
    EXPECT_EQ(keyboard->IsDown(0x1E), 0);
    EXPECT_TRUE(Log().empty());
    window.SetInputFocus(true);
    Frame();  // acquired again at this update
    Frame({KeyEvent(SDL_SCANCODE_A, true)});
    EXPECT_EQ(keyboard->WasPressed(0x1E), 1);

    // Update is still called while input is off, but the key must not reach the keyboard's state.
    input.SetEnabled(false);
    Frame({KeyEvent(SDL_SCANCODE_B, true)});
    EXPECT_EQ(keyboard->IsDown(0x30), 0);
}

}  // namespace
