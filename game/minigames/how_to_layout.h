#pragma once

// The how-to panel's square picture and the continue button inside it, in
// the picture's pixels. The button draws only its hover look: the picture
// itself carries the word where the button lies.

#include <cstdint>

inline constexpr int32_t kHowToPanelSize = 512;

struct HowToBox {
    int32_t x, y, width, height;
};
inline constexpr HowToBox kHowToContinue{237, 456, 187, 34};
