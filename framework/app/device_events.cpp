/*
 * Runs a buffered DirectInput device together with the event it signals. Setup must succeed before
 * acquiring; afterwards Signalled tells whether to look, and Read takes one record at a time until
 * it answers 0 or -1. The acquired flag follows successful acquire calls and is dropped when input
 * is lost, which tells the owner to acquire again.
 */
#include "framework/app/device_events.h"

#include "platform/win32/event.h"

bool DeviceLink_Setup(DeviceLink& link, dinput::IDirectInput8A* input, const dinput::GUID& kind,
                      const dinput::DIDATAFORMAT& format, win32::HWND window, win32::DWORD flags,
                      win32::DWORD bufferSize) {
    using dinput::FAILED;
    if (!input || FAILED(input->CreateDevice(kind, &link.device, nullptr)) || !link.device)
        return false;
    if (FAILED(link.device->SetDataFormat(&format))) return false;
    if (FAILED(link.device->SetCooperativeLevel(window, flags))) return false;
    // An auto-reset event: a successful wait in DeviceLink_Signalled clears it, so one signal is
    // reported once and the waiting records should then be drained.
    link.notify = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!link.notify || FAILED(link.device->SetEventNotification(link.notify))) return false;
    dinput::DIPROPDWORD size{};
    size.diph = {sizeof(dinput::DIPROPDWORD), sizeof(dinput::DIPROPHEADER), 0, dinput::DIPH_DEVICE};
    size.dwData = bufferSize;
    // The size counts records, not bytes, and has to be set while the device is unacquired.
    return !FAILED(link.device->SetProperty(dinput::DIPROP_BUFFERSIZE, &size.diph));
}

void DeviceLink_Release(DeviceLink& link) {
    if (link.device) {
        link.device->Unacquire();
        link.device->Release();
        link.device = nullptr;
    }
    // Closed after the device is gone, since the device signals this handle.
    if (link.notify) win32::CloseHandle(link.notify);
    link.notify = nullptr;
    link.acquired = false;
}

bool DeviceLink_SetAcquired(DeviceLink& link, bool on) {
    if (!link.device) return false;
    const dinput::HRESULT result = on ? link.device->Acquire() : link.device->Unacquire();
    // Acquiring twice, or unacquiring an idle device, returns a success code, so repeated calls
    // pass.
    if (dinput::FAILED(result)) return false;
    link.acquired = on;
    return true;
}

bool DeviceLink_Signalled(const DeviceLink& link) {
    return link.device && link.notify &&
           win32::WaitForSingleObject(link.notify, 0) == win32::WAIT_OBJECT_0;
}

int DeviceLink_Read(DeviceLink& link, dinput::DIDEVICEOBJECTDATA& record) {
    win32::DWORD count = 1;
    const dinput::HRESULT result =
        link.device->GetDeviceData(sizeof(dinput::DIDEVICEOBJECTDATA), &record, &count, 0);
    if (result == dinput::DIERR_INPUTLOST) {
        link.acquired = false;
        return -1;
    }
    // Count goes in as room for one record and comes back as the number read. A buffer overflow is
    // a success code, so its record still counts.
    return !dinput::FAILED(result) && count == 1 ? 1 : 0;
}

void DeviceLink_Discard(DeviceLink& link) {
    if (!link.device) return;
    dinput::DIDEVICEOBJECTDATA record{};
    while (DeviceLink_Read(link, record) == 1) {
    }
}
