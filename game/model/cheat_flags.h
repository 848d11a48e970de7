#pragma once

// The title screen's cheat flags (the game's cheatFlags byte), set when a
// typed key sequence matches and never cleared.

#include <cstdint>

// Positive cash gains count twice.
inline constexpr uint8_t kCheatDoubleCash = 1;
