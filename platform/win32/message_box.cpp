#include "platform/win32/message_box.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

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

// SDL's box breaks lines only where the text does and is as wide as its
// longest line: a stop's one-line text made a box wider than a 1024-pixel
// screen. Lines break at their last space before this many characters.
constexpr size_t kBoxColumns = 72;

// UTF-8's continuation bytes start no character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

size_t CharactersFrom(const std::string& text, size_t start) {
    size_t count = 0;
    for (size_t i = start; i < text.size(); ++i) count += StartsCharacter(text[i]);
    return count;
}

// A word longer than a line (a path) keeps a line of its own.
std::string BrokenIntoLines(const char* text) {
    std::string broken;
    size_t column = 0;
    size_t lastSpace = std::string::npos;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            column = 0;
            lastSpace = std::string::npos;
        } else {
            if (*c == ' ') lastSpace = broken.size();
            column += StartsCharacter(*c);
        }
        broken += *c;
        if (column > kBoxColumns && lastSpace != std::string::npos) {
            broken[lastSpace] = '\n';
            column = CharactersFrom(broken, lastSpace + 1);
            lastSpace = std::string::npos;
        }
    }
    return broken;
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
    const std::string lines = BrokenIntoLines(shownText);
    const XIOErrorHandler previous = XSetIOErrorHandler(EndTheBoxCopy);
    // Shown without an owner: the program's windows are not SDL's parents here.
    const bool shown =
        SDL_ShowSimpleMessageBox(SdlFlagsOf(type), shownCaption, lines.c_str(), nullptr) == 0;
    XSetIOErrorHandler(previous);
    return shown ? IDOK : 0;
}

void SetMessageBoxSink(MessageBoxSink sink) { gSink = sink; }

}  // namespace win32
