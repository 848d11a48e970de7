/*
 * Turns buffered DirectInput mouse records into a cursor position, the frame's motion and button
 * states. Update clears the last frame's motion and ages the buttons before it drains the records,
 * so the getters describe one frame and Update should run once in each. Button records reach the
 * screens one by one as they are read, while motion and wheel are summed and offered once after
 * the drain. Position and motion pass through Move, which applies speed, acceleration and the
 * clamp or wrap rectangle.
 */
#include "framework/app/mouse_device.h"

#include "engine/core/float_convert.h"
#include "framework/app/input_dispatch.h"
#include "framework/app/input_manager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr win32::DWORD kMouseBufferSize = 48;
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 3;

// 255 ages to 2: a held button never reads as just pressed again.
uint8_t Aged(uint8_t state) {
    if (!state) return 0;
    return state == 255 ? 2 : static_cast<uint8_t>(state + 1);
}

}  // namespace

MouseDevice::MouseDevice(InputManager* owner, dinput::IDirectInput8A* input) : owner_(owner) {
    if (!DeviceLink_Setup(link_, input, dinput::GUID_SysMouse, dinput::c_dfDIMouse, owner->Window(),
                          dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND, kMouseBufferSize))
        return;
    win32::RECT client{};
    win32::GetClientRect(owner->Window(), &client);
    x_ = client.right / 2;
    y_ = client.bottom / 2;
    SetClampRect(0, 0, client.right, client.bottom);
}

MouseDevice::~MouseDevice() { DeviceLink_Release(link_); }

bool MouseDevice::SetAcquired(bool on) { return DeviceLink_SetAcquired(link_, on); }

bool MouseDevice::SetCaptured(bool on) {
    return win32::SetWindowMouseCapture(owner_->Window(), on ? TRUE : FALSE) != FALSE;
}

void MouseDevice::Update(float) {
    // Cleared before the early return below, so a frame without the device reads as no movement.
    deltaX_ = deltaY_ = wheel_ = 0;
    // Ageing comes before reading: a press read below stays at 1 until the next Update. The other
    // way round it would already be 2 and WasLeftPressed would miss it.
    left_ = Aged(left_);
    middle_ = Aged(middle_);
    right_ = Aged(right_);
    // Not acquired (the window was in the background): one more attempt.
    if (!link_.acquired && !SetAcquired(true)) return;
    if (DeviceLink_Signalled(link_)) ReadEvents();
}

void MouseDevice::ReadEvents() {
    ScreenContainer* receiver = owner_->Receiver();
    dinput::DIDEVICEOBJECTDATA record{};
    int read = 0;
    while ((read = DeviceLink_Read(link_, record)) == 1) {
        // DirectInput reports a button in the low byte, with the high bit set while it is down.
        const bool down = record.dwData & 0x80;
        switch (record.dwOfs) {
            case dinput::DIMOFS_X:
            case dinput::DIMOFS_Y:
                // The record holds motion as an unsigned word; the cast brings back the sign, so
                // 0xFFFFFFFD is -3.
                Move(static_cast<int32_t>(record.dwData), record.dwOfs == dinput::DIMOFS_X);
                break;
            case dinput::DIMOFS_Z:
                wheel_ += static_cast<int32_t>(record.dwData);
                break;
            case dinput::DIMOFS_BUTTON0:
                Button(left_, down, kLeft);
                break;
            case dinput::DIMOFS_BUTTON1:
                Button(right_, down, kRight);
                break;
            case dinput::DIMOFS_BUTTON2:
                Button(middle_, down, kMiddle);
                break;
            default:
                break;
        }
    }
    // A failed read also ends the loop; what was summed before it is still offered below.
    if (read < 0) SetAcquired(true);
    if (!deltaX_ && !deltaY_ && !wheel_) return;
    OfferTopDown(receiver, &Screen::visible, [this](Screen* screen) {
        return screen->OnMouse(this, deltaX_, deltaY_, wheel_, 0, 0);
    });
}

// Motion is accelerated by the eighth root of the frame's travel so far, so
// the first record of a frame moves by value x speed.
void MouseDevice::Move(int32_t value, bool horizontal) {
    // Doubles keep the squares from overflowing 32 bits.
    const double travel = double(deltaX_) * deltaX_ + double(deltaY_) * deltaY_;
    // With 16 pixels already travelled, travel is 256 and its eighth root 2, so a value of 3 at
    // speed 1 moves 6. The floor of 1 keeps small motion from being slowed.
    const float factor =
        speed_ * std::max(1.0f, static_cast<float>(std::sqrt(std::sqrt(std::sqrt(travel)))));
    const int32_t step = RwFloat_ToInt<int32_t>(static_cast<float>(value) * factor);
    int32_t& position = horizontal ? x_ : y_;
    int32_t& delta = horizontal ? deltaX_ : deltaY_;
    const int32_t low = horizontal ? clampLeft_ : clampTop_;
    const int32_t high = horizontal ? clampRight_ : clampBottom_;
    int32_t moved = position + step;
    if (wrap_) {
        if (moved < low) {
            moved += high - low;
        } else if (moved > high) {
            moved -= high - low;
        }
        // Wrapping reports the whole step, not the jump: in 0 to 800, 790 plus 20 lands on 10 with
        // a delta of 20.
        delta += step;
    } else {
        // Testing the larger of the two against high also settles an empty or inverted rectangle,
        // which yields high.
        if (std::max(low, moved) >= high) {
            moved = high;
        } else if (moved < low) {
            moved = low;
        }
        // Only the distance really covered counts: from 795 a step of 20 stops at 800 and adds 5.
        delta += moved - position;
    }
    position = moved;
}

void MouseDevice::Button(uint8_t& state, bool down, int code) {
    // Set before the offer, so a screen that queries this device sees the new state.
    state = down ? 1 : 0;
    OfferTopDown(owner_->Receiver(), &Screen::visible, [&](Screen* screen) {
        return screen->OnMouse(this, 0, 0, 0, down ? code : 0, down ? 0 : code);
    });
}

void MouseDevice::Flush() {
    // The position is kept. A button still held reads as up until its next press record.
    DeviceLink_Discard(link_);
    left_ = middle_ = right_ = 0;
    deltaX_ = deltaY_ = wheel_ = 0;
}

// The cursor is not moved here, nor do SetX and SetY clamp; with wrap off, the next motion on an
// axis brings it inside.
void MouseDevice::SetClampRect(int left, int top, int right, int bottom) {
    clampLeft_ = left;
    clampTop_ = top;
    clampRight_ = right;
    clampBottom_ = bottom;
}

void MouseDevice::SetSpeed(float speed) { speed_ = speed; }
void MouseDevice::SetWrap(int wrap) { wrap_ = wrap; }
void MouseDevice::SetX(int x) { x_ = x; }
void MouseDevice::SetY(int y) { y_ = y; }
int MouseDevice::GetX() { return x_; }
int MouseDevice::GetY() { return y_; }
int MouseDevice::GetDeltaX() { return deltaX_; }
int MouseDevice::GetDeltaY() { return deltaY_; }
int MouseDevice::GetWheel() { return wheel_; }
int MouseDevice::IsLeftDown() { return left_ ? 1 : 0; }
int MouseDevice::IsMiddleDown() { return middle_ ? 1 : 0; }
int MouseDevice::IsRightDown() { return right_ ? 1 : 0; }
int MouseDevice::WasLeftPressed() { return left_ == 1 ? 1 : 0; }
int MouseDevice::WasMiddlePressed() { return middle_ == 1 ? 1 : 0; }
int MouseDevice::WasRightPressed() { return right_ == 1 ? 1 : 0; }
