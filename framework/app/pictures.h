#pragma once

// The program's own pictures, drawn in code: the splash and the window icon.
// Pixels are 0xAARRGGBB, rows top first.

#include <cstdint>
#include <vector>

inline constexpr int kSplashWidth = 480;
inline constexpr int kSplashHeight = 270;
inline constexpr int kIconSize = 32;

std::vector<uint32_t> DrawSplashPicture();
std::vector<uint32_t> DrawIconPicture();
