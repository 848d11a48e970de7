/*
 * Implements events as waitable objects in the KernelObjects() table. SetEvent and ResetEvent look
 * the event up and change its flag under the wait lock; a waiter claims the signal through
 * TakeSignal.
 */
#include "platform/win32/event.h"

#include "platform/win32/error.h"
#include "platform/win32/waitable.h"

#include <memory>

namespace win32 {

namespace {

class Event : public Waitable {
public:
    Event(bool manualReset, bool set) : manualReset_(manualReset), set_(set) {}

    void Set(bool set) {
        std::lock_guard<std::mutex> lock(Wait_Lock());
        set_ = set;
        // Wakes every waiter even for an auto-reset event: the first to call TakeSignal clears the
        // flag, and the others find it false.
        if (set) Wait_WakeAll();
    }

    // Tests and clears the flag without locking, so the caller must hold Wait_Lock(); otherwise
    // two waiters could take one auto-reset signal.
    bool TakeSignal() override {
        if (!set_) return false;
        if (!manualReset_) set_ = false;
        return true;
    }

private:
    const bool manualReset_;
    bool set_;
};

// Shared, so a handle closed by another thread meanwhile is not freed under us.
std::shared_ptr<Event> FindEvent(HANDLE handle) {
    auto event = std::dynamic_pointer_cast<Event>(KernelObjects().Share(handle));
    if (!event) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

}  // namespace

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const char* name) {
    if (name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    HANDLE handle = KernelObjects().Add(std::make_unique<Event>(manualReset, initialState));
    if (!handle) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

BOOL SetEvent(HANDLE handle) {
    const std::shared_ptr<Event> event = FindEvent(handle);
    if (!event) return FALSE;
    event->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    const std::shared_ptr<Event> event = FindEvent(handle);
    if (!event) return FALSE;
    event->Set(false);
    return TRUE;
}

}  // namespace win32
