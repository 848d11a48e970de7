#pragma once
// The random shop events: one timer and one done list for all shops, an
// event chosen among those not yet used in the cycle once the timer runs
// out, most of them a mini-game through the host.

#include <cstdint>

namespace ShopEventId {
inline constexpr int32_t kUfo = 0;
inline constexpr int32_t kRobbery = 1;
inline constexpr int32_t kFoodFrenzy = 2;
inline constexpr int32_t kPdaVirus = 3;
inline constexpr int32_t kRatSiege = 4;
inline constexpr int32_t kCount = 5;
}  // namespace ShopEventId

// (1 + r / 65535) x factor x 60 seconds, r the generator's low 16 bits.
float ShopEvents_TimerValue(float periodFactor);
