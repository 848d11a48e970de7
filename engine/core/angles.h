#pragma once
// Pi, its fractions and the factors between degrees and radians, in float:
// every layer takes them from here, so each is one value in one place.

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kHalfPi = 0.5f * kPi;
inline constexpr float kQuarterPi = 0.25f * kPi;

inline constexpr float kDegreesToRadians = kPi / 180.0f;
// 180 / pi rounded once to float.
inline constexpr float kRadiansToDegrees = 57.29578f;
// The float quotient 180 / kPi, one step below kRadiansToDegrees; the turns
// tuned with it keep it.
inline constexpr float kRadiansToDegreesQuotient = 180.0f / kPi;
