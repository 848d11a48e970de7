#pragma once

// Buffered keyboard and mouse devices over SDL's input events: the events
// the window layer's pump hands to its input sink become device records the
// program reads one at a time. Devices take input only while acquired, and
// acquiring needs the window's input focus; losing the focus unacquires them.

#include "platform/win32/types.h"
#include "platform/win32/window.h"

#include <cstdint>

union SDL_Event;

namespace dinput {

using win32::DWORD;
using win32::HANDLE;
using win32::HWND;
using HRESULT = int32_t;

inline constexpr HRESULT DI_OK = 0;
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
inline constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
bool operator==(const GUID& a, const GUID& b);

extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

// A device's data format: the size of its state, which tells the kinds apart.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;
inline constexpr DWORD DISCL_BACKGROUND = 0x8;
inline constexpr DWORD DISCL_NOWINKEY = 0x10;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
inline constexpr DWORD DIPH_DEVICE = 0;
// Property ids are small numbers passed where a GUID pointer goes.
inline const GUID* const DIPROP_BUFFERSIZE = reinterpret_cast<const GUID*>(uintptr_t{1});

// One buffered event: the offset names the key or axis, the data its value.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    DWORD uAppData;
};

inline constexpr DWORD DIMOFS_X = 0;
inline constexpr DWORD DIMOFS_Y = 4;
inline constexpr DWORD DIMOFS_Z = 8;
inline constexpr DWORD DIMOFS_BUTTON0 = 12;
inline constexpr DWORD DIMOFS_BUTTON1 = 13;
inline constexpr DWORD DIMOFS_BUTTON2 = 14;
inline constexpr DWORD DIMOFS_BUTTON3 = 15;
// One notch of the wheel.
inline constexpr int32_t WHEEL_DELTA = 120;

class IDirectInputDevice8A {
public:
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetEventNotification(HANDLE event) = 0;
    virtual HRESULT SetProperty(const GUID* property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // At most *count records of recordSize bytes; *count becomes the number
    // read. Answers DIERR_INPUTLOST once after the focus went away.
    virtual HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count,
                                  DWORD flags) = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
public:
    virtual HRESULT CreateDevice(const GUID& kind, IDirectInputDevice8A** device, void* outer) = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectInput8A() = default;
};

// Installs the window layer's input sink while a DirectInput object lives.
HRESULT DirectInput8Create(void* instance, DWORD version, const GUID& interfaceId, void** object,
                           void* outer);

// The key code of an SDL scancode (the set-1 scan code of the key in that
// place), 0 for keys without one.
uint8_t DirectInput_KeyCode(int sdlScancode);

// Hands one SDL event to the live devices, as the window layer's pump does;
// tests call it with events they build.
void DirectInput_Deliver(const SDL_Event& event);

}  // namespace dinput
