#pragma once
// Pixels read back as 0xRRGGBB, compared and blended channel by channel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace test {

// Each of red, green and blue within the tolerance. Plain bool for loops over
// many pixels, where building an assertion result per pixel would dominate.
inline bool RgbWithin(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// RgbWithin for assertions: the failure prints both colours in hex.
inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance) {
    if (RgbWithin(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    char text[40];
    std::snprintf(text, sizeof text, "0x%06X vs 0x%06X", unsigned(actual), unsigned(expected));
    return ::testing::AssertionFailure() << text;
}

// a over b at alpha out of 255, channel by channel, rounded as the blender
// rounds.
inline uint32_t RgbOver(uint32_t a, uint32_t b, int alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int va = int(a >> shift & 0xFF);
        const int vb = int(b >> shift & 0xFF);
        out |= uint32_t((va * alpha + vb * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace test
