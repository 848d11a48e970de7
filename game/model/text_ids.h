#pragma once

// Language-table lines that more than one part of the game prints: the
// number formats and a few messages two layers share.

#include "framework/app/text_key.h"

namespace TextId {

// An amount, given as the value x 0.01.
inline constexpr TextKey kAmount{9731};
// A whole number.
inline constexpr TextKey kInteger{9732};
// Money, given in currency units as a real.
inline constexpr TextKey kMoney{9743};
// The wholesalers deliver nothing while the Don has halted supplies.
inline constexpr TextKey kSupplyHalted{513};
// The question before leaving the game for the title.
inline constexpr TextKey kLeaveGameQuestion{7683};
// The normal campaign's objectives, as the set-up lists them: the average
// reputation, the sales, the open shops, holding the goals.
inline constexpr TextKey kNormalReputationObjective{523};
inline constexpr TextKey kNormalSalesObjective{524};
inline constexpr TextKey kNormalShopsObjective{525};
inline constexpr TextKey kNormalHoldObjective{526};
// The rival chain's name in scenarios 2 and 3.
inline constexpr TextKey kFirstChainName{1552};

}  // namespace TextId
