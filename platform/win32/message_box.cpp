#include "platform/win32/message_box.h"

#include <SDL.h>

namespace win32 {

namespace {

MessageBoxSink gSink = nullptr;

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
    if (gSink) return gSink(text ? text : "", caption ? caption : "Error", type);
    // Shown without an owner: the program's windows are not SDL's parents here.
    return SDL_ShowSimpleMessageBox(SdlFlagsOf(type), caption ? caption : "Error", text ? text : "",
                                    nullptr) == 0
               ? IDOK
               : 0;
}

void SetMessageBoxSink(MessageBoxSink sink) { gSink = sink; }

}  // namespace win32
