#pragma once

// What the message layer knows of its windows, for the SDL event pump.

#include "platform/win32/window.h"

#include <cstdint>

union SDL_Event;

namespace win32 {

// The window whose SDL window has this id, or null.
HWND WindowRecords_FindSdl(uint32_t sdlWindowId);
// The first live window with a caption (the main window), or null.
HWND WindowRecords_FirstCaptioned();
bool WindowRecords_AnySdl();
DWORD WindowRecords_Style(HWND window);
// Hands a keyboard, mouse or text event to the input sink.
void WindowRecords_SendInput(const SDL_Event& event);

}  // namespace win32
