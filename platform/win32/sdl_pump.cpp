/*
 * Empties SDL's event queue and turns its window events into posted window messages, finding the
 * target by SDL's window id. SdlPump_Translate hands each event to Translate, which sorts by type:
 * window events go to TranslateWindowEvent, while key, text and mouse events pass unchanged to the
 * window records. A window event whose id has no record is dropped. The one state kept between
 * events is the window last corrected to 4:3.
 */
#include "platform/win32/sdl_pump.h"

#include "platform/win32/messages.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_records.h"

#include <SDL.h>

namespace win32 {

namespace {

// The 4:3 rule of dragged windows: SDL reports no drag, so a size the user
// gave is corrected once afterwards; the size the correction sets is not
// corrected again.
HWND gCorrected = nullptr;

// Acts only on windows with a sizing border. A drag to 1000 x 700 wants height 750, so the window
// is marked and set to 1000 x 750; the next resize event for a marked window only clears the mark.
void KeepFourToThree(HWND window, int width, int height) {
    if (!(WindowRecords_Style(window) & WS_THICKFRAME)) return;
    if (gCorrected == window) {
        gCorrected = nullptr;
        return;
    }
    // Multiplied first, since width / 800 would lose the remainder: 1000 gives 750 this way, but
    // 600 the other.
    const int wanted = width * 600 / 800;
    if (height == wanted) return;
    gCorrected = window;
    window->SetClientSize(width, wanted);
}

// Width goes in the low 16 bits and height in the high 16: 800 x 600 packs to 0x02580320.
LPARAM ClientSize(HWND window) {
    int32_t width = 0;
    int32_t height = 0;
    window->GetClientSize(width, height);
    return MAKELPARAM(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = WindowRecords_FindSdl(event.windowID);
    if (!window) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PostMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            PostMessageA(window, WM_SIZE, SIZE_MAXIMIZED, ClientSize(window));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            PostMessageA(window, WM_SIZE, SIZE_RESTORED, ClientSize(window));
            break;
        case SDL_WINDOWEVENT_RESIZED:
            KeepFourToThree(window, event.data1, event.data2);
            break;
        // SDL reports this for user and program size changes alike, so WM_SIZE is posted here and
        // not for SDL_WINDOWEVENT_RESIZED, which would announce a drag twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostMessageA(window, WM_SIZE, SIZE_RESTORED, ClientSize(window));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            PostMessageA(window, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window);
            break;
        case SDL_QUIT:
            // A quit request (the session ends, SIGTERM) closes the main window.
            if (HWND main = WindowRecords_FirstCaptioned()) PostMessageA(main, WM_CLOSE, 0, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            WindowRecords_SendInput(event);
            break;
        default:
            break;
    }
}

}  // namespace

void SdlPump_Translate(bool wait) {
    SDL_Event event;
    if (wait) {
        // Bounded, so that messages other threads post are seen too.
        if (SDL_WaitEventTimeout(&event, 100)) Translate(event);
    }
    while (SDL_PollEvent(&event)) Translate(event);
}

}  // namespace win32
