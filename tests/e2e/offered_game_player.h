#pragma once
// The game an event offers in the shop, played through its controls by the
// mini-games' scripted players, a frame at a time: the organiser virus with
// its keys and the rat siege with the pointer.

#include <optional>

#include "tests/support/players/player_input.h"
#include "tests/support/players/siege_player.h"
#include "tests/support/players/virus_player.h"

namespace road {

class OfferedGamePlayer {
public:
    // Over the program's window, through its input manager.
    OfferedGamePlayer();

    // The running game is one of those and in its play, where the
    // player's input counts.
    static bool InPlay();
    // The player's input for the next frame of dt seconds; false once the
    // play is over.
    bool Act(float dt);
    // Plays that ended won.
    int Won() const { return won_; }

private:
    players::PlayerInput input_;
    players::VirusPlayer virus_{input_};
    std::optional<players::SiegePlayer> siege_;
    int won_ = 0;
};

}  // namespace road
