// The chopper game played through the host over the generated Seattle and
// drawn by OpenGL: its how-to shows the word of its continue button, which
// the pointer clicks, a frame of its flight shows the city, and the mouse
// moved sideways turns the view where, left alone, it holds. Kept as
// "play_chopper_howto_gl.png", "play_chopper_gl.png",
// "play_chopper_held_gl.png" and "play_chopper_turned_gl.png". A player at a
// person's pace shoots down the three UFOs of the bonus on most seeds, on
// the recording device.

#include <gtest/gtest.h>

#include <string>

#include "game/model/event_payments.h"
#include "tests/game/minigames/chopper/chopper_game_fixture.h"
#include "tests/game/minigames/play_gl/paced_chopper_player.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/platform/dinput/sdl_events.h"

namespace play_gl_test {
namespace {

// The mouse's sideways move a frame that turns the helicopter.
constexpr int32_t kTurnMotion = 400;

class GlPlayChopperTest : public GlPlay<chopper_game_test::ChopperGameTest> {
protected:
    explicit GlPlayChopperTest(test::ShellBackend backend = test::ShellBackend::OpenGl)
        : GlPlay(backend) {}
    // The fixture's frame reads the devices itself.
    void ProgramFrame() override { Frame(kFrame); }

    // Launched, the fleet's cinematic skipped in the fixture's steps of a
    // tenth of a second: the how-to is up. Null when it is not.
    ChopperGame* AtHowTo() {
        ChopperGame* game = Launch();
        if (!game) return nullptr;
        Frame();
        ChopperGameTestSeam::SkipTheIntro(*game);
        Frame();
        return Game() == game && game->CurrentIntroState() == ChopperGame::IntroState::kHowTo &&
                       game->HowTo()
                   ? game
                   : nullptr;
    }
};

TEST_F(GlPlayChopperTest, TheHowToSaysContinueAndTheMouseTurnsTheView) {
    ChopperGame* game = AtHowTo();
    ASSERT_NE(game, nullptr);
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

// The chopper played many times over on the recording device: what the
// player sees needs no picture.
class RecordedChopperTest : public GlPlayChopperTest {
protected:
    RecordedChopperTest() : GlPlayChopperTest(test::ShellBackend::Recording) {}
    // A frame of play as the fixture's, but for the picture nobody looks at.
    void UnseenFrame() {
        app->frameTime = kFrame;
        app->totalTime += kFrame;
        input.Update(kFrame);
        queue->Update(kFrame);
        host->Update(kFrame);
    }
};

// She sees the helicopter and the UFOs a quarter of a second late and her
// hands change what they do at most every 150 ms: on most seeds three UFOs
// are down in the minute, the bonus's share (UFOs down/clicks per seed on
// failure).
TEST_F(RecordedChopperTest, APlayerAtAPersonsPaceEarnsTheBonusOnMostSeeds) {
    constexpr uint32_t kSeeds = 10;
    int wins = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        // The UFOs' places on their path are drawn as the how-to sets play up.
        DrawFromSeed(seed);
        ChopperGame* game = AtHowTo();
        ASSERT_NE(game, nullptr) << seed;
        ProgramFrame();
        ClickContinue();
        ProgramFrame();
        ASSERT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kFlying) << seed;
        PacedChopperPlayer chopperPlayer(*game);
        float now = 0.0f;
        while (game->CurrentPlayState() == ChopperGame::PlayState::kFlying) {
            chopperPlayer.Act(now);
            UnseenFrame();
            now += kFrame;
        }
        const int32_t down = ChopperGame::kTargetCount - int32_t(game->Targets().size());
        wins += down >= ChopperPay::kBonusFrom ? 1 : 0;
        outcomes += " " + std::to_string(seed) + ":" + std::to_string(down) + "/" +
                    std::to_string(chopperPlayer.Clicks());
        ASSERT_TRUE(FramesUntil([&] { return game->Box().active; }, 30)) << seed;
        game->Box().OnTick(0);
        ASSERT_TRUE(FramesUntil([&] { return host->Game() == nullptr; }, 30)) << seed;
    }
    EXPECT_GE(wins, int(kSeeds) / 2) << outcomes;
    RecordProperty("chopper", outcomes);
}

}  // namespace
}  // namespace play_gl_test
