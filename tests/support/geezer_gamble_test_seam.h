#pragma once
// A dice gamble at a bet without its intro scene: the game's camera and its
// display die given, the corner's picture made, the die shown or taken away.

#include "framework/scene/render_target.h"
#include "game/minigames/dice_gamble.h"

class GeezerGambleTestSeam {
public:
    static void BetThrough(GeezerGamble& game, RwCamera* camera) {
        game.camera_ = camera;
        game.introState_ = GeezerGamble::Intro::kPlaying;
        game.playState_ = GeezerGamble::PlayState::kBet;
    }
    // The game releases the die it shows; null shows none.
    static void ShowDisplayDie(GeezerGamble& game, RpClump* die) { game.displayDie_ = die; }
    static RenderTarget& CornerPicture(GeezerGamble& game) { return game.target_; }
};
