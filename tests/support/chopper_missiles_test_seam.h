#pragma once
// The chopper's missiles with the next one leaving from the first rail,
// so that every launch of a benchmark or test is the same.

#include "game/minigames/chopper_missiles.h"

class ChopperMissilesTestSeam {
public:
    static void NextOffTheFirstRail(ChopperMissiles& missiles) { missiles.launchSide_ = 0; }
};
