/*
 * Turns SDL keyboard and mouse events into time-stamped records that a program polls from a ring
 * buffer in each device. A device needs a data format and a window before it can be acquired, and
 * a buffer size as well, since the initial capacity of zero keeps no records. Events reach the
 * devices through one global list, and each device picks out those of its kind before queueing
 * them. Focus is tested when an event arrives or data is read; a loss empties the buffer and is
 * reported by the next read, unless the device is acquired again first.
 */
#include "platform/dinput/dinput.h"

#include "platform/win32/event.h"
#include "platform/win32/messages.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace dinput {

const GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 16};

// Comparing raw bytes works because the fields fill the 16 bytes without padding.
bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

namespace {

// Positive, so FAILED() does not count it as an error: acquiring twice or unacquiring an idle
// device passes as success.
constexpr HRESULT DI_NOEFFECT = 1;
// The most records a device keeps, whatever buffer size it is given.
constexpr DWORD kMaxRecords = 256;

enum class Kind : uint8_t { Keyboard, Mouse };

class Device;
// The devices that exist, for the input sink; main thread only.
std::vector<Device*> gDevices;
// Live DirectInput objects: the sink is installed when this leaves 0 and removed when it returns
// to 0.
int gObjects = 0;

void SetRelativeMouse(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

class Device final : public IDirectInputDevice8A {
public:
    explicit Device(Kind kind) : kind_(kind) { gDevices.push_back(this); }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        const DIDATAFORMAT& wanted = kind_ == Kind::Keyboard ? c_dfDIKeyboard : c_dfDIMouse;
        if (!format || format->dwDataSize != wanted.dwDataSize) return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        // Exactly one of the two modes must be given: 0x5 (exclusive, foreground) passes, while
        // 0x3 (both) and 0x4 (neither) are refused and leave the earlier settings in place.
        const bool oneMode = !(flags & DISCL_EXCLUSIVE) != !(flags & DISCL_NONEXCLUSIVE);
        if (!window || !oneMode) return DIERR_INVALIDPARAM;
        window_ = window;
        exclusive_ = flags & DISCL_EXCLUSIVE;
        return DI_OK;
    }

    HRESULT SetEventNotification(HANDLE event) override {
        notify_ = event;
        return DI_OK;
    }

    HRESULT SetProperty(const GUID* property, const DIPROPHEADER* header) override {
        // The property is compared as a pointer value and must not be dereferenced, because the id
        // is a small number and not an address. The header has to be the start of a whole
        // DIPROPDWORD, as dwData is read from behind it.
        if (property != DIPROP_BUFFERSIZE || !header || header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        capacity_ = std::min(reinterpret_cast<const DIPROPDWORD*>(header)->dwData, kMaxRecords);
        return DI_OK;
    }

    HRESULT Acquire() override {
        if (!formatSet_ || !window_) return DIERR_INVALIDPARAM;
        if (acquired_) return DI_NOEFFECT;
        if (!win32::HasWindowFocus(window_)) return DIERR_OTHERAPPHASPRIO;
        acquired_ = true;
        lost_ = false;
        // Records of an earlier acquisition are discarded. first_ may stay where it is, since
        // positions are counted from it.
        count_ = 0;
        if (RelativeMouse()) SetRelativeMouse(true);
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (!acquired_) return DI_NOEFFECT;
        Drop(false);
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count,
                          DWORD) override {
        if (!count || recordSize != sizeof(DIDEVICEOBJECTDATA) || (*count && !records))
            return DIERR_INVALIDPARAM;
        const DWORD room = *count;
        *count = 0;
        // The loss has to be looked at before acquired_: Drop clears acquired_ too, so the other
        // order would answer DIERR_NOTACQUIRED and hide the loss. *count is already 0 on these
        // error returns.
        CheckFocus();
        if (lost_) {
            lost_ = false;
            return DIERR_INPUTLOST;
        }
        if (!acquired_) return DIERR_NOTACQUIRED;
        while (*count < room && count_ > 0) {
            records[(*count)++] = buffer_[first_];
            first_ = (first_ + 1) % kMaxRecords;
            --count_;
        }
        return DI_OK;
    }

    DWORD Release() override {
        if (acquired_) Drop(false);
        // The device must leave the list before it is deleted, or the next event would go through
        // a dangling pointer.
        gDevices.erase(std::find(gDevices.begin(), gDevices.end(), this));
        delete this;
        return 0;
    }

    void Deliver(const SDL_Event& event) {
        CheckFocus();
        if (!acquired_) return;
        if (kind_ == Kind::Keyboard) {
            DeliverKey(event);
        } else {
            DeliverMouse(event);
        }
    }

private:
    bool RelativeMouse() const { return kind_ == Kind::Mouse && exclusive_; }

    // A foreground device lets go when its window loses the focus.
    void CheckFocus() {
        if (acquired_ && !win32::HasWindowFocus(window_)) Drop(true);
    }

    // A loss is signalled, so that the reader learns of it.
    void Drop(bool lost) {
        acquired_ = false;
        lost_ = lost;
        count_ = 0;
        if (RelativeMouse()) SetRelativeMouse(false);
        // Unacquire and Release pass false and stay silent. After a loss the woken reader gets
        // DIERR_INPUTLOST from its first read and DIERR_NOTACQUIRED from later ones, until it
        // acquires the device again.
        if (lost && notify_) win32::SetEvent(notify_);
    }

    void DeliverKey(const SDL_Event& event) {
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
        // SDL sends further key-down events while a key is held; these make no records.
        if (event.key.repeat) return;
        const uint8_t code = DirectInput_KeyCode(event.key.keysym.scancode);
        if (code) Push(code, event.type == SDL_KEYDOWN ? 0x80 : 0, event.key.timestamp);
    }

    void DeliverMouse(const SDL_Event& event) {
        switch (event.type) {
            case SDL_MOUSEMOTION:
                // An axis that did not move makes no record. A step of -3 is stored as 0xFFFFFFFD
                // and reads as -3 again once cast to a signed type.
                if (event.motion.xrel)
                    Push(DIMOFS_X, static_cast<DWORD>(event.motion.xrel), event.motion.timestamp);
                if (event.motion.yrel)
                    Push(DIMOFS_Y, static_cast<DWORD>(event.motion.yrel), event.motion.timestamp);
                break;
            case SDL_MOUSEWHEEL: {
                int32_t notches = event.wheel.y;
                // SDL negates the values of a flipped wheel, so the sign is turned back first; two
                // notches away from the user then give 240.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches)
                    Push(DIMOFS_Z, static_cast<DWORD>(notches * WHEEL_DELTA),
                         event.wheel.timestamp);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const DWORD offset = ButtonOffset(event.button.button);
                // Offset 0 is the X axis and no button, so ButtonOffset can use it for buttons
                // that have no record.
                if (offset)
                    Push(offset, event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0,
                         event.button.timestamp);
                break;
            }
            default:
                break;
        }
    }

    static DWORD ButtonOffset(uint8_t button) {
        switch (button) {
            case SDL_BUTTON_LEFT:
                return DIMOFS_BUTTON0;
            case SDL_BUTTON_RIGHT:
                return DIMOFS_BUTTON1;
            case SDL_BUTTON_MIDDLE:
                return DIMOFS_BUTTON2;
            case SDL_BUTTON_X1:
                return DIMOFS_BUTTON3;
            default:
                return 0;
        }
    }

    // Beyond the buffer's size the newest records are dropped, but the
    // pointer's motion never crowds out a button: a full buffer folds a
    // motion record into the newest record of its axis that only motion
    // follows, and makes room for another record by folding its newest
    // record so. A quick motion then costs the reader none of its travel nor
    // the release that ends it.
    void Push(DWORD offset, DWORD data, uint32_t time) {
        // Not just equality: SetProperty can lower the capacity below the number of records
        // already held. With a capacity of 0 this branch is taken each time and nothing is stored.
        if (count_ >= capacity_) {
            if (IsMotion(offset)) {
                if (Fold(count_, offset, data) && notify_) win32::SetEvent(notify_);
                return;
            }
            if (count_ == 0) return;
            // With a capacity of 3 holding X+3, Y+1, X+2, a button press folds the last X into the
            // first, skipping Y, and the buffer becomes X+5, Y+1, button. An X+4 arriving instead
            // would turn X+2 into X+6 and add no record.
            const DIDEVICEOBJECTDATA newest = At(count_ - 1);
            if (!IsMotion(newest.dwOfs) || !Fold(count_ - 1, newest.dwOfs, newest.dwData)) return;
            --count_;
        }
        // Numbers start at 1 and run on across acquisitions. A record folded away leaves a gap (1,
        // 2, 4), but the order stays ascending, and a record that absorbs motion keeps its own
        // number and time.
        At(count_) = {offset, data, time, ++sequence_, 0};
        ++count_;
        if (notify_) win32::SetEvent(notify_);
    }

    bool IsMotion(DWORD offset) const {
        return kind_ == Kind::Mouse && (offset == DIMOFS_X || offset == DIMOFS_Y);
    }

    // Index 0 is the oldest record. The ring wraps at kMaxRecords and not at capacity_, so
    // changing the capacity moves no records: with first_ at 250, index 10 is slot 4.
    DIDEVICEOBJECTDATA& At(DWORD index) { return buffer_[(first_ + index) % kMaxRecords]; }

    // Adds the motion (wrapping as the signed sum does) to the newest of the
    // first `end` records of its axis that only motion follows; false when
    // there is none.
    bool Fold(DWORD end, DWORD offset, DWORD data) {
        for (DWORD i = end; i-- > 0;) {
            DIDEVICEOBJECTDATA& record = At(i);
            if (!IsMotion(record.dwOfs)) return false;
            if (record.dwOfs != offset) continue;
            record.dwData += data;
            return true;
        }
        return false;
    }

    const Kind kind_;
    HWND window_ = nullptr;
    HANDLE notify_ = nullptr;
    bool formatSet_ = false;
    bool exclusive_ = false;
    bool acquired_ = false;
    bool lost_ = false;
    DWORD capacity_ = 0;
    DWORD first_ = 0;
    DWORD count_ = 0;
    DWORD sequence_ = 0;
    std::array<DIDEVICEOBJECTDATA, kMaxRecords> buffer_{};
};

class DirectInput final : public IDirectInput8A {
public:
    DirectInput() {
        if (gObjects++ == 0) win32::SetInputEventSink(DirectInput_Deliver);
    }

    HRESULT CreateDevice(const GUID& kind, IDirectInputDevice8A** device, void*) override {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (!(kind == GUID_SysKeyboard) && !(kind == GUID_SysMouse)) return DIERR_DEVICENOTREG;
        *device =
            new (std::nothrow) Device(kind == GUID_SysKeyboard ? Kind::Keyboard : Kind::Mouse);
        return *device ? DI_OK : DIERR_NOTINITIALIZED;
    }

    DWORD Release() override {
        if (--gObjects == 0) win32::SetInputEventSink(nullptr);
        delete this;
        return 0;
    }
};

}  // namespace

// Versions above DIRECTINPUT_VERSION are accepted, lower ones refused. The cast to the interface
// comes before the conversion to void*, so that the caller can cast the pointer straight back to
// IDirectInput8A.
HRESULT DirectInput8Create(void*, DWORD version, const GUID& interfaceId, void** object, void*) {
    if (!object) return DIERR_INVALIDPARAM;
    *object = nullptr;
    if (version < DIRECTINPUT_VERSION || !(interfaceId == IID_IDirectInput8A))
        return DIERR_INVALIDPARAM;
    *object = static_cast<IDirectInput8A*>(new (std::nothrow) DirectInput());
    return *object ? DI_OK : DIERR_NOTINITIALIZED;
}

// Devices also see events of no interest to them, because Deliver tests the focus before it looks
// at the event's type.
void DirectInput_Deliver(const SDL_Event& event) {
    for (Device* device : gDevices) device->Deliver(event);
}

}  // namespace dinput
