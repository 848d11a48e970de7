#pragma once
// A die come to rest on the face a test chooses, without the throw.

#include <cstdint>

#include "game/minigames/dice_gamble_die.h"

class GeezerDieTestSeam {
public:
    static void ComeToRestOn(GeezerDie& die, int32_t face) {
        die.state_ = GeezerDie::State::kAtRest;
        die.result_ = face;
    }
};
