// The dice game with the Don's henchman played through the host on the
// sample data and drawn by OpenGL: its how-to shows the word of its
// continue button, and a frame at the first bet shows the shop. Kept as
// "play_dice_howto_gl.png" and "play_dice_gl.png".

#include <gtest/gtest.h>

#include "tests/game/minigames/dice/dice_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

class GlPlayDiceTest : public GlPlay<games_test::DiceTest> {
protected:
    void ProgramFrame() override { Step(); }
};

TEST_F(GlPlayDiceTest, TheHowToSaysContinueAndTheFirstBetShowsTheShop) {
    GeezerGamble* game = Launched();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(StepUntil(
        [&] { return !Game() || Game()->CurrentIntroState() == GeezerGamble::Intro::kHowTo; },
        30.0f));
    game = Game();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->HowTo(), nullptr);
    ContinueIntoPlay("play_dice_howto_gl.png", 0);
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_dice_gl.png");
    ASSERT_EQ(game->CurrentPlayState(), GeezerGamble::PlayState::kBet);
    ExpectAFullPicture(shot);
}

}  // namespace
}  // namespace play_gl_test
