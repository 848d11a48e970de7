#pragma once
// A frenzy console with a slot filled before the deal.

#include <cstdint>

#include "game/minigames/frenzy_console.h"

class FrenzyConsoleTestSeam {
public:
    static void FillSlot(FrenzyConsole& console, int32_t index, const FrenzySlot& slot) {
        console.slots_[index] = slot;
    }
};
