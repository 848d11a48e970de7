#pragma once

// The message handling the sound, music and movie threads share, and the
// start of the sound and music workers.

#include "platform/win32/types.h"

// Takes every message off the calling thread's queue; false once WM_QUIT
// was among them.
bool ThreadMessages_Drain();

// Posts WM_QUIT to the thread, waits for it to end and closes its handle;
// the handle becomes null. Nothing for a null handle.
void ThreadMessages_EndThread(win32::HANDLE* thread, win32::DWORD threadId);

// Starts a worker thread running body(argument); false when it cannot start.
// While workers run by the caller, none starts (the handle stays null): the
// owner's pass runs only when its caller asks.
bool ThreadMessages_StartWorker(win32::DWORD (*body)(void*), void* argument, win32::HANDLE* thread,
                                win32::DWORD* threadId);
// Test seam: whether the workers started from now on run by the caller, so
// what a test hears follows from what it mixed, however loaded the machine.
void ThreadMessages_SetWorkersByCaller(bool byCaller);
