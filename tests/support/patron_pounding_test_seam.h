#pragma once
// A patron pounding past its cut-scene and how-to, in the fight, or with
// the fight over and its aftermath to run.

#include "game/minigames/patron_pounding.h"

class PatronPoundingTestSeam {
public:
    static void StartTheFight(PatronPounding& game) {
        game.phase_ = PatronPounding::Phase::kDone;
        game.state_ = PatronPounding::State::kFight;
    }
    static void EndTheFight(PatronPounding& game) {
        game.state_ = PatronPounding::State::kAftermath;
    }
};
