#pragma once

// A player of the organiser virus with the keys its how-to names (A and D
// move the cannon, space fires), as a player sees the game: before each
// move it plays the next second and a half ahead on a copy of the battle,
// its sounds muted, and takes the move and the moment to fire that sink the
// ship soonest without losing a life; with no hit in sight it keeps clear
// of the ship's shots and clears the formation's lowest row.

#include <cstdint>

#include "game/minigames/pda_virus_battle.h"

namespace players {

class PlayerInput;

struct VirusMove {
    int32_t direction = 0;  // -1 left (A held), 0 still, 1 right (D held)
    bool fire = false;      // space pressed
};

class VirusPlayer {
public:
    explicit VirusPlayer(PlayerInput& input) : input_(input) {}

    // The move for the battle as it stands before the next frame of dt.
    static VirusMove Decide(const VirusBattle& battle, float dt);
    // That move made with the keys: A or D held while it lasts, space
    // pressed to fire.
    void Act(const VirusBattle& battle, float dt);

private:
    PlayerInput& input_;
    int32_t held_ = 0;
};

}  // namespace players
