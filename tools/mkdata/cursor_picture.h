#pragma once

// The mouse cursor: a white arrow with a black outline on a clear ground.

#include <cstdint>
#include <vector>

inline constexpr int kCursorSize = 32;

// kCursorSize x kCursorSize pixels as R, G, B, A bytes, rows top first.
std::vector<uint8_t> DrawCursorArrow();
