#pragma once

// The splash shown while the program boots.

#include "platform/win32/messages.h"

win32::LRESULT SplashWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                win32::LPARAM lParam);
