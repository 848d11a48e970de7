// The chopper game played through the host over the generated Seattle and
// drawn by OpenGL: its how-to shows the word of its continue button, a
// frame of its flight shows the city, and the mouse moved sideways turns
// the view where, left alone, it holds. Kept as "play_chopper_howto_gl.png",
// "play_chopper_gl.png", "play_chopper_held_gl.png" and
// "play_chopper_turned_gl.png".

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/minigames/chopper/chopper_game_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/platform/dinput/sdl_events.h"

namespace play_gl_test {
namespace {

// The mouse's sideways move a frame that turns the helicopter.
constexpr int32_t kTurnMotion = 400;

class GlPlayChopperTest : public chopper_game_test::ChopperGameTest {
protected:
    GlPlayChopperTest() : ChopperGameTest(test::ShellBackend::OpenGl) {}

    Shot Take(const std::string& name) const { return TakeFrame(*video, output / name); }
    // Half a second of flight and then a frame alone, kept as that PNG.
    Shot NextFlightFrame(const std::string& name) {
        for (int frame = 0; frame < kHalfSecond; ++frame) Frame(kFrame);
        ClearFrame(city->Camera());
        Frame(kFrame);
        return Take(name);
    }

    // Where the test runs, before the fixture moves into its data directory.
    const std::filesystem::path output = std::filesystem::current_path();
};

TEST_F(GlPlayChopperTest, TheHowToSaysContinueAndAFlightFrameShowsTheCity) {
    ChopperGame* game = Launch();
    ASSERT_NE(game, nullptr);
    Frame();
    ChopperGameTestSeam::SkipTheIntro(*game);
    Frame();
    ASSERT_EQ(Game(), game);
    ASSERT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kHowTo);
    ASSERT_NE(game->HowTo(), nullptr);
    Frame();
    EXPECT_GT(ContinueWordPixels(Take("play_chopper_howto_gl.png")), kContinueWord);
    game->CloseInstructions(0);
    for (int frame = 0; frame < 15; ++frame) Frame(kFrame);
    ClearFrame(city->Camera());
    Frame(kFrame);
    ASSERT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kFlying);
    const Shot shot = Take("play_chopper_gl.png");
    ExpectAFullPicture(shot);

    // Left alone for half a second the chase camera's view holds; the
    // mouse moved sideways as long turns the helicopter and the view with
    // it.
    const Shot held = NextFlightFrame("play_chopper_held_gl.png");
    for (int frame = 0; frame < kHalfSecond; ++frame) {
        Deliver({dinput_test::MotionEvent(kTurnMotion, 0)});
        Frame(kFrame);
    }
    const Shot turned = NextFlightFrame("play_chopper_turned_gl.png");
    const int32_t area = shot.width * shot.height;
    const int32_t still = PixelsChanged(shot, held);
    EXPECT_LT(still, area / 10);
    EXPECT_GT(PixelsChanged(held, turned), 4 * still) << game->Flight().Heading();
}

}  // namespace
}  // namespace play_gl_test
