// The dice game with the Don's henchman played through the host on the
// sample data and drawn by OpenGL: its how-to shows the word of its
// continue button, and a frame at the first bet shows the shop; the bet
// ticked with the return key, the left button held shakes the die and let
// go throws it across the shop; each result turns the corner die to a
// face whose pips tell the bet's verdict. Kept as "play_dice_howto_gl.png",
// "play_dice_gl.png", "play_dice_throw_gl.png" with its "_held" and
// "_thrown" frames, and "play_dice_face<result>_gl.png".

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/scene/render_target.h"
#include "game/minigames/dice_gamble.h"
#include "tests/game/minigames/dice/dice_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tools/mkdata/mini_games_data.h"

namespace play_gl_test {
namespace {

// Frames of the fixture's tenth of a second: the die shaken for three and
// thrown half her throw later, then in flight.
constexpr int kThrowFrames = 12;
constexpr int kShakeFrames = 3;
// The corner die's turn to a result takes a second.
constexpr int kTurnFrames = 11;
// A pip seen square-on is some hundred pixels; fewer are no pip.
constexpr int32_t kPipPixels = 20;

// The pips seen in the corner the game draws its die into: patches of the
// pips' colour inside it, each of kPipPixels or more.
int32_t PipsInTheCorner(const Shot& shot) {
    const RenderTargetRect box = GeezerGamble::DisplayDieCorner(shot.width);
    int32_t pips = 0;
    for (const Patch& p : PatchesOf(shot, kMkdataDiePipRgba >> 8))
        pips += p.left >= box.x && p.top >= box.y && p.right < box.x + box.width &&
                        p.bottom < box.y + box.height && p.pixels >= kPipPixels
                    ? 1
                    : 0;
    return pips;
}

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
    // The match's result waited for and its settlement ticked: the game ends.
    void FinishMatch(GeezerGamble* game) {
        ASSERT_TRUE(StepUntil(
            [&] { return game->CurrentPlayState() == GeezerGamble::PlayState::kSettlement; },
            10.0f));
        Answer(true);
        Step();
        ASSERT_EQ(Game(), nullptr);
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

// Ticks all along, two matches of three throws each see the six results:
// the corner die turned to each shows dark pips on its white face, an odd
// count for an odd result (a tick's win) and an even one for an even
// result, six different counts for the six.
TEST_F(GlPlayDiceTest, EachResultTurnsTheCornerDieToPipsOfItsParity) {
    const uint32_t matches[2][GeezerGamble::kThrows] = {{0, 1, 2}, {3, 4, 5}};
    std::set<int32_t> counts;
    for (const auto& results : matches) {
        GeezerGamble* game = AtTheFirstBet();
        ASSERT_NE(game, nullptr);
        for (const uint32_t result : results) {
            SCOPED_TRACE(result);
            ASSERT_TRUE(Throw(game, true, result));
            Frames(kTurnFrames);
            const Shot shot = NextFrame(scene->Cameras().Current(),
                                        "play_dice_face" + std::to_string(result) + "_gl.png");
            const int32_t pips = PipsInTheCorner(shot);
            EXPECT_GE(pips, 1);
            EXPECT_LE(pips, 6);
            EXPECT_EQ(pips % 2, int32_t(result % 2));
            counts.insert(pips);
        }
        FinishMatch(game);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(counts.size(), 6u);
}

}  // namespace
}  // namespace play_gl_test
