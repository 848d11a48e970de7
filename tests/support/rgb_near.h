#pragma once
// Pixels read back as 0xRRGGBB, compared channel by channel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace test {

// Each of red, green and blue within the tolerance; the failure prints both
// colours in hex.
inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) {
            char text[40];
            std::snprintf(text, sizeof text, "0x%06X vs 0x%06X", unsigned(actual),
                          unsigned(expected));
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace test
