#pragma once

// A message box in a window of its own on the X display, drawn with the
// server's "fixed" font, which every X server has: it needs neither SDL's
// video nor the fonts a desktop may lack, so it opens after the program's
// window and video are gone.

namespace win32 {

enum class X11BoxResult {
    Unavailable,  // no X display, or the font is missing: nothing was shown
    Closed,       // the player closed it: OK, Return, Escape, space, the frame's close
    Abandoned,    // the turn callback gave up on it
};

// Called once a turn of the box's loop, which then waits for no event;
// answering false closes the box.
using X11BoxTurn = bool (*)();

// Shows the box and waits until it is closed; turn null waits on events.
X11BoxResult ShowX11MessageBox(const char* text, const char* caption, X11BoxTurn turn);

}  // namespace win32
