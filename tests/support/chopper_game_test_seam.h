#pragma once
// Situations of the chopper game that play would take long to reach: the
// fleet's cinematic skipped, play flying at once, the clock, the health, the
// cash collected, the radar's pose and sweep, the heads-up display's
// pictures, the bubbles gone.

#include <cstdint>

#include "game/minigames/chopper_game.h"

class ChopperGameTestSeam {
public:
    static void SkipTheIntro(ChopperGame& game) {
        game.introState_ = ChopperGame::IntroState::kHowToSetUp;
    }
    static void FlyAtOnce(ChopperGame& game) {
        game.introState_ = ChopperGame::IntroState::kPlaying;
        game.playState_ = ChopperGame::PlayState::kFlying;
    }
    static void LeaveSeconds(ChopperGame& game, float left) { game.timeLeft_ = left; }
    static void LeaveHealth(ChopperGame& game, float health) { game.health_ = health; }
    // The time runs out with that much cash collected.
    static void EndWithCash(ChopperGame& game, int32_t cash) {
        game.cashCollected_ = cash;
        game.timeLeft_ = 0.0f;
    }
    static void ClearTheBubbles(ChopperGame& game) { game.bubbles_.clear(); }
    static void PlaceTheRadar(ChopperGame& game, const RwXformMatrix& matrix) {
        game.radarMatrix_ = matrix;
    }
    static void TurnTheSweep(ChopperGame& game, float degrees) { game.sweepAngle_ = degrees; }
    // The game releases the pictures and the font.
    static void GiveTheHud(ChopperGame& game, RwTex* radar, RwTex* dot, RwTex* sweep, int font) {
        game.radarTexture_ = radar;
        game.dotTexture_ = dot;
        game.sweepTexture_ = sweep;
        game.timerFont_ = font;
    }
};
