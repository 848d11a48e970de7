#pragma once

// The message queues of the threads, as the waits and the threads see them.

#include "platform/win32/types.h"

namespace win32 {

// Makes the thread's queue (before the thread runs, so posts are kept).
void ThreadQueue_Open(DWORD thread);
// Drops the queue of a thread that has ended.
void ThreadQueue_Close(DWORD thread);
bool ThreadQueue_CallerHasMessage();
// Whether the calling thread made SDL windows (its waits pump SDL's events).
bool ThreadQueue_CallerOwnsSdlWindows();

}  // namespace win32
