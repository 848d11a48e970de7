#pragma once
// Colour bytes, alphas and signal phases of the city's ambient life are
// made by adding 32768 in single precision and keeping the integer part:
// the value is rounded to 1/256 first (the sum's precision), then
// truncated. So 190.99985 gives 191, not 190. Meant for values in
// (-32768, 32768).

inline int TruncateRounded(float value) {
    const float sum = value + 32768.0f;
    return static_cast<int>(sum) - 32768;
}
