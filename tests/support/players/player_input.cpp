/*
 * Turns a scripted player's gestures into SDL events and runs one input update after each event,
 * so a click is read as a press and then a release. The gestures all end in Deliver, which needs
 * an application with an input manager. The constructor uses the manager already there or installs
 * its own, which the destructor takes out again.
 */
#include "tests/support/players/player_input.h"

#include <gtest/gtest.h>

#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "platform/dinput/dinput.h"
#include "tests/platform/dinput/sdl_events.h"

namespace players {

namespace {

// The input update's frame: a thirtieth of a second, as the program's.
constexpr float kFrame = 1.0f / 30.0f;

}  // namespace

PlayerInput::PlayerInput(win32::HWND window) : app_(GetApplication()) {
    if (!app_) return;
    // The game's fixture reads its own devices; what they read goes to the
    // screens, as the program's start sets it.
    if (app_->input) {
        if (!app_->input->Receiver()) app_->input->SetReceiver(app_->screens);
        return;
    }
    own_ = std::make_unique<InputManager>(window);
    EXPECT_TRUE(own_->SetEnabled(true));
    own_->SetReceiver(app_->screens);
    app_->input = own_.get();
}

PlayerInput::~PlayerInput() {
    // Cleared before own_ frees the manager, so the application is not left pointing at it; a
    // manager installed by someone else stays.
    if (own_ && app_->input == own_.get()) app_->input = nullptr;
}

void PlayerInput::Deliver(const SDL_Event& event) {
    ASSERT_TRUE(app_ && app_->input);
    dinput::DirectInput_Deliver(event);
    app_->input->Update(kFrame);
}

void PlayerInput::Press(SDL_Scancode key) { Deliver(dinput_test::KeyEvent(key, true)); }
void PlayerInput::Release(SDL_Scancode key) { Deliver(dinput_test::KeyEvent(key, false)); }

void PlayerInput::MoveBy(int32_t dx, int32_t dy) {
    // A zero delta sends no event and so runs no update.
    if (dx) Deliver(dinput_test::MotionEvent(dx, 0));
    if (dy) Deliver(dinput_test::MotionEvent(0, dy));
}

void PlayerInput::PointTo(int32_t x, int32_t y) {
    MouseDevice* mouse = app_ && app_->input ? app_->input->GetMouse() : nullptr;
    ASSERT_NE(mouse, nullptr);
    // Motion is relative: from (100, 80) to (130, 80) is one event of dx 30. The checks below
    // catch a pointer that landed elsewhere.
    MoveBy(x - mouse->GetX(), y - mouse->GetY());
    EXPECT_EQ(mouse->GetX(), x);
    EXPECT_EQ(mouse->GetY(), y);
}

void PlayerInput::Button(uint8_t button, bool down) {
    Deliver(dinput_test::ButtonEvent(button, down));
}

void PlayerInput::Wheel(int32_t notches) { Deliver(dinput_test::WheelEvent(notches)); }

void PlayerInput::Click(int32_t x, int32_t y, uint8_t button) {
    PointTo(x, y);
    Button(button, true);
    Button(button, false);
}

}  // namespace players
