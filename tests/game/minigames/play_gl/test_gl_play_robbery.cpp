// The robbery played through the host on the sample data and drawn by
// OpenGL: its how-to shows the word of its continue button, and a frame of
// its play shows the shop with the robbers coming. Kept as
// "play_robbery_howto_gl.png" and "play_robbery_gl.png".

#include <gtest/gtest.h>

#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/game/minigames/robbery/robbery_fixture.h"

namespace play_gl_test {
namespace {

class GlPlayRobberyTest : public GlPlay<robbery_test::RobberyTest> {
protected:
    void ProgramFrame() override { Step(); }
};

TEST_F(GlPlayRobberyTest, TheHowToSaysContinueAndAPlayFrameShowsTheShop) {
    SetConfrontation(70);
    Robbery* game = Launch();
    ASSERT_NE(game, nullptr);
    Answer(true);
    ASSERT_TRUE(FramesUntil(
        [&] {
            return game->CurrentPhase() == Robbery::Phase::kHowTo ||
                   game->CurrentState() > Robbery::State::kCutScene;
        },
        2000));
    ASSERT_EQ(game->CurrentPhase(), Robbery::Phase::kHowTo);
    ASSERT_NE(game->HowTo(), nullptr);
    ContinueIntoPlay("play_robbery_howto_gl.png");
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_robbery_gl.png");
    ASSERT_EQ(game->CurrentState(), Robbery::State::kPlay);
    ExpectAFullPicture(shot);
}

}  // namespace
}  // namespace play_gl_test
