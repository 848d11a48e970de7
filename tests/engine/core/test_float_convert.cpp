/*
 * Runs one table of floats through the conversion to three integer types, so each input shows how
 * the result is clamped to that type's range, how fractions drop toward zero and how NaN becomes
 * zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/float_convert.h"

namespace {

TEST(FloatConvert, NotANumberIsZeroAndThePastTheRangeItsEnds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int32_t asInt;
        uint32_t asUnsigned;
        uint8_t asByte;
    };
    // 2147483648.0f is 2^31, one past INT32_MAX, so the signed result clamps while the unsigned
    // one holds it exactly.
    const Case cases[] = {
        {nan, 0, 0, 0},
        {-nan, 0, 0, 0},
        {inf, INT32_MAX, UINT32_MAX, 255},
        {-inf, INT32_MIN, 0, 0},
        {3e9f, INT32_MAX, 3000000000u, 255},
        {-3e9f, INT32_MIN, 0, 0},
        {2147483648.0f, INT32_MAX, 2147483648u, 255},
        {-2147483648.0f, INT32_MIN, 0, 0},
        {255.9f, 255, 255, 255},
        {256.0f, 256, 256, 255},
        {-0.9f, 0, 0, 0},
        {-1.5f, -1, 0, 0},
        {127.9f, 127, 127, 127},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RwFloat_ToInt<int32_t>(c.value), c.asInt) << c.value;
        EXPECT_EQ(RwFloat_ToInt<uint32_t>(c.value), c.asUnsigned) << c.value;
        EXPECT_EQ(RwFloat_ToInt<uint8_t>(c.value), c.asByte) << c.value;
    }
    // Evaluated at compile time, so the conversion must stay constexpr and accept a double.
    static_assert(RwFloat_ToInt<int16_t>(1e6) == INT16_MAX);
}

}  // namespace
