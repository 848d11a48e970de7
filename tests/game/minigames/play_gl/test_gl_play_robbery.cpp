// The robbery played through the host on the sample data and drawn by
// OpenGL: its how-to shows the word of its continue button, and a frame of
// its play shows the shop with the robbers coming, their heads level with
// the aim; the left button held winds up the power bar, and let go throws
// a plate at the pointer. Kept as "play_robbery_howto_gl.png",
// "play_robbery_gl.png", "play_robbery_start_gl.png",
// "play_robbery_aimed_gl.png", "play_robbery_wound_gl.png" and
// "play_robbery_thrown_gl.png". A player at a person's pace stops every
// robber on most seeds, on the recording device.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/minigames/play_gl/paced_robbery_player.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/game/minigames/robbery/robbery_fixture.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/robbery_data.h"

namespace play_gl_test {
namespace {

// The sample plate, and the power bar at full charge (red and green full).
constexpr uint32_t kPlate = kMkdataRobberyRgba[4] >> 8;
constexpr uint32_t kFullPower = 0xFFFF00;
// A third of a second winds a throw up fully.
constexpr int kWindUp = 12;

// The heads-up display's bars and plate icons lie in the frame's top
// quarter; a thrown plate flies below it, towards the pointer.
int32_t InTheHud(const Shot& shot, uint32_t colour) {
    return PixelsOf(shot, 0, 0, shot.width, shot.height / 4, colour);
}
int32_t BelowTheHud(const Shot& shot, uint32_t colour) {
    const int32_t top = shot.height / 4;
    return PixelsOf(shot, 0, top, shot.width, shot.height - top, colour);
}

class GlPlayRobberyTest : public GlPlay<robbery_test::RobberyTest> {
protected:
    explicit GlPlayRobberyTest(test::ShellBackend backend = test::ShellBackend::OpenGl)
        : GlPlay(backend) {}
    void ProgramFrame() override { Step(kFrame); }

    // Ticked with a strong girl, the cut-scene run in the fixture's longer
    // steps: the how-to is up. Null when it is not reached.
    Robbery* AtHowTo() {
        SetConfrontation(70);
        Robbery* game = Launch();
        if (!game) return nullptr;
        Answer(true);
        for (int step = 0; step < 2000 && game->CurrentPhase() != Robbery::Phase::kHowTo &&
                           game->CurrentState() <= Robbery::State::kCutScene;
             ++step)
            Step();
        return game->CurrentPhase() == Robbery::Phase::kHowTo && game->HowTo() ? game : nullptr;
    }
    // The how-to continued from with the pointer and half a second of play.
    // Null when play is not reached.
    Robbery* Playing() {
        Robbery* game = AtHowTo();
        if (!game) return nullptr;
        ContinueIntoPlay("play_robbery_howto_gl.png");
        return game->CurrentState() == Robbery::State::kPlay ? game : nullptr;
    }
    Shot PlayFrame(const std::string& name) { return NextFrame(scene->Cameras().Current(), name); }
};

TEST_F(GlPlayRobberyTest, TheHowToSaysContinueAndAPlayFrameShowsTheShop) {
    ASSERT_NE(Playing(), nullptr);
    ExpectAFullPicture(PlayFrame("play_robbery_gl.png"));
}

// From her eyes over the counter the robbers coming in are seen with their
// heads level with the aim, the frame's middle row.
TEST_F(GlPlayRobberyTest, PlayStartsWithTheRobbersHeadsLevelWithTheAim) {
    ASSERT_NE(Playing(), nullptr);
    const Shot shot = PlayFrame("play_robbery_start_gl.png");
    EXPECT_GT(PixelsOf(shot, 0, 0, shot.width, shot.height, mkdata::palette::kRobberBody), kSeen);
    EXPECT_NEAR(TopRowOf(shot, {mkdata::palette::kRobberBody}), shot.height / 2, shot.height / 8);
}

TEST_F(GlPlayRobberyTest, TheLeftButtonHeldWindsUpAndLetGoThrowsAPlate) {
    Robbery* game = Playing();
    ASSERT_NE(game, nullptr);
    player->PointTo(video->GetWidth() / 2, video->GetHeight() / 2);
    const Shot aimed = PlayFrame("play_robbery_aimed_gl.png");
    EXPECT_EQ(InTheHud(aimed, kFullPower), 0);
    EXPECT_EQ(BelowTheHud(aimed, kPlate), 0);
    player->Button(SDL_BUTTON_LEFT, true);
    Frames(kWindUp);
    EXPECT_GT(InTheHud(PlayFrame("play_robbery_wound_gl.png"), kFullPower), kSeen);
    player->Button(SDL_BUTTON_LEFT, false);
    Frames(2);
    EXPECT_GT(BelowTheHud(PlayFrame("play_robbery_thrown_gl.png"), kPlate), kSeen);
}

// The robbery played many times over on the recording device: what the
// player sees needs no picture.
class RecordedRobberyTest : public GlPlayRobberyTest {
protected:
    RecordedRobberyTest() : GlPlayRobberyTest(test::ShellBackend::Recording) {}
    // A frame of play as the fixture's, but for the picture nobody looks at.
    void UnseenFrame() {
        app->frameTime = kFrame;
        app->totalTime += kFrame;
        scene->Tick(kFrame);
        Frame(kFrame);
    }
};

// She sees the robbers a quarter of a second late and her hands change what
// they do at most every 150 ms: on most seeds she stops every robber, the
// result that pays the most (stopped/got away/points/stolen/throws per
// seed on failure).
TEST_F(RecordedRobberyTest, APlayerAtAPersonsPaceStopsEveryRobberOnMostSeeds) {
    constexpr uint32_t kSeeds = 10;
    int wins = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        Robbery* game = AtHowTo();
        ASSERT_NE(game, nullptr) << seed;
        DrawFromSeed(seed);
        ProgramFrame();
        ClickContinue();
        ProgramFrame();
        ASSERT_EQ(game->CurrentState(), Robbery::State::kPlay) << seed;
        PacedRobberyPlayer robberyPlayer(*player, *game);
        float now = 0.0f;
        while (game->CurrentState() == Robbery::State::kPlay) {
            robberyPlayer.Act(now);
            UnseenFrame();
            now += kFrame;
        }
        const int32_t escaped = game->RobbersEscaped();
        wins += escaped == 0 ? 1 : 0;
        outcomes += " " + std::to_string(seed) + ":" +
                    std::to_string(game->RobberTotal() - escaped) + "/" + std::to_string(escaped) +
                    "/" + std::to_string(game->Score()) + "/" + std::to_string(game->Stolen()) +
                    "/" + std::to_string(robberyPlayer.Throws());
        ASSERT_TRUE(game->Box().active) << seed;
        Answer(true);
        ProgramFrame();
        ASSERT_EQ(host->Game(), nullptr) << seed;
        host->AcknowledgeEnd();
    }
    EXPECT_GE(wins, int(kSeeds) / 2) << outcomes;
    RecordProperty("robbery", outcomes);
}

}  // namespace
}  // namespace play_gl_test
