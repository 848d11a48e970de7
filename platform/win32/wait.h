#pragma once

// Waiting for events, threads and the calling thread's message queue.

#include "platform/win32/event.h"

namespace win32 {

inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Wake masks: every kind of message wakes the wait here.
inline constexpr DWORD QS_ALLEVENTS = 0x04BF;
inline constexpr DWORD QS_ALLINPUT = 0x04FF;

// WAIT_OBJECT_0 + i for the first handle that is (or becomes) signalled
// (an auto-reset event is cleared by the wait), WAIT_TIMEOUT, or
// WAIT_FAILED for a bad handle, a count over MAXIMUM_WAIT_OBJECTS or
// waitAll (not offered).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// As above, and WAIT_OBJECT_0 + count when the calling thread's queue holds
// a message. On the thread of the SDL windows, SDL's events are pumped into
// the queue while waiting.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);

}  // namespace win32
