// The dice game with the Don's henchman played through the host on the
// sample data and drawn by OpenGL: its how-to shows the word of its
// continue button, and a frame at the first bet shows the shop; the bet
// ticked with the return key, the left button held shakes the die and let
// go throws it across the shop. Kept as
// "play_dice_howto_gl.png", "play_dice_gl.png", and
// "play_dice_throw_gl.png" with its "_held" and "_thrown" frames.

#include <gtest/gtest.h>

#include "tests/game/minigames/dice/dice_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

// Frames of the fixture's tenth of a second: the die shaken for three and
// thrown half her throw later, then in flight.
constexpr int kThrowFrames = 12;
constexpr int kShakeFrames = 3;

class GlPlayDiceTest : public GlPlay<games_test::DiceTest> {
protected:
    void ProgramFrame() override { Step(); }

    // Launched from the henchman's demand, its intro run and the how-to
    // continued from with the pointer: the first bet is open. Null when it
    // is not.
    GeezerGamble* AtTheFirstBet() {
        if (!Launched()) return nullptr;
        const bool howTo = StepUntil(
            [&] { return !Game() || Game()->CurrentIntroState() == GeezerGamble::Intro::kHowTo; },
            30.0f);
        GeezerGamble* game = Game();
        if (!howTo || !game || !game->HowTo()) return nullptr;
        ContinueIntoPlay("play_dice_howto_gl.png", 1);
        return game->CurrentPlayState() == GeezerGamble::PlayState::kBet ? game : nullptr;
    }
};

TEST_F(GlPlayDiceTest, TheHowToSaysContinueAndTheFirstBetShowsTheShop) {
    ASSERT_NE(AtTheFirstBet(), nullptr);
    ExpectAFullPicture(NextFrame(scene->Cameras().Current(), "play_dice_gl.png"));
}

TEST_F(GlPlayDiceTest, HeldTheLeftButtonShakesTheDieAndLetGoThrowsIt) {
    GeezerGamble* game = AtTheFirstBet();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->Box().active);
    player->Press(SDL_SCANCODE_RETURN);
    player->Release(SDL_SCANCODE_RETURN);
    Frames(2);
    ASSERT_FALSE(game->Box().active);
    ExpectAnAnswer(HeldThenAnswered(scene->Cameras().Current(), "play_dice_throw", "thrown",
                                    kThrowFrames, [&](int frame) {
                                        if (frame == 0) player->Button(SDL_BUTTON_LEFT, true);
                                        if (frame == kShakeFrames)
                                            player->Button(SDL_BUTTON_LEFT, false);
                                    }));
    EXPECT_EQ(game->Thrower()->ThrowCount(), 1);
    EXPECT_EQ(game->CurrentPlayState(), GeezerGamble::PlayState::kRolling);
}

}  // namespace
}  // namespace play_gl_test
