#pragma once

// Window classes, windows with their procedures, and one message queue per
// thread. The program's windows are SDL windows and the pump turns SDL's
// events into messages; tests install a window factory that makes fake
// windows and post the messages themselves.

#include "platform/win32/module.h"
#include "platform/win32/window.h"

#include <memory>

union SDL_Event;

namespace win32 {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using ATOM = uint16_t;
using HDC = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_DEVMODECHANGE = 0x001B;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_POWER = 0x0048;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM SIZE_MAXSHOW = 3;
inline constexpr WPARAM SIZE_MAXHIDE = 4;

inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;

inline constexpr WPARAM WMSZ_LEFT = 1;
inline constexpr WPARAM WMSZ_RIGHT = 2;
inline constexpr WPARAM WMSZ_TOP = 3;
inline constexpr WPARAM WMSZ_TOPLEFT = 4;
inline constexpr WPARAM WMSZ_TOPRIGHT = 5;
inline constexpr WPARAM WMSZ_BOTTOM = 6;
inline constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
inline constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_USERDATA = -21;

inline constexpr UINT CS_VREDRAW = 0x1;
inline constexpr UINT CS_HREDRAW = 0x2;

inline constexpr DWORD WS_EX_TOPMOST = 0x8;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x80;
inline constexpr DWORD WS_EX_STATICEDGE = 0x20000;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

inline constexpr uint16_t LOWORD(uintptr_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
inline constexpr uint16_t HIWORD(uintptr_t value) {
    return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}
inline constexpr LPARAM MAKELPARAM(uint32_t low, uint32_t high) {
    return static_cast<LPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

struct POINT {
    LONG x;
    LONG y;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// What an icon handle points at here: the program's own picture.
struct IconPicture {
    int32_t width;
    int32_t height;
    const uint32_t* pixels;  // 0xAARRGGBB, rows top first
};

// The fields a class registration uses: hIcon, when set, points at an
// IconPicture that outlives the class; cursor and brush are not used.
struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

// 0 when the class name is missing or taken.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// Creates a window of a registered class, hidden unless the style has
// WS_VISIBLE, with the class's icon; width and height include the frame the style adds. Framed
// windows are SDL windows drawn with OpenGL; popups are borderless and stay
// on top. Sends WM_GETMINMAXINFO once and keeps the window from shrinking
// below its minimum tracking size. Null when the class is unknown or the
// window cannot be made.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* parameter);
// Sends WM_DESTROY, then hides the window; it is freed when the next window
// is made.
BOOL DestroyWindow(HWND window);
// Whether the handle is a live window of this layer.
BOOL IsWindow(HWND window);

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
int GetWindowTextA(HWND window, char* buffer, int size);

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the SDL events first. The window and range filters are not offered:
// every message of the thread's queue matches.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Returns when the queue holds a message, waiting for SDL's next event when
// SDL windows exist; at once otherwise.
BOOL WaitMessage();
void PostQuitMessage(int exitCode);
// Into the queue of a thread (by its id from CreateThread or
// GetCurrentThreadId); fails with ERROR_INVALID_THREAD_ID for a thread that
// has ended or is unknown.
BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Raises the window and gives it the keyboard focus (SetActiveWindow and
// SetFocus are the same here).
BOOL SetForegroundWindow(HWND window);
BOOL ValidateRgn(HWND window, void* region);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Test seam: CreateWindowExA makes its windows with factory (given the
// title, style and client size); null restores SDL windows.
using WindowFactory = std::unique_ptr<Window> (*)(const char* title, DWORD style, int32_t width,
                                                  int32_t height);
void SetWindowFactory(WindowFactory factory);

// Keyboard, mouse and text events of SDL go to sink (dropped while null).
using InputEventSink = void (*)(const SDL_Event& event);
void SetInputEventSink(InputEventSink sink);

// Test seam: the program's message step runs callback once a frame before it
// reads the queue, so a test can play the user between frames; null (the
// default) runs nothing.
using FramePumpCallback = void (*)();
void SetFramePumpCallback(FramePumpCallback callback);
void RunFramePumpCallback();

}  // namespace win32
