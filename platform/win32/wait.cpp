/*
 * Carries out the three wait calls with one loop, using a single lock and condition variable for
 * all waits. WaitFor first turns the handles into objects, then in each round looks for a
 * signalled object, a message if asked for, and the deadline, before it sleeps. Signals must
 * change under Wait_Lock() and be followed by Wait_WakeAll(), or a sleeping wait would not notice.
 */
#include "platform/win32/wait.h"

#include "platform/win32/error.h"
#include "platform/win32/sdl_pump.h"
#include "platform/win32/thread_queues.h"
#include "platform/win32/waitable.h"

#include <array>
#include <chrono>
#include <memory>

namespace win32 {

namespace {

using Clock = std::chrono::steady_clock;

// The SDL thread looks at its events this often while it waits.
constexpr auto kPumpSlice = std::chrono::milliseconds(10);

// Kept past the end of the process: a detached thread may still be ending.
std::mutex& gWaitLock = *new std::mutex();
std::condition_variable& gWaitChanged = *new std::condition_variable();

DWORD WaitFor(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, bool messages) {
    if (waitAll || count > MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Held for the whole wait: closing a handle meanwhile frees nothing under us.
    std::array<std::shared_ptr<Waitable>, MAXIMUM_WAIT_OBJECTS> objects;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = std::dynamic_pointer_cast<Waitable>(KernelObjects().Share(handles[i]));
        if (!objects[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    const bool pump = messages && ThreadQueue_CallerOwnsSdlWindows();
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Declared after objects, so it is released before they are on return. A Thread dropped here
    // for the last time takes this same lock in its destructor and would otherwise block forever.
    std::unique_lock<std::mutex> lock(gWaitLock);
    for (;;) {
        if (pump) {
            // Pumping posts messages, which takes the wait lock.
            lock.unlock();
            SdlPump_Translate(false);
            lock.lock();
        }
        // The lowest signalled index wins, and later objects are not asked, so an auto-reset
        // object among them keeps its signal.
        for (DWORD i = 0; i < count; ++i)
            if (objects[i]->TakeSignal()) return WAIT_OBJECT_0 + i;
        if (messages && ThreadQueue_CallerHasMessage()) return WAIT_OBJECT_0 + count;
        const Clock::time_point now = Clock::now();
        // Tested after the signals, so a timeout of 0 still looks at each object once before
        // giving up.
        if (!forever && now >= deadline) return WAIT_TIMEOUT;
        Clock::time_point until = forever ? Clock::time_point::max() : deadline;
        // New SDL events do not notify the condition variable, so the sleep is cut into slices: a
        // 25 ms wait looks again after about 10, 20 and 25 ms.
        if (pump) until = std::min(until, now + kPumpSlice);
        // An endless wait uses the plain form, since converting the largest time point to another
        // clock can overflow.
        if (until == Clock::time_point::max()) {
            gWaitChanged.wait(lock);
        } else {
            gWaitChanged.wait_until(lock, until);
        }
    }
}

}  // namespace

std::mutex& Wait_Lock() { return gWaitLock; }

void Wait_WakeAll() { gWaitChanged.notify_all(); }

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitFor(1, &object, FALSE, milliseconds, false);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    return WaitFor(count, handles, waitAll, milliseconds, false);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD) {
    return WaitFor(count, handles, waitAll, milliseconds, true);
}

}  // namespace win32
