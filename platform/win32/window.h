#pragma once

// The window calls of window fitting (client and window rectangles, the
// minimised state, showing and hiding, the frame style and the client size)
// over an abstract window: an SDL window in the program, a fake one in tests.

#include "platform/win32/types.h"

namespace win32 {

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

class Window {
public:
    virtual ~Window() = default;

    virtual void GetClientSize(int32_t& width, int32_t& height) const = 0;
    // The whole window with its frame, in screen coordinates.
    virtual RECT GetFrameRect() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // Shows the window at its normal size, out of the minimised or maximised state.
    virtual void Restore() = 0;
    // Framed: title bar and sizing border, the style of windowed modes;
    // unframed: a bare window, for full-screen modes.
    virtual bool IsFramed() const = 0;
    virtual void SetFramed(bool framed) = 0;
    // Leaves the maximised state and gives the client area this size (at least
    // 1 x 1); false when refused.
    virtual bool SetClientSize(int32_t width, int32_t height) = 0;
    // The client area's top-left corner in screen coordinates.
    virtual void GetClientOrigin(int32_t& x, int32_t& y) const = 0;
    virtual void MoveClientTo(int32_t x, int32_t y) = 0;
    // Whether keyboard and mouse input goes to this window.
    virtual bool HasInputFocus() const = 0;
    // While captured the window keeps the mouse's events when the pointer
    // leaves it (a drag). False when refused.
    virtual bool SetMouseCaptured(bool captured) = 0;
    virtual bool IsMouseCaptured() const = 0;
};

// Opaque to its users: they only pass it to the calls below.
using HWND = Window*;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL IsIconic(HWND window);
BOOL IsWindowVisible(HWND window);
// SW_HIDE, SW_SHOW, SW_SHOWNORMAL or SW_RESTORE; answers whether the window
// was visible before.
BOOL ShowWindow(HWND window, int command);

// The window style reduced to what window fitting does with it: the
// overlapped-window style of windowed modes (WS_OVERLAPPEDWINDOW) or none.
BOOL SetWindowFramed(HWND window, BOOL framed);
BOOL IsWindowFramed(HWND window);

// Sizes the window so that its client area is width x height, leaving the
// maximised state first: what clearing WS_MAXIMIZE, AdjustWindowRectEx and
// SetWindowPos(SWP_NOZORDER | SWP_NOMOVE) do together.
BOOL SetWindowClientSize(HWND window, LONG width, LONG height);
// Moves the window so that its client area starts at (x, y) on the screen.
BOOL SetWindowClientOrigin(HWND window, LONG x, LONG y);
// The client area's top-left corner on the screen; FALSE for no window.
BOOL GetWindowClientOrigin(HWND window, LONG* x, LONG* y);
// Whether the window has the keyboard and mouse (is the foreground window).
BOOL HasWindowFocus(HWND window);
// SetCapture and ReleaseCapture for one window; FALSE for no window or when
// refused.
BOOL SetWindowMouseCapture(HWND window, BOOL captured);
BOOL HasWindowMouseCapture(HWND window);

}  // namespace win32
