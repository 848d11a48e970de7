/*
 * Runs functions on their own threads behind kernel handles and gives each thread an id that also
 * names its message queue. CreateThread registers the handle, opens the queue and starts
 * RunThread, which calls the function, closes the queue, then records the result and wakes the
 * waits. That result is guarded by the lock all waits share, so a wait cannot miss the end of a
 * thread. Threads started elsewhere get their id and queue on their first GetCurrentThreadId.
 */
#include "platform/win32/thread.h"

#include "platform/win32/error.h"
#include "platform/win32/thread_queues.h"
#include "platform/win32/waitable.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace win32 {

namespace {

// Starts at 1 because 0 in tThreadId means that the thread has no id yet.
std::atomic<DWORD> gNextThreadId{1};
thread_local DWORD tThreadId = 0;

// What the running thread and its handle share: the thread may outlive the
// handle and the handle the thread.
struct ThreadEnd {
    // Both fields are read and written under Wait_Lock().
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
};

class Thread : public Waitable {
public:
    explicit Thread(std::shared_ptr<ThreadEnd> end) : end_(std::move(end)) {}

    ~Thread() override {
        // A std::thread destroyed while joinable ends the process, so it must be detached or
        // joined first. Ended takes the wait lock, so the last reference to a Thread must not be
        // dropped while holding it.
        if (!thread_.joinable()) return;
        // A thread closing its own handle, or one still running, goes on alone.
        if (thread_.get_id() == std::this_thread::get_id() || !Ended()) {
            thread_.detach();
        } else {
            // The function has returned by now, so this waits only for the last steps of
            // RunThread.
            thread_.join();
        }
    }

    void Start(std::thread thread) { thread_ = std::move(thread); }

    // Takes no lock, as the caller holds it already. The flag is never reset, so an ended thread
    // satisfies every later wait too.
    bool TakeSignal() override { return end_->ended; }

    bool Ended() {
        std::lock_guard<std::mutex> lock(Wait_Lock());
        return end_->ended;
    }

    DWORD ExitCode() {
        std::lock_guard<std::mutex> lock(Wait_Lock());
        return end_->exitCode;
    }

private:
    std::shared_ptr<ThreadEnd> end_;
    std::thread thread_;
};

void RunThread(DWORD id, LPTHREAD_START_ROUTINE start, void* parameter,
               const std::shared_ptr<ThreadEnd>& end) {
    tThreadId = id;
    const DWORD exitCode = start(parameter);
    // Closed before the end is signalled, so whoever sees the thread as ended finds its queue
    // already closed.
    ThreadQueue_Close(id);
    std::lock_guard<std::mutex> lock(Wait_Lock());
    end->ended = true;
    end->exitCode = exitCode;
    Wait_WakeAll();
}

std::shared_ptr<Thread> FindThread(HANDLE handle) {
    auto thread = std::dynamic_pointer_cast<Thread>(KernelObjects().Share(handle));
    if (!thread) SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, size_t, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId) {
    if (!start || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto end = std::make_shared<ThreadEnd>();
    const HANDLE handle = KernelObjects().Add(std::make_unique<Thread>(end));
    // Held while starting: the new thread may close its handle at once.
    const std::shared_ptr<Thread> thread = FindThread(handle);
    if (!thread) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const DWORD id = gNextThreadId.fetch_add(1);
    ThreadQueue_Open(id);
    try {
        thread->Start(std::thread(RunThread, id, start, parameter, end));
    } catch (const std::system_error&) {
        // The thread never ran, so its queue and handle are taken back here; nothing else would do
        // it.
        ThreadQueue_Close(id);
        KernelObjects().Remove(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = id;
    return handle;
}

DWORD GetCurrentThreadId() {
    if (tThreadId == 0) {
        tThreadId = gNextThreadId.fetch_add(1);
        ThreadQueue_Open(tThreadId);
    }
    return tThreadId;
}

BOOL SetThreadPriority(HANDLE handle, int) { return FindThread(handle) ? TRUE : FALSE; }

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    const std::shared_ptr<Thread> thread = FindThread(handle);
    if (!thread || !exitCode) return FALSE;
    *exitCode = thread->ExitCode();
    return TRUE;
}

}  // namespace win32
