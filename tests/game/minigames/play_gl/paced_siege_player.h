#pragma once

// A player of the rat siege at a person's pace, with the pointer alone: she
// sees the rats where a frame shows them a reaction time late, judges from
// two such frames where each runs, and picks the rat that comes to where
// her swing lands soonest. Her hands do one thing at a time, at most every
// 150 ms: she turns to where it will be with a sideways move of the
// pointer, then clicks the left button so that the ladle comes down as it
// gets there, and waits for her swing to end.

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/vector.h"
#include "tests/game/minigames/person_pace.h"

class RatSiege;

namespace players {
class PlayerInput;
}

namespace play_gl_test {

// What a frame of the siege shows of the rats still running about.
struct SiegeSight {
    struct Rat {
        int32_t id = 0;
        RwVec3 at{};
    };
    std::vector<Rat> rats;

    static SiegeSight Of(RatSiege& siege);
};

class PacedSiegePlayer {
public:
    PacedSiegePlayer(players::PlayerInput& input, RatSiege& siege) : input_(input), siege_(siege) {}

    // What she does before the next frame at game time `now`, having seen
    // the frame before it.
    void Act(float now);
    int32_t Swings() const { return swings_; }

private:
    // A rat that meets her swing's circle, and when, from what she saw.
    bool Choose(float now);

    players::PlayerInput& input_;
    RatSiege& siege_;
    minigames_test::DelayedSight<SiegeSight> sights_;
    minigames_test::HandPace hands_;
    bool aimed_ = false;
    float clickAt_ = 0.0f;
    float swingEnds_ = 0.0f;
    RwVec3 meeting_{};
    std::set<int32_t> hoppers_;
    int32_t swings_ = 0;
};

}  // namespace play_gl_test
