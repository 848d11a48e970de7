#pragma once
// The game measures in inches; world units are centimetres. Inches(n) is the
// float nearest n x 2.54, the same float as the literal written in
// centimetres (Inches(15) is 38.1f).

// One inch in centimetres.
inline constexpr double kCentimetresPerInch = 2.54;

inline constexpr float Inches(double n) { return static_cast<float>(n * kCentimetresPerInch); }
