#pragma once

// A player of the fist fight at a person's pace, with the mouse alone: she
// sees a reaction time late which of his fists comes at her, and blocks
// each one she sees leave his guard with a quick move; while none comes she
// jabs with the right button, the jab he seldom blocks or dodges. Her hands
// change what they do at most every 150 ms.

#include <cstdint>

#include "tests/game/minigames/person_pace.h"

class PatronPounding;

namespace players {
class PlayerInput;
}

namespace play_gl_test {

// What a frame of the fight shows of him: which fist is out of his guard
// and how far along its thrust.
struct FightSight {
    enum class Fist : int32_t { kNone, kLeft, kRight };
    Fist fist = Fist::kNone;
    float thrust = 0.0f;  // 0 as it leaves the guard, 1 back in it

    static FightSight Of(const PatronPounding& fight);
};

class PacedFightPlayer {
public:
    PacedFightPlayer(players::PlayerInput& input, const PatronPounding& fight)
        : input_(input), fight_(fight) {}

    // What she does before the next frame at game time `now`, having seen
    // the frame before it.
    void Act(float now);
    int32_t Blocks() const { return blocks_; }
    int32_t Jabs() const { return jabs_; }

private:
    // Whether the frame seen shows a fist that left his guard since the
    // frame seen before it.
    bool NewFist(const FightSight& seen);

    players::PlayerInput& input_;
    const PatronPounding& fight_;
    minigames_test::DelayedSight<FightSight> sights_;
    minigames_test::HandPace hands_;
    FightSight lastSeen_{};
    bool toBlock_ = false;
    int32_t sway_ = 1;
    float jabEnds_ = 0.0f;
    int32_t blocks_ = 0;
    int32_t jabs_ = 0;
};

}  // namespace play_gl_test
