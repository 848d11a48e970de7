#include "platform/win32/message_box.h"

#include "platform/win32/x11_message_box.h"

#include <SDL.h>

namespace win32 {

namespace {

MessageBoxSink gSink = nullptr;
MessageBoxTurn gTurn = nullptr;

uint32_t SdlFlagsOf(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING:
            return SDL_MESSAGEBOX_WARNING;
        default:
            return SDL_MESSAGEBOX_INFORMATION;
    }
}

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    const char* shownText = text ? text : "";
    const char* shownCaption = caption ? caption : "Error";
    if (gSink) return gSink(shownText, shownCaption, type);
    switch (ShowX11MessageBox(shownText, shownCaption, gTurn)) {
        case X11BoxResult::Closed:
            return IDOK;
        case X11BoxResult::Abandoned:
            return 0;
        case X11BoxResult::Unavailable:
            break;
    }
    // No X display (a Wayland session without X, say). Shown without an owner:
    // the program's windows are not SDL's parents here.
    return SDL_ShowSimpleMessageBox(SdlFlagsOf(type), shownCaption, shownText, nullptr) == 0 ? IDOK
                                                                                             : 0;
}

void SetMessageBoxSink(MessageBoxSink sink) { gSink = sink; }

void SetMessageBoxTurn(MessageBoxTurn turn) { gTurn = turn; }

}  // namespace win32
