#pragma once

// The title screen's cheat flags: one process-wide byte it sets when a typed
// key sequence matches and never clears.

#include <cstdint>

extern uint8_t gCheatFlags;

// Positive cash gains count twice.
inline constexpr uint8_t kCheatDoubleCash = 1;
