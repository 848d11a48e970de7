/*
 * Plays whichever of two mini-games is running, a frame per call, and tallies wins. Each call
 * looks the game up afresh and picks the scripted player by its dynamic type. Act may start once
 * InPlay is true and runs until it returns false.
 */
#include "tests/e2e/offered_game_player.h"

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/minigames/mini_game_screen.h"
#include "game/minigames/pda_virus.h"
#include "game/minigames/rat_siege.h"
#include "game/shop/mini_game_host.h"
#include "tests/e2e/road_queries.h"

namespace road {

namespace {

// The battle's outcome once the ship is sunk.
constexpr int kShipSunk = 1;

// Null outside mini-game mode or without a host; casting null gives null, so callers need no
// check.
MiniGameFrame* RunningFrame() {
    auto* host = dynamic_cast<MiniGameScreen*>(FindMiniGameHost());
    return Mode() == GameMode::MiniGame && host ? host->Game() : nullptr;
}

}  // namespace

OfferedGamePlayer::OfferedGamePlayer() : input_(GetApplication()->window) {}

bool OfferedGamePlayer::InPlay() {
    MiniGameFrame* game = RunningFrame();
    const auto* virus = dynamic_cast<PdaVirus*>(game);
    const auto* siege = dynamic_cast<RatSiege*>(game);
    return (virus && virus->CurrentState() == PdaVirus::State::kPlay) ||
           (siege && siege->CurrentState() == RatSiege::State::kPlay);
}

// Called from the play's first frame on: the first frame after it tells
// how it ended.
bool OfferedGamePlayer::Act(float dt) {
    MiniGameFrame* game = RunningFrame();
    if (auto* virus = dynamic_cast<PdaVirus*>(game)) {
        if (virus->CurrentState() == PdaVirus::State::kPlay) {
            virus_.Act(virus->Battle(), dt);
            return true;
        }
        // Added on every call outside kPlay: calling again after false, with this game still up,
        // counts the win twice.
        won_ += virus->Battle().Outcome() == kShipSunk ? 1 : 0;
    } else if (auto* siege = dynamic_cast<RatSiege*>(game)) {
        if (siege->CurrentState() == RatSiege::State::kPlay) {
            // Bound to this siege, so built on its first play frame.
            if (!siege_) siege_.emplace(input_, *siege);
            siege_->Act(dt);
            return true;
        }
        won_ += siege->Rats().AllKilled() ? 1 : 0;
    }
    // Dropped so the next siege builds its own player.
    siege_.reset();
    return false;
}

}  // namespace road
