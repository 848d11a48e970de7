#pragma once
// The girl's rat weapons with a chosen number of masher uses left.

#include <cstdint>

#include "game/minigames/rat_siege_weapon.h"

class RatWeaponTestSeam {
public:
    static void LeaveMasherUses(RatWeapon& weapon, int32_t uses) { weapon.masherUses_ = uses; }
};
