#pragma once

// The title screen's cheat flags (the game's cheatFlags byte), set when a
// typed key sequence matches and never cleared.

#include <cstdint>

// Positive cash gains count twice.
inline constexpr uint8_t kCheatDoubleCash = 1;
// The title girl's clothes come off, now and at every later title set-up.
inline constexpr uint8_t kCheatNoClothes = 2;
