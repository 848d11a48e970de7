#pragma once

// Screen and window-frame metrics, and the frame a window style adds.

#include "platform/win32/window.h"

namespace win32 {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYMENU = 15;

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The screen from the desktop's display mode; frame sizes from the borders
// of the program's window; 0 when unknown. Fixed values while the fake
// metrics are on.
int GetSystemMetrics(int index);

// Grows a client rectangle by the frame of a captioned window style.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

inline constexpr UINT SPI_GETWORKAREA = 0x0030;

// Only SPI_GETWORKAREA is offered: the primary display's usable area (the
// screen less the task bars and docks) into the RECT that data points to.
// FALSE for any other action or when the area is unknown.
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);

// Test seam: a 1600 x 1200 screen and the frame of FakeWindow (frame 8,
// caption 23, menu 20) instead of the display's; the work area is the whole
// fake screen unless SetFakeWorkArea gives another.
void SetFakeSystemMetrics(bool fake);
// Test seam: the work area answered whatever the display or the fake
// metrics say (copied); null takes it away.
void SetFakeWorkArea(const RECT* area);

// The window whose borders give the frame metrics (the program's main
// window); null forgets it.
void SetMetricsWindow(Window* window);

}  // namespace win32
