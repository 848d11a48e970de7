#pragma once

// A player of the chopper at a person's pace, with the mouse alone: she
// sees where the helicopter and the UFOs still flying are drawn a reaction
// time late, and whether a missile of hers is still out. Hovering where
// the game puts her, she turns the nose towards the nearest UFO with one
// sideways flick of the mouse, waits to see the turn die out, and clicks
// the left button once it lies well within the missile's reach; then she
// waits to see her missile gone before she picks the next. Her hands change
// what they do at most every 150 ms.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "tests/game/minigames/person_pace.h"

class ChopperGame;

namespace play_gl_test {

// What a frame of the chopper's play shows.
struct ChopperSight {
    RwVec3 heli{};
    RwVec3 nose{};
    bool missileOut = false;
    std::vector<RwVec3> ufos;

    static ChopperSight Of(ChopperGame& game);
};

class PacedChopperPlayer {
public:
    explicit PacedChopperPlayer(ChopperGame& game) : game_(game) {}

    // What she does before the next frame at game time `now`, having seen
    // the frame before it; her mouse's events go to DirectInput.
    void Act(float now);
    int32_t Clicks() const { return clicks_; }

private:
    ChopperGame& game_;
    minigames_test::DelayedSight<ChopperSight> sights_;
    minigames_test::HandPace hands_;
    bool pressed_ = false;
    // Until she has seen what her last flick or click did.
    float waitUntil_ = 0.0f;
    int32_t clicks_ = 0;
};

}  // namespace play_gl_test
