#pragma once

// The title's two typed key sequences (keyboard codes, typed first to last)
// and what each one switches on: its cheat bit and the bleep it plays.

#include <cstdint>

#include "game/model/cheat_flags.h"

struct TitleCheat {
    const uint8_t* codes;
    int32_t length;
    uint8_t flag;
    const char* sound;
};

// M O N E Y U P: positive cash gains count twice, the banner rises.
inline constexpr uint8_t kTitleCashCodes[7] = {0x32, 0x18, 0x31, 0x12, 0x15, 0x16, 0x19};
// S U N S E T: the girl's clothes come off.
inline constexpr uint8_t kTitleBeachCodes[6] = {0x1F, 0x16, 0x31, 0x1F, 0x12, 0x14};

inline constexpr TitleCheat kTitleCheats[2] = {
    {kTitleCashCodes, 7, kCheatDoubleCash, "Bleeps/earn_money_delayLo"},
    {kTitleBeachCodes, 6, kCheatNoClothes, "Bleeps/earn_money_delay2notes"},
};
