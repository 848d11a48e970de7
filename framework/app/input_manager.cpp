/*
 * Creates DirectInput and the two devices on it, then passes enabling, updates and flushes on to
 * whichever devices exist. Each pointer may be null, because a failed allocation leaves only that
 * device out. Updates do nothing until SetEnabled has turned input on; the receiver is merely
 * stored here for others to fetch.
 */
#include "framework/app/input_manager.h"

#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "platform/dinput/dinput.h"

#include <new>

InputManager::InputManager(win32::HWND window) : window_(window) {
    void* object = nullptr;
    if (dinput::FAILED(dinput::DirectInput8Create(nullptr, dinput::DIRECTINPUT_VERSION,
                                                  dinput::IID_IDirectInput8A, &object, nullptr)))
        return;
    input_ = static_cast<dinput::IDirectInput8A*>(object);
    keyboard_ = new (std::nothrow) KeyboardDevice(this, input_);
    mouse_ = new (std::nothrow) MouseDevice(this, input_);
}

InputManager::~InputManager() {
    // Without DirectInput no device was ever made, so nothing needs undoing.
    if (!input_) return;
    if (mouse_) mouse_->SetAcquired(false);
    if (keyboard_) keyboard_->SetAcquired(false);
    enabled_ = false;
    delete mouse_;
    delete keyboard_;
    // Released last, after the devices built on it are deleted.
    input_->Release();
}

bool InputManager::SetEnabled(bool on) {
    if (mouse_) mouse_->SetAcquired(on);
    if (keyboard_) keyboard_->SetAcquired(on);
    // Enabled needs at least one device, yet the answer is true regardless, even if acquiring
    // failed.
    enabled_ = on && (mouse_ || keyboard_);
    return true;
}

void InputManager::Update(float frameTime) {
    if (!enabled_) return;
    if (mouse_) mouse_->Update(frameTime);
    if (keyboard_) keyboard_->Update(frameTime);
}

void InputManager::Flush() {
    // Flushing works while input is disabled, unlike Update.
    if (mouse_) mouse_->Flush();
    if (keyboard_) keyboard_->Flush();
}

void InputManager::SetReceiver(ScreenContainer* receiver) { receiver_ = receiver; }
MouseDevice* InputManager::GetMouse() { return mouse_; }
KeyboardDevice* InputManager::GetKeyboard() { return keyboard_; }

InputManager* CreateInputManager(MainFramework* owner) {
    return new (std::nothrow) InputManager(owner ? owner->window : nullptr);
}
