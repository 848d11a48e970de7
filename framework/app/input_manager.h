#pragma once

// Owns the mouse and the keyboard and updates them once per frame, the mouse
// first, so a frame's mouse events reach the screens before its keys.

#include "framework/app/input_interfaces.h"
#include "platform/win32/window.h"

class MainFramework;
namespace dinput {
class IDirectInput8A;
}

class InputManager : public InputInterface {
public:
    // Without DirectInput the manager keeps no devices.
    explicit InputManager(win32::HWND window);
    ~InputManager() override;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    bool SetEnabled(bool on) override;
    void Update(float frameTime) override;
    void Flush() override;
    void SetReceiver(ScreenContainer* receiver) override;
    int Reserved(int) override { return 0; }
    MouseDevice* GetMouse() override;
    KeyboardDevice* GetKeyboard() override;

    win32::HWND Window() const { return window_; }
    ScreenContainer* Receiver() const { return receiver_; }
    bool IsEnabled() const { return enabled_; }

private:
    win32::HWND const window_;
    MouseDevice* mouse_ = nullptr;
    KeyboardDevice* keyboard_ = nullptr;
    ScreenContainer* receiver_ = nullptr;
    dinput::IDirectInput8A* input_ = nullptr;
    bool enabled_ = false;
};

// Null when it cannot be allocated.
InputManager* CreateInputManager(MainFramework* owner);
