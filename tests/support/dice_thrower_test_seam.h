#pragma once
// A girl's dice part without the gamble around it: she holds a die of the
// test's own.

#include <memory>
#include <utility>

#include "game/minigames/dice_gamble_die.h"

class DiceThrowerTestSeam {
public:
    static void HoldDie(DiceThrower& thrower, Zinnet* girl, std::unique_ptr<GeezerDie> die) {
        thrower.thrower_ = girl;
        thrower.die_ = std::move(die);
    }
};
