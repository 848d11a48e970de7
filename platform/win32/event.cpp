#include "platform/win32/event.h"

#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace win32 {

namespace {

class Event : public HandleObject {
public:
    Event(bool manualReset, bool set) : manualReset_(manualReset), set_(set) {}

    void Set() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
        }
        if (manualReset_) {
            changed_.notify_all();
        } else {
            changed_.notify_one();
        }
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = false;
    }

    bool Wait(DWORD milliseconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto isSet = [this] { return set_; };
        if (milliseconds == INFINITE) {
            changed_.wait(lock, isSet);
        } else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
            return false;
        }
        if (!manualReset_) set_ = false;
        return true;
    }

private:
    const bool manualReset_;
    bool set_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

Event* FindEvent(HANDLE handle) {
    Event* event = KernelObjects().FindAs<Event>(handle);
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
    Event* event = FindEvent(handle);
    if (!event) return FALSE;
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    Event* event = FindEvent(handle);
    if (!event) return FALSE;
    event->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    Event* event = FindEvent(handle);
    if (!event) return WAIT_FAILED;
    return event->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

}  // namespace win32
