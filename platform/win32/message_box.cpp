#include "platform/win32/message_box.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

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

// On X, SDL draws the box from a copy of this process. When the display goes
// away under it, Xlib's default handler would exit() that copy, running this
// process's exit handlers there as well (a test's program folder was removed
// that way); the copy ends at once instead, and the program goes on to its
// own end.
int EndTheBoxCopy(Display*) { _exit(1); }

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    const char* shownText = text ? text : "";
    const char* shownCaption = caption ? caption : "Error";
    if (gSink) return gSink(shownText, shownCaption, type);
    const XIOErrorHandler previous = XSetIOErrorHandler(EndTheBoxCopy);
    // Shown without an owner: the program's windows are not SDL's parents here.
    const bool shown =
        SDL_ShowSimpleMessageBox(SdlFlagsOf(type), shownCaption, shownText, nullptr) == 0;
    XSetIOErrorHandler(previous);
    return shown ? IDOK : 0;
}

void SetMessageBoxSink(MessageBoxSink sink) { gSink = sink; }

}  // namespace win32
