/*
 * Checks the arguments of the window calls and forwards them to the window's virtual methods,
 * keeping no state of its own. Calls that change a window or fill in a result answer a null window
 * with FALSE and set the last error. The yes-or-no questions simply answer FALSE for null and
 * leave the last error alone.
 */
#include "platform/win32/window.h"

#include "platform/win32/error.h"

namespace win32 {

namespace {

BOOL FailWindowCall(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    if (!rect) return FailWindowCall(ERROR_INVALID_PARAMETER);
    // Client coordinates begin at 0, 0, so right and bottom equal the size: 800 x 600 gives 0, 0,
    // 800, 600.
    int32_t width = 0;
    int32_t height = 0;
    window->GetClientSize(width, height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    if (!rect) return FailWindowCall(ERROR_INVALID_PARAMETER);
    *rect = window->GetFrameRect();
    return TRUE;
}

BOOL IsIconic(HWND window) { return window && window->IsMinimized() ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) { return window && window->IsVisible() ? TRUE : FALSE; }

// The result is whether the window was visible before, not whether the command worked, so it is
// read ahead of the switch. FALSE is therefore also the normal answer when showing a hidden
// window.
BOOL ShowWindow(HWND window, int command) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    const BOOL wasVisible = window->IsVisible() ? TRUE : FALSE;
    switch (command) {
        case SW_HIDE:
            window->SetVisible(false);
            break;
        case SW_SHOW:
            window->SetVisible(true);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            window->Restore();
            break;
        // An unknown command leaves the window as it is; only the last error tells, as the earlier
        // visibility is still returned.
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            break;
    }
    return wasVisible;
}

BOOL SetWindowFramed(HWND window, BOOL framed) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    // Any nonzero BOOL counts as true, not just TRUE.
    window->SetFramed(framed != FALSE);
    return TRUE;
}

BOOL IsWindowFramed(HWND window) { return window && window->IsFramed() ? TRUE : FALSE; }

BOOL SetWindowClientSize(HWND window, LONG width, LONG height) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    // Caught here so that the last error tells a bad size from a size the window itself refused.
    if (width < 1 || height < 1) return FailWindowCall(ERROR_INVALID_PARAMETER);
    return window->SetClientSize(width, height) ? TRUE : FailWindowCall(ERROR_GEN_FAILURE);
}

BOOL SetWindowClientOrigin(HWND window, LONG x, LONG y) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    window->MoveClientTo(x, y);
    return TRUE;
}

BOOL GetWindowClientOrigin(HWND window, LONG* x, LONG* y) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    // Both pointers are needed, even by a caller who wants one coordinate, because the method
    // below fills both through references.
    if (!x || !y) return FailWindowCall(ERROR_INVALID_PARAMETER);
    window->GetClientOrigin(*x, *y);
    return TRUE;
}

BOOL HasWindowFocus(HWND window) { return window && window->HasInputFocus() ? TRUE : FALSE; }

BOOL SetWindowMouseCapture(HWND window, BOOL captured) {
    if (!window) return FailWindowCall(ERROR_INVALID_WINDOW_HANDLE);
    // A refused capture gives FALSE without setting the last error here, unlike a null window.
    return window->SetMouseCaptured(captured != FALSE) ? TRUE : FALSE;
}

BOOL HasWindowMouseCapture(HWND window) {
    return window && window->IsMouseCaptured() ? TRUE : FALSE;
}

}  // namespace win32
