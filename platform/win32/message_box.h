#pragma once

// Message boxes over SDL's simple message box; a sink under test.

#include "platform/win32/window.h"

namespace win32 {

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr int IDOK = 1;

// Shows the box and waits until it is closed; answers IDOK, or 0 when no box
// could be shown. It needs neither the program's window nor SDL's video.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Test seam: boxes go to sink instead of the screen, which answers for them;
// null restores the screen.
using MessageBoxSink = int (*)(const char* text, const char* caption, UINT type);
void SetMessageBoxSink(MessageBoxSink sink);

}  // namespace win32
