/*
 * Shared start, message loop and end for worker threads: WM_QUIT in a thread's queue is the signal
 * to finish.
 */
#include "framework/app/thread_messages.h"

#include "platform/win32/event.h"
#include "platform/win32/handle.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"

#include <atomic>

namespace {

std::atomic<bool> gWorkersByCaller{false};

}  // namespace

bool ThreadMessages_Drain() {
    win32::MSG message;
    // Returning at WM_QUIT leaves later messages in the queue.
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE))
        if (message.message == win32::WM_QUIT) return false;
    return true;
}

void ThreadMessages_EndThread(win32::HANDLE* thread, win32::DWORD threadId) {
    if (!*thread) return;
    win32::PostThreadMessageA(threadId, win32::WM_QUIT, 0, 0);
    // Waits without limit, so the thread must keep draining its queue and return on WM_QUIT.
    win32::WaitForSingleObject(*thread, win32::INFINITE);
    win32::CloseHandle(*thread);
    *thread = nullptr;
}

bool ThreadMessages_StartWorker(win32::DWORD (*body)(void*), void* argument, win32::HANDLE* thread,
                                win32::DWORD* threadId) {
    // Success without a thread; ThreadMessages_EndThread then does nothing for the null handle.
    if (gWorkersByCaller) return true;
    *thread = win32::CreateThread(nullptr, 0, body, argument, 0, threadId);
    return *thread != nullptr;
}

void ThreadMessages_SetWorkersByCaller(bool byCaller) { gWorkersByCaller = byCaller; }
