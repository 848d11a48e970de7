#pragma once

// The notification event and buffered device both kinds of input device
// hold, and their set-up and release.

#include "platform/dinput/dinput.h"

struct DeviceLink {
    dinput::IDirectInputDevice8A* device = nullptr;
    win32::HANDLE notify = nullptr;
    bool acquired = false;
};

// Creates the device and sets it up in order, each step only when the one
// before succeeded; a device stopped part way keeps what it got. True when
// every step succeeded.
bool DeviceLink_Setup(DeviceLink& link, dinput::IDirectInput8A* input, const dinput::GUID& kind,
                      const dinput::DIDATAFORMAT& format, win32::HWND window, win32::DWORD flags,
                      win32::DWORD bufferSize);
// Unacquires and releases the device and closes the event.
void DeviceLink_Release(DeviceLink& link);
// One Acquire or Unacquire: a device that cannot be acquired now (the window
// is in the background) tries again at its next update instead of spinning.
bool DeviceLink_SetAcquired(DeviceLink& link, bool on);
// Whether records arrived since the last poll (zero time-out).
bool DeviceLink_Signalled(const DeviceLink& link);
// The next record: 1 read, 0 none left or another failure, -1 input lost
// (the device is then unacquired).
int DeviceLink_Read(DeviceLink& link, dinput::DIDEVICEOBJECTDATA& record);
// Reads and discards every buffered record.
void DeviceLink_Discard(DeviceLink& link);
