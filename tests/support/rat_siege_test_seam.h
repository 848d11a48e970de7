#pragma once
// Situations of a rat siege that play would take long to reach: seconds
// left on the timer, no rat left to kill, the weapons gone.

#include "game/minigames/rat_siege.h"
#include "tests/support/rat_pack_test_seam.h"

class RatSiegeTestSeam {
public:
    static void LeaveSeconds(RatSiege& game, float left) { game.timeLeft_ = left; }
    static void KillTheLastRat(RatSiege& game) { RatPackTestSeam::LeaveRatsToKill(game.rats_, 0); }
    static void LoseTheWeapons(RatSiege& game) { game.weapon_.reset(); }
};
