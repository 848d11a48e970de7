#pragma once

// Language-table lines that more than one organiser page prints.

#include "framework/app/text_key.h"

namespace OrganiserText {

// A general staff member's salary is not the player's to change.
inline constexpr TextKey kGeneralStaffSalary{3586};

// A clothing item's bonuses, each with its value.
inline constexpr TextKey kCharisma{12033};
inline constexpr TextKey kDelivery{12034};
inline constexpr TextKey kConfrontation{12035};
inline constexpr TextKey kExposure{12036};
inline constexpr TextKey kStamina{12037};

}  // namespace OrganiserText
