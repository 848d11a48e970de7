#pragma once

// The mouse: its own cursor in client pixels, moved by scaled and
// accelerated relative motion inside a clamp (or wrap) rectangle, button
// states that count the frames they are held, and its events offered to the
// receiver's visible screens.

#include "framework/app/device_events.h"
#include "framework/app/input_interfaces.h"

#include <cstdint>

class InputManager;

class MouseDevice : public MouseInterface {
public:
    // Sets the device up on the manager's DirectInput object (null: no device).
    MouseDevice(InputManager* owner, dinput::IDirectInput8A* input);
    ~MouseDevice() override;
    MouseDevice(const MouseDevice&) = delete;
    MouseDevice& operator=(const MouseDevice&) = delete;

    bool SetAcquired(bool on) override;
    bool SetCaptured(bool on) override;
    void Update(float frameTime) override;
    void Flush() override;
    void SetClampRect(int left, int top, int right, int bottom) override;
    void SetSpeed(float speed) override;
    void SetWrap(int wrap) override;
    void SetX(int x) override;
    void SetY(int y) override;
    int GetX() override;
    int GetY() override;
    int GetDeltaX() override;
    int GetDeltaY() override;
    int GetWheel() override;
    int IsLeftDown() override;
    int IsMiddleDown() override;
    int IsRightDown() override;
    int WasLeftPressed() override;
    int WasMiddlePressed() override;
    int WasRightPressed() override;

private:
    void ReadEvents();
    void Move(int32_t value, bool horizontal);
    void Button(uint8_t& state, bool down, int code);

    InputManager* const owner_;
    DeviceLink link_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t deltaX_ = 0;
    int32_t deltaY_ = 0;
    int32_t wheel_ = 0;
    uint8_t left_ = 0;
    uint8_t middle_ = 0;
    uint8_t right_ = 0;
    int32_t clampLeft_ = 0;
    int32_t clampTop_ = 0;
    int32_t clampRight_ = 0;
    int32_t clampBottom_ = 0;
    float speed_ = 1.0f;
    int32_t wrap_ = 0;
};
