// The chopper game played through the host over the generated Seattle and
// drawn by OpenGL: its how-to shows the word of its continue button, which
// the pointer clicks, a frame of its flight shows the city, and the mouse
// moved sideways turns the view where, left alone, it holds. Kept as
// "play_chopper_howto_gl.png", "play_chopper_gl.png",
// "play_chopper_held_gl.png" and "play_chopper_turned_gl.png".

#include <gtest/gtest.h>

#include "tests/game/minigames/chopper/chopper_game_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/platform/dinput/sdl_events.h"

namespace play_gl_test {
namespace {

// The mouse's sideways move a frame that turns the helicopter.
constexpr int32_t kTurnMotion = 400;

class GlPlayChopperTest : public GlPlay<chopper_game_test::ChopperGameTest> {
protected:
    // The fixture's frame reads the devices itself.
    void ProgramFrame() override { Frame(kFrame); }
};

TEST_F(GlPlayChopperTest, TheHowToSaysContinueAndTheMouseTurnsTheView) {
    ChopperGame* game = Launch();
    ASSERT_NE(game, nullptr);
    // The intro's steps are the fixture's tenths of a second.
    Frame();
    ChopperGameTestSeam::SkipTheIntro(*game);
    Frame();
    ASSERT_EQ(Game(), game);
    ASSERT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kHowTo);
    ASSERT_NE(game->HowTo(), nullptr);
    ContinueIntoPlay("play_chopper_howto_gl.png");
    ASSERT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kFlying);
    // The motion handed to DirectInput before each frame, which reads it;
    // the chase camera comes round after the helicopter.
    const Answered turn = HeldThenAnswered(
        city->Camera(), "play_chopper", "turned", kHalfSecond,
        [&](int) { Deliver({dinput_test::MotionEvent(kTurnMotion, 0)}); }, kHalfSecond);
    ExpectAFullPicture(turn.first);
    ExpectAnAnswer(turn);
}

}  // namespace
}  // namespace play_gl_test
