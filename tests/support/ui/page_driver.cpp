/*
 * Turns pointer, button and key actions into SDL events, hands them to the DirectInput layer and
 * runs an input manager update so that they are read. Positions set by PointAt go straight to the
 * mouse device without an update, so they have to be set before the button event that should use
 * them. A popup is answered through its queue instead, with no event and no update.
 */
#include "tests/support/ui/page_driver.h"

#include <SDL.h>

#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/popup_queue.h"
#include "platform/dinput/dinput.h"

namespace test {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

// The SDL scancode DirectInput reports as this key code; 0 for none.
SDL_Scancode ScancodeOf(int code) {
    // The search starts at 1 because 0 is SDL_SCANCODE_UNKNOWN; if several scancodes give the
    // code, the lowest wins.
    for (int s = 1; s < SDL_NUM_SCANCODES; ++s)
        if (dinput::DirectInput_KeyCode(s) == code) return static_cast<SDL_Scancode>(s);
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

bool PageDriver::ButtonCentre(MenuPage& page, const char* button, int* x, int* y) {
    page.Render();
    ButtonRect rect;
    // The outputs are written only on success. A rectangle at x 100 and 51 wide has its centre at
    // 125.5, which is cut to 125.
    if (!page.GetButtonRect(button, 1, nullptr, &rect, false, true)) return false;
    *x = static_cast<int>(rect.x + rect.width / 2.0f);
    *y = static_cast<int>(rect.y + rect.height / 2.0f);
    return true;
}

bool PageDriver::Click(MenuPage& page, const char* button) {
    return PressAndReleaseOver(page, button, button);
}

bool PageDriver::PressAndReleaseOver(MenuPage& page, const char* pressed, const char* released) {
    int x0, y0, x1, y1;
    // Both centres are found before any input is sent, so a missing button cannot leave the mouse
    // button held down.
    if (!ButtonCentre(page, pressed, &x0, &y0) || !ButtonCentre(page, released, &x1, &y1))
        return false;
    PointAt(x0, y0);
    LeftDown();
    PointAt(x1, y1);
    LeftUp();
    return true;
}

void PageDriver::PointAt(int x, int y) {
    MouseDevice* mouse = input_->GetMouse();
    mouse->SetX(x);
    mouse->SetY(y);
}

void PageDriver::Move(int dx, int dy) {
    QueueMove(dx, dy);
    input_->Update(kFrameTime);
}

void PageDriver::QueueMove(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    dinput::DirectInput_Deliver(event);
}

void PageDriver::LeftDown() { MouseButton(true); }
void PageDriver::LeftUp() { MouseButton(false); }

void PageDriver::MouseButton(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    dinput::DirectInput_Deliver(event);
    input_->Update(kFrameTime);
}

void PageDriver::KeyEvent(int code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = ScancodeOf(code);
    dinput::DirectInput_Deliver(event);
    input_->Update(kFrameTime);
}

void PageDriver::Key(int code) {
    KeyEvent(code, true);
    KeyEvent(code, false);
}

void PageDriver::Tab() { Key(KeyCode::Tab); }
void PageDriver::Return() { Key(KeyCode::Enter); }

bool PageDriver::AnswerPopup(bool tick) {
    PopupQueue* queue = PopupQueue::Current();
    if (!queue || queue->Count() == 0) return false;
    // The result is whatever the queue's key handler returns, so an open box alone does not
    // guarantee true.
    return queue->OnKey(input_->GetKeyboard(), tick ? KeyCode::Enter : KeyCode::Escape, true);
}

}  // namespace test
