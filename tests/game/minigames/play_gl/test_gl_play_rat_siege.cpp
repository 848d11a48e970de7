// The rat siege played through the host on the sample data and drawn by
// OpenGL, the shop under the game ticking as its view keeps it: its how-to
// shows the word of its continue button, which the pointer clicks; a frame
// of play shows the four trash piles and the rats running between them, and
// the pointer moved sideways turns the girl, also once her swing is over;
// turned to a rat and clicked, her swing kills it as it runs past, and the
// splat shows by the rat count; the right button puts the masher in her
// swing for the ladle; a scripted player with the pointer alone kills the
// twenty, and so should one at a person's pace on the recording device.
// Kept as "play_rat_siege_howto_gl.png", "play_rat_siege_gl.png",
// "play_rat_siege_turned_gl.png", "play_rat_siege_swung_gl.png",
// "play_rat_siege_kill_gl.png", "play_rat_siege_ladle_gl.png" and
// "play_rat_siege_masher_gl.png".

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/rat_siege_weapon.h"
#include "tests/game/minigames/games/rat_siege_fixture.h"
#include "tests/game/minigames/play_gl/paced_siege_player.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/players/siege_player.h"
#include "tools/mkdata/mini_games_data.h"

namespace play_gl_test {
namespace {

// The sample models' prelit colours as 0xRRGGBB: the rat, her dress.
constexpr uint32_t kRat = kMkdataRatRgba >> 8;
constexpr uint32_t kDress = 0x2041C0;
// The sample splat icon, shown by the rat count as a rat dies.
constexpr uint32_t kSplat = kMkdataRatSplatRgba >> 8;
// The sample masher; its icon, of its colour, stands left of this column.
constexpr uint32_t kMasher = kMkdataMasherRgba >> 8;
constexpr int32_t kRightOfTheIcons = 100;
// From the button to her hand's lowest, and on past the swing's end.
constexpr int kHandLowest = kHalfSecond;
constexpr int kSwingRest = int(kMkdataRatHitSeconds / kFrame) - kHandLowest + 3;
// Where the pointer goes to turn her: the floor off to her side.
constexpr int32_t kLeftEdge = 40;

class GlPlayRatSiegeTest : public GlPlay<games_test::RatSiegeTest> {
protected:
    explicit GlPlayRatSiegeTest(test::ShellBackend backend = test::ShellBackend::OpenGl)
        : GlPlay(backend) {}
    // A frame of play, the shop ticking under it.
    void ProgramFrame() override {
        scene->Tick(kFrame);
        Step(kFrame);
    }
    // The continue button clicked and a second and a half of play: the
    // first rats have left their piles.
    RatSiege* Playing(const std::string& howToPng = "play_rat_siege_howto_gl.png") {
        RatSiege* siege = AtHowTo();
        if (!siege) return nullptr;
        ContinueIntoPlay(howToPng, 3 * kHalfSecond);
        return siege->CurrentState() == RatSiege::State::kPlay ? siege : nullptr;
    }
    Shot PlayFrame(const std::string& name) { return NextFrame(Siege()->GameCamera(), name); }
    static int32_t All(const Shot& shot, uint32_t colour) {
        return PixelsOf(shot, 0, 0, shot.width, shot.height, colour);
    }
};

TEST_F(GlPlayRatSiegeTest, TheHowToSaysContinueAndPlayShowsThePilesAndTheRats) {
    ASSERT_NE(Playing(), nullptr);
    const Shot shot = PlayFrame("play_rat_siege_gl.png");
    ExpectAFullPicture(shot);
    for (uint32_t pile : kMkdataTrashPileRgba)
        EXPECT_GT(All(shot, pile >> 8), kSeen) << std::hex << pile;
    EXPECT_GT(All(shot, kRat), kSeen) << "the rats";
}

TEST_F(GlPlayRatSiegeTest, ThePointerMovedSidewaysTurnsHer) {
    RatSiege* siege = Playing();
    ASSERT_NE(siege, nullptr);
    // Facing the camera she shows her dress's full width; turned to her
    // side, half of it.
    const int32_t facing = All(PlayFrame("play_rat_siege_gl.png"), kDress);
    ASSERT_GT(facing, kSeen);
    player->PointTo(kLeftEdge, video->GetHeight() / 2);
    Frames(15);
    const int32_t turned = All(PlayFrame("play_rat_siege_turned_gl.png"), kDress);
    EXPECT_LT(turned, facing * 3 / 4);
}

TEST_F(GlPlayRatSiegeTest, HerSwingEndsAndThePointerTurnsHerAgain) {
    RatSiege* siege = Playing();
    ASSERT_NE(siege, nullptr);
    const int32_t facing = All(PlayFrame("play_rat_siege_gl.png"), kDress);
    ASSERT_GT(facing, kSeen);
    player->Button(SDL_BUTTON_LEFT, true);
    player->Button(SDL_BUTTON_LEFT, false);
    Frames(60);
    player->PointTo(kLeftEdge, video->GetHeight() / 2);
    Frames(15);
    EXPECT_LT(All(PlayFrame("play_rat_siege_swung_gl.png"), kDress), facing * 3 / 4);
}

TEST_F(GlPlayRatSiegeTest, TheRightButtonPutsTheMasherInHerSwing) {
    RatSiege* siege = Playing();
    ASSERT_NE(siege, nullptr);
    // Her swing brings her hand, and the tool in it, down into the view,
    // where the masher's head sticks out to her side.
    const auto swing = [&](const std::string& png) {
        player->Button(SDL_BUTTON_LEFT, true);
        player->Button(SDL_BUTTON_LEFT, false);
        Frames(kHandLowest);
        const Shot shot = PlayFrame(png);
        Frames(kSwingRest);
        return PixelsOf(shot, kRightOfTheIcons, 0, shot.width - kRightOfTheIcons, shot.height,
                        kMasher);
    };
    EXPECT_EQ(swing("play_rat_siege_ladle_gl.png"), 0);
    player->Button(SDL_BUTTON_RIGHT, true);
    player->Button(SDL_BUTTON_RIGHT, false);
    EXPECT_TRUE(siege->Weapon()->MasherInHand());
    EXPECT_GT(swing("play_rat_siege_masher_gl.png"), kSeen);
}

TEST_F(GlPlayRatSiegeTest, TurnedToARatAndClickedHerSwingKillsIt) {
    RatSiege* siege = AtHowTo();
    ASSERT_NE(siege, nullptr);
    // The first three rats run rather than hop over her reach.
    for (uint32_t draw : {1u, 1u, 1u}) draws().push_back(draw);
    ContinueIntoPlay("play_rat_siege_howto_gl.png", 1);
    ASSERT_EQ(siege->CurrentState(), RatSiege::State::kPlay);
    EXPECT_EQ(All(PlayFrame("play_rat_siege_gl.png"), kSplat), 0);
    players::SiegePlayer siegePlayer(*player, *siege);
    for (int frame = 0; frame < 150 && siegePlayer.Swings() == 0; ++frame) {
        siegePlayer.Act(kFrame);
        ProgramFrame();
    }
    ASSERT_EQ(siegePlayer.Swings(), 1);
    Frames(30);
    EXPECT_GT(All(PlayFrame("play_rat_siege_kill_gl.png"), kSplat), kSeen);
    EXPECT_EQ(siege->Rats().RatsLeft(), RatPack::kRatsToKill - 1);
}

TEST_F(GlPlayRatSiegeTest, AScriptedPlayerWinsWithThePointer) {
    RatSiege* siege = AtHowTo();
    ASSERT_NE(siege, nullptr);
    // From here the rats draw from the engine's generator.
    StopScriptedDraws();
    ContinueIntoPlay("play_rat_siege_howto_gl.png", 1);
    ASSERT_EQ(siege->CurrentState(), RatSiege::State::kPlay);
    players::SiegePlayer siegePlayer(*player, *siege);
    int frames = 0;
    for (; frames < 4000 && siege->CurrentState() == RatSiege::State::kPlay; ++frames) {
        siegePlayer.Act(kFrame);
        ProgramFrame();
    }
    EXPECT_TRUE(siege->Rats().AllKilled())
        << frames << " frames, " << siegePlayer.Swings() << " swings, " << siege->Rats().RatsLeft()
        << " rats left";
    ProgramFrame();
    EXPECT_TRUE(BoxShows(RatSiege::kTextSiegeWon));
}

// The siege played many times over on the recording device: what the
// players see needs no picture.
class RecordedRatSiegeTest : public GlPlayRatSiegeTest {
protected:
    RecordedRatSiegeTest() : GlPlayRatSiegeTest(test::ShellBackend::Recording) {}
};

// She sees the rats a quarter of a second late and her hands change what
// they do at most every 150 ms: she kills the twenty in the time on most
// seeds (kills/swings per seed on failure).
TEST_F(RecordedRatSiegeTest, APlayerAtAPersonsPaceKillsTheTwentyOnMostSeeds) {
    constexpr uint32_t kSeeds = 10;
    int wins = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        RatSiege* siege = AtHowTo();
        ASSERT_NE(siege, nullptr) << seed;
        DrawFromSeed(seed);
        ProgramFrame();
        ClickContinue();
        ProgramFrame();
        ASSERT_EQ(siege->CurrentState(), RatSiege::State::kPlay) << seed;
        PacedSiegePlayer siegePlayer(*player, *siege);
        float now = 0.0f;
        while (siege->CurrentState() == RatSiege::State::kPlay) {
            siegePlayer.Act(now);
            ProgramFrame();
            now += kFrame;
        }
        wins += siege->Rats().AllKilled() ? 1 : 0;
        outcomes += " " + std::to_string(seed) + ":" +
                    std::to_string(RatPack::kRatsToKill - siege->Rats().RatsLeft()) + "/" +
                    std::to_string(siegePlayer.Swings());
        ASSERT_TRUE(FramesUntil([&] { return siege->Box().active; }, 30)) << seed;
        Answer(true);
        ProgramFrame();
        ASSERT_EQ(host->Game(), nullptr) << seed;
        host->AcknowledgeEnd();
    }
    EXPECT_GE(wins, int(kSeeds) / 2) << outcomes;
    RecordProperty("kills", outcomes);
}

}  // namespace
}  // namespace play_gl_test
