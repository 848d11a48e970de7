#pragma once

// Threads: started with a function and a parameter, each with its own
// message queue (PostThreadMessageA, messages.h) from the start. A thread's
// handle is set, for the waits of wait.h, once its function has returned;
// closing the handle does not stop the thread.

#include "platform/win32/handle.h"

#include <cstddef>

namespace win32 {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

inline constexpr DWORD STILL_ACTIVE = 259;

// Null when the thread cannot be started. flags must be 0 (no suspended
// start); threadId, when given, receives the id PostThreadMessageA takes.
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId);
// The calling thread's id (threads not made by CreateThread get one too).
DWORD GetCurrentThreadId();
// Best effort: accepted for a live thread handle, the scheduler is left alone.
BOOL SetThreadPriority(HANDLE thread, int priority);
// STILL_ACTIVE while the thread runs, then its function's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

}  // namespace win32
