#pragma once

// The message handling the sound, music and movie threads share.

#include "platform/win32/types.h"

// Takes every message off the calling thread's queue; false once WM_QUIT
// was among them.
bool ThreadMessages_Drain();

// Posts WM_QUIT to the thread, waits for it to end and closes its handle;
// the handle becomes null. Nothing for a null handle.
void ThreadMessages_EndThread(win32::HANDLE* thread, win32::DWORD threadId);
