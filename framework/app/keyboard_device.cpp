/*
 * Turns buffered DirectInput keyboard events into one state byte per key. Update first ages the
 * bytes left by the previous call, then writes the new events over them, so a press or release
 * counts as new until the next Update. The queries only decode that byte. Each event is also
 * offered to the receiver's active screens, in the order it was read.
 */
#include "framework/app/keyboard_device.h"

#include "framework/app/input_dispatch.h"
#include "framework/app/input_manager.h"

namespace {

constexpr win32::DWORD kBufferSize = 256;
constexpr int kCapsLock = 58;
constexpr uint8_t kPressed = 0x80;
constexpr uint8_t kHeld = 0x81;
constexpr uint8_t kReleased = 1;

}  // namespace

KeyboardDevice::KeyboardDevice(InputManager* owner, dinput::IDirectInput8A* input) : owner_(owner) {
    DeviceLink_Setup(link_, input, dinput::GUID_SysKeyboard, dinput::c_dfDIKeyboard,
                     owner->Window(),
                     dinput::DISCL_NONEXCLUSIVE | dinput::DISCL_FOREGROUND | dinput::DISCL_NOWINKEY,
                     kBufferSize);
}

KeyboardDevice::~KeyboardDevice() { DeviceLink_Release(link_); }

bool KeyboardDevice::SetAcquired(bool on) { return DeviceLink_SetAcquired(link_, on); }

void KeyboardDevice::Update(float) {
    // Caps Lock keeps "pressed" while held and "released" until its next event.
    for (int key = 0; key < 256; ++key) {
        if (key == kCapsLock) continue;
        uint8_t& state = keys_[std::size_t(key)];
        // A fresh 0x80 becomes 0x81: the top bit still says down, but WasPressed no longer
        // matches.
        if (state & kPressed) {
            state |= 1;
        } else if (state == kReleased) {
            state = 0;
        }
    }
    // Ageing comes before these returns, so an edge expires even when no event can be read.
    if (!link_.acquired && !SetAcquired(true)) return;
    if (!DeviceLink_Signalled(link_)) return;
    dinput::DIDEVICEOBJECTDATA record{};
    int read = 0;
    while ((read = DeviceLink_Read(link_, record)) == 1) {
        const uint8_t key = static_cast<uint8_t>(record.dwOfs);
        const uint8_t value = static_cast<uint8_t>(record.dwData);
        // A release arrives as 0 and is stored as 1, to differ from a key long up.
        const uint8_t state = value ? value : kReleased;
        // Stored before the offer, so a screen asking from OnKey sees the new state.
        keys_[key] = state;
        OfferTopDown(owner_->Receiver(), &Screen::active,
                     [&](Screen* screen) { return screen->OnKey(this, key, (state >> 7) != 0); });
    }
    if (read < 0) SetAcquired(true);
}

void KeyboardDevice::Flush() {
    DeviceLink_Discard(link_);
    keys_.fill(0);
}

uint8_t KeyboardDevice::State(int key) const {
    return key >= 0 && key < 256 ? keys_[std::size_t(key)] : 0;
}

int KeyboardDevice::IsDown(int key) { return State(key) >> 7; }
int KeyboardDevice::WasPressed(int key) { return State(key) == kPressed ? 1 : 0; }
int KeyboardDevice::WasReleased(int key) { return State(key) == kReleased ? 1 : 0; }
