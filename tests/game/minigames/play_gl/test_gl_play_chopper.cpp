// The chopper game played through the host over the generated Seattle and
// drawn by OpenGL: its how-to shows the word of its continue button, and a
// frame of its flight shows the city. Kept as "play_chopper_howto_gl.png"
// and "play_chopper_gl.png".

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/minigames/chopper/chopper_game_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

class GlPlayChopperTest : public chopper_game_test::ChopperGameTest {
protected:
    GlPlayChopperTest() : ChopperGameTest(test::ShellBackend::OpenGl) {}

    Shot Take(const std::string& name) const { return TakeFrame(*video, output / name); }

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
    EXPECT_GT(PixelsOffTheBackground(shot), shot.width * shot.height / 10);
}

}  // namespace
}  // namespace play_gl_test
