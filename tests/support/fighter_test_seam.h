#pragma once
// Fighters caught in a move, a patron between his bursts or on his last
// jab, a guard already raised, a move that outlasts any answer, and the
// fight over with him knocked out or not.

#include "game/minigames/fighter.h"

class FighterTestSeam {
public:
    static void CaughtMidMove(Fighter& fighter, Fighter::Move move) { fighter.move_ = move; }
    static void PauseBetweenBursts(PatronFighter& patron, float since) {
        patron.move_ = Fighter::Move::kPause;
        patron.pauseStart_ = since;
    }
    static void OnTheLastJabOfHisBurst(PatronFighter& patron) { patron.attacks_ = 0; }
    static void WithGuardRaisedTo(StaffFighter& staff, uint32_t guard) { staff.guard_ = guard; }
    static void OutlastAnyBlock(Fighter& fighter) { fighter.actionLeft_ = 100.0f; }
    static void BothFinished(PatronFighter& patron, StaffFighter& staff, bool heWasKnockedOut) {
        patron.knockedOut_ = heWasKnockedOut;
        patron.move_ = staff.move_ = Fighter::Move::kFinished;
    }
};
