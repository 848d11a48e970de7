#pragma once

// A player of the fight with a furious customer with the mouse alone, as
// its how-to names it: a quick sideways move blocks his jab, the wheel
// grabs him for a head-butt that leaves him stunned, and the left button
// jabs a stunned man, who can neither block nor dodge.

class PatronPounding;

namespace players {

class PlayerInput;

class FightPlayer {
public:
    FightPlayer(PlayerInput& input, const PatronPounding& fight) : input_(input), fight_(fight) {}

    // What the player does before the next frame.
    void Act();

private:
    PlayerInput& input_;
    const PatronPounding& fight_;
};

}  // namespace players
