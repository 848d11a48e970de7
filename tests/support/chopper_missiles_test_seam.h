#pragma once
// The chopper's missiles in the situations a launch cannot set up: the next
// one leaving from the first rail, so that every launch of a benchmark or
// test is the same, a missile flying on with no UFO to home on or aimed at
// another, and every record ended at once.

#include "game/minigames/chopper_missiles.h"

class ChopperMissilesTestSeam {
public:
    static void NextOffTheFirstRail(ChopperMissiles& missiles) { missiles.launchSide_ = 0; }
    // It flies straight on, homing on nothing.
    static void LoseTarget(Missile& missile) { missile.target_ = nullptr; }
    // It homes on that UFO, whatever lay ahead at the launch.
    static void AimAt(Missile& missile, TargetUfo* ufo) { missile.target_ = ufo; }
    // Every record goes at the next update.
    static void EndEveryMissile(ChopperMissiles& missiles) {
        for (const std::unique_ptr<Missile>& missile : missiles.missiles_) missile->done_ = 1;
    }
};
