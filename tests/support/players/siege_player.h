#pragma once

// A player of the rat siege with the pointer alone, as a player sees the
// game: she swats the running rat that crosses her reach soonest, turned
// to where it will be by a sideways move of the pointer and swinging with
// the left button just before it gets there.

#include <cstdint>

#include "engine/core/vector.h"

class RatSiege;

namespace players {

class PlayerInput;

class SiegePlayer {
public:
    SiegePlayer(PlayerInput& input, RatSiege& siege) : input_(input), siege_(siege) {}

    // What the player does in a frame of dt seconds, before the frame runs.
    void Act(float dt);
    int32_t Swings() const { return swings_; }

private:
    // The running rat whose path meets her reach soonest, once she has
    // turned: its id, and where and in how many seconds they meet.
    bool ChooseRat();
    bool TargetStillRuns() const;

    PlayerInput& input_;
    RatSiege& siege_;
    int32_t target_ = -1;
    float swingIn_ = 0.0f;
    float swingLeft_ = 0.0f;
    int32_t swings_ = 0;
};

}  // namespace players
