#pragma once
// Situations of a food frenzy that play would take long to reach: the
// intro skipped, a throw disarmed, projectiles of the test's own, the stock
// of the selected product, the seconds left, the tally as play ends, and
// the console shown in play.

#include <cstdint>

#include "game/minigames/food_frenzy.h"

class FoodFrenzyTestSeam {
public:
    // The orbit and the fade over: the how-to comes next.
    static void SkipTheIntro(FoodFrenzy& game) { game.state_ = FoodFrenzy::State::kHowToSetUp; }
    static void DisarmTheThrow(FoodFrenzy& game) { game.throwArmed_ = false; }
    static void ClearTheProjectiles(FoodFrenzy& game) { game.projectiles_.clear(); }
    static void Throw(FoodFrenzy& game, const FoodFrenzy::Projectile& projectile) {
        game.projectiles_.push_back(projectile);
    }
    static void StockTheSelected(FoodFrenzy& game, int32_t stock) {
        game.console_.Selected().stock = stock;
    }
    static void LeaveSeconds(FoodFrenzy& game, float left) { game.timeLeft_ = left; }
    static void TallyReactions(FoodFrenzy& game, int32_t angry, int32_t neutral, int32_t happy) {
        game.counts_[FoodFrenzy::kAngry] = angry;
        game.counts_[FoodFrenzy::kNeutral] = neutral;
        game.counts_[FoodFrenzy::kHappy] = happy;
    }
    // In play through the camera, the console with its pictures and that
    // slot selected.
    static void PlayWithConsole(FoodFrenzy& game, RwCamera* camera, RwTex* console, RwTex* selector,
                                int32_t selected) {
        game.gameCamera_ = camera;
        game.consoleTexture_ = console;
        game.selectorTexture_ = selector;
        game.state_ = FoodFrenzy::State::kPlay;
        game.console_.Select(selected);
    }
};
