#pragma once

// The text state the text functions share, held by the UI context (main
// thread only).

#include <cstdint>
#include <string>
#include <vector>

struct BitmapFont;

struct TextState {
    BitmapFont* font = nullptr;
    int handle = 0;
    uint8_t colour[4] = {255, 255, 255, 255};  // red, green, blue, alpha
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float uiScale = 1.0f;
    int32_t align = 1;   // 0 left, 1 centre, 2 right
    int32_t filter = 1;  // 1 nearest, 2 linear
    float depth = 0.0f;
    float rhw = 1.0f;
    // Formatting buffers kept between calls, so a print allocates only when
    // a text is longer than any before.
    std::u16string formatted;
    std::u16string widened;
    std::vector<float> lineShift;  // per line of the print being drawn
};

TextState& TheTextState();
