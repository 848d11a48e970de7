#pragma once
// What the contacts book's files share: its node numbers by contact (Tony,
// Jimmy, Lillie), the chooser's marks and two small helpers.

#include "game/model/company.h"

#include <cstdint>
#include <optional>

inline constexpr int32_t kOfferNodes[3] = {3, 4, 5};
inline constexpr int32_t kNoMoneyNodes[3] = {24, 25, 26};
inline constexpr int32_t kBusyNodes[3] = {27, 28, 29};
// Nodes 15..23: a job node's hire done.
inline constexpr int32_t kHiredOffset = 9;
inline constexpr int32_t kLastCloseNode = 29;
// The give-away chooser's marks, from its corner: one per number 0, 1, 2.
inline constexpr float kChooserMarkX = 113.0f;
inline constexpr float ChooserMarkY(int32_t choice) { return 38.0f + 22.0f * float(choice); }

// The time menu (screen 12) shown or hidden, when there is one.
void BlackBook_SetTimeMenuVisible(bool on);
// The company's job of a contact (0 Tony, 1 Jimmy, 2 Lillie); none without
// a company or for another number.
std::optional<MercenaryJob> BlackBook_Job(int contact);
// The contact's job bought at the price; nothing without a company or for
// another number.
void BlackBook_BuyJob(int contact, MercenaryJob job, int32_t price);
