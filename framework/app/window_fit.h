#pragma once

// Keeping the main window on the desktop: the 4:3 rule of its client area
// and its fit into the display's work area.

#include "platform/win32/window.h"

// The client area's 4:3 in the integer arithmetic of a window drag.
inline int FourToThreeHeight(int width) { return width * 600 / 800; }
inline int FourToThreeWidth(int height) { return height * 800 / 600; }

// Where a window's client area goes so that the whole window, frame included,
// lies in the work area: moved in and, when it is too big, made smaller, no
// higher than 4:3 and never larger than asked. `frame` is what the window's
// style adds around an empty client rectangle at (0, 0). A work area without
// room for the frame leaves the client as asked.
win32::RECT FitWindowInWorkArea(const win32::RECT& client, const win32::RECT& frame,
                                const win32::RECT& workArea);
