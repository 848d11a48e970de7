#pragma once

// A player of the robbery at a person's pace, with the pointer and the left
// button: she sees the robbers' heads where a frame shows them a reaction
// time late, judges from two such frames where each runs, and throws at
// the nearest one still standing. Her hands do one thing at a time, at
// most every 150 ms: she presses the button to wind a throw up, points
// where her plate will meet his head, and lets go once the throw is full.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "tests/game/minigames/person_pace.h"
#include "tests/support/projected_pixel.h"

class Robbery;

namespace players {
class PlayerInput;
}

namespace play_gl_test {

// What a frame of the robbery shows of the robbers still on their feet.
struct RobberySight {
    struct Robber {
        const void* id = nullptr;
        RwVec3 head{};
    };
    RwVec3 eye{};
    std::vector<Robber> robbers;

    static RobberySight Of(Robbery& game);
};

class PacedRobberyPlayer {
public:
    PacedRobberyPlayer(players::PlayerInput& input, Robbery& game) : input_(input), game_(game) {}

    // What she does before the next frame at game time `now`, having seen
    // the frame before it.
    void Act(float now);
    int32_t Throws() const { return throws_; }

private:
    enum class Hands { kFree, kWinding, kAimed };

    // The pixel where her plate, let go a hand's change from now, meets the
    // head of the nearest robber she saw in the frame; false for none.
    bool Aim(float now, test::FramePixel* pixel);

    players::PlayerInput& input_;
    Robbery& game_;
    minigames_test::DelayedSight<RobberySight> sights_;
    minigames_test::HandPace hands_;
    Hands holding_ = Hands::kFree;
    float pressedAt_ = 0.0f;
    int32_t throws_ = 0;
};

}  // namespace play_gl_test
