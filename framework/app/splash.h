#pragma once

// The splash shown while the program boots: the project's own picture,
// drawn in code.

#include "platform/win32/messages.h"

#include <cstdint>
#include <vector>

inline constexpr int kSplashWidth = 480;
inline constexpr int kSplashHeight = 270;

// kSplashWidth x kSplashHeight pixels, 0xAARRGGBB, rows top first.
std::vector<uint32_t> DrawSplashPicture();

win32::LRESULT SplashWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                win32::LPARAM lParam);
