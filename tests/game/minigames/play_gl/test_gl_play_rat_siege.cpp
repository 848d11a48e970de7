// The rat siege played through the host on the sample data and drawn by
// OpenGL: its how-to shows the word of its continue button, and a frame of
// its play shows the shop through the game's camera. Kept as
// "play_rat_siege_howto_gl.png" and "play_rat_siege_gl.png".

#include <gtest/gtest.h>

#include "tests/game/minigames/games/rat_siege_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

class GlPlayRatSiegeTest : public GlPlay<games_test::RatSiegeTest> {};

TEST_F(GlPlayRatSiegeTest, TheHowToSaysContinueAndAPlayFrameShowsTheShop) {
    RatSiege* siege = Launch();
    ASSERT_NE(siege, nullptr);
    Answer(true);
    for (int frame = 0; frame < 40 && siege->CurrentPhase() != RatSiege::Phase::kHowToSetUp;
         ++frame)
        Step(1.0f);
    for (uint32_t draw : {0u, 1u, 1u, 2u, 2u, 3u}) draws().push_back(draw);
    Step(1.0f);
    ASSERT_EQ(siege->CurrentPhase(), RatSiege::Phase::kHowTo);
    ASSERT_NE(siege->HowTo(), nullptr);
    EXPECT_GT(ContinueWordPixels(Take("play_rat_siege_howto_gl.png")), kContinueWord);
    siege->CloseInstructions(0);
    for (int frame = 0; frame < 15; ++frame) Step(kFrame);
    ClearFrame();
    Step(kFrame);
    ASSERT_EQ(siege->CurrentState(), RatSiege::State::kPlay);
    const Shot shot = Take("play_rat_siege_gl.png");
    EXPECT_GT(PixelsOffTheBackground(shot), shot.width * shot.height / 10);
}

}  // namespace
}  // namespace play_gl_test
