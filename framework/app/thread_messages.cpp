#include "framework/app/thread_messages.h"

#include "platform/win32/event.h"
#include "platform/win32/handle.h"
#include "platform/win32/messages.h"

bool ThreadMessages_Drain() {
    win32::MSG message;
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE))
        if (message.message == win32::WM_QUIT) return false;
    return true;
}

void ThreadMessages_EndThread(win32::HANDLE* thread, win32::DWORD threadId) {
    if (!*thread) return;
    win32::PostThreadMessageA(threadId, win32::WM_QUIT, 0, 0);
    win32::WaitForSingleObject(*thread, win32::INFINITE);
    win32::CloseHandle(*thread);
    *thread = nullptr;
}
