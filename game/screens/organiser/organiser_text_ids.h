#pragma once

// Language-table lines that more than one organiser page prints.

namespace OrganiserText {

// A general staff member's salary is not the player's to change.
inline constexpr int kGeneralStaffSalary = 3586;

// A clothing item's bonuses, each with its value.
inline constexpr int kCharisma = 12033;
inline constexpr int kDelivery = 12034;
inline constexpr int kConfrontation = 12035;
inline constexpr int kExposure = 12036;
inline constexpr int kStamina = 12037;

}  // namespace OrganiserText
