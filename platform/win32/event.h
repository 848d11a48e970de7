#pragma once

// Events: a flag one thread sets and another waits for, with a time-out
// (more waits in wait.h).
// Manual-reset events stay set until reset; auto-reset ones let one wait
// through and clear themselves.

#include "platform/win32/handle.h"

namespace win32 {

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Named events are not offered: a name makes the call fail. Closed with
// CloseHandle.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState,
                    const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when the event is (or becomes) set, or the thread has
// ended, within milliseconds; WAIT_TIMEOUT otherwise, WAIT_FAILED for a
// handle that is neither.
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);

}  // namespace win32
