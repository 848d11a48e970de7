#pragma once

// The keyboard: a state per key code (pressed this frame, held, released
// this frame, up) and its events offered to the receiver's active screens.

#include "framework/app/device_events.h"
#include "framework/app/input_interfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>

class InputManager;

class KeyboardDevice : public KeyboardInterface {
public:
    KeyboardDevice(InputManager* owner, dinput::IDirectInput8A* input);
    ~KeyboardDevice() override;
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    bool SetAcquired(bool on) override;
    void Update(float frameTime) override;
    void Flush() override;
    int IsDown(int key) override;
    int WasPressed(int key) override;
    int WasReleased(int key) override;

private:
    uint8_t State(int key) const;

    InputManager* const owner_;
    DeviceLink link_;
    std::array<uint8_t, 256> keys_{};
};
