#pragma once
// Colours shared by materials, lights, prelit vertices and the driver.

#include <cstdint>

// Red, green, blue, alpha bytes.
struct RwColour32 {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// Red, green, blue, alpha as floats, nominally 0 to 1.
struct RwColourF {
    float red;
    float green;
    float blue;
    float alpha;
};
