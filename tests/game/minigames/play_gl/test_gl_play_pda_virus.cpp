// The organiser virus played through the host on the sample data and drawn
// by OpenGL: its how-to shows the word of its continue button on black,
// which the pointer clicks; a frame of its play the cannon, the ship and
// the skulls on the organiser's dark red screen; space fires a shot that
// shows, and A held moves the cannon left; a scripted player with those
// keys alone sinks the ship and the win costs nothing. Kept as
// "play_pda_virus_howto_gl.png", "play_pda_virus_gl.png" and
// "play_pda_virus_shot_gl.png".

#include <gtest/gtest.h>

#include "game/minigames/how_to_layout.h"
#include "game/minigames/pda_virus.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/players/virus_player.h"
#include "tools/mkdata/mini_games_data.h"

namespace play_gl_test {
namespace {

constexpr uint32_t kScreenRed = 0x370000;

uint32_t Sprite(int texture) { return kMkdataPdaVirusRgba[texture] >> 8; }

class GlPlayPdaVirusTest : public GlShopGameTest {
protected:
    PdaVirus* Virus() const { return dynamic_cast<PdaVirus*>(host->Game()); }
    // Launched and accepted: the how-to is open. Null when it is not.
    PdaVirus* AtHowTo() {
        if (!host->Launch(MiniGameHost::kPdaVirus, scene.get())) return nullptr;
        Step();
        Answer(true);
        Frames(2);
        PdaVirus* virus = Virus();
        return virus && virus->HowTo() ? virus : nullptr;
    }
    // The how-to's continue clicked and the screen painted: the play's
    // first frame is next.
    bool PaintedOver(PdaVirus& virus) {
        ClickContinue();
        return FramesUntil([&] { return virus.CurrentState() == PdaVirus::State::kPlay; }, 300);
    }
};

TEST_F(GlPlayPdaVirusTest, TheHowToSaysContinueAndAPlayFrameShowsThePieces) {
    PdaVirus* virus = AtHowTo();
    ASSERT_NE(virus, nullptr);
    const Shot howTo = Take("play_pda_virus_howto_gl.png");
    EXPECT_GT(ContinueWordPixels(howTo), kContinueWord);
    // Black round the panel: no shop behind it.
    EXPECT_EQ(
        PixelsOtherThan(howTo, 0, 0, howTo.width, (howTo.height - kHowToPanelSize) / 2, {kBlack}),
        0);
    ASSERT_TRUE(PaintedOver(*virus));
    Frames(kHalfSecond);
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_pda_virus_gl.png");
    ASSERT_EQ(virus->CurrentState(), PdaVirus::State::kPlay);
    ASSERT_EQ(shot.pixels.size(), size_t(shot.width) * size_t(shot.height));
    // The organiser's screen inside its picture, centred in the window.
    const int32_t left = shot.width / 2 - 400 + 62;
    const int32_t top = shot.height / 2 - 300 + 54;
    constexpr int32_t kScreenWidth = 675;
    constexpr int32_t kScreenHeight = 452;
    constexpr int32_t kSpriteSide = 48;
    constexpr int32_t kSpriteArea = kSpriteSide * kSpriteSide;
    EXPECT_GT(PixelsOf(shot, left, top, kScreenWidth, kScreenHeight, kScreenRed), 0)
        << "the screen";
    EXPECT_GE(PixelsOf(shot, left, top, kScreenWidth, kScreenHeight, Sprite(1)), kSpriteArea)
        << "the cannon";
    EXPECT_GE(PixelsOf(shot, left, top, kScreenWidth, kScreenHeight, Sprite(3)), kSpriteArea)
        << "the ship";
    EXPECT_GE(PixelsOf(shot, left, top, kScreenWidth, kScreenHeight, Sprite(6)),
              VirusBattle::kTargets * kSpriteArea)
        << "the skulls";

    // Space fires and A held moves the cannon: six frames on, the shot has
    // risen clear of it.
    player->Press(SDL_SCANCODE_SPACE);
    player->Release(SDL_SCANCODE_SPACE);
    player->Press(SDL_SCANCODE_A);
    const auto cannonX = int32_t(virus->Battle().Cannon().x);
    const auto cannonY = int32_t(virus->Battle().Cannon().y);
    Frames(5);
    const Shot fired = NextFrame(scene->Cameras().Current(), "play_pda_virus_shot_gl.png");
    player->Release(SDL_SCANCODE_A);
    EXPECT_GE(PixelsOf(fired, left, top, kScreenWidth, kScreenHeight, Sprite(5)), kSpriteArea / 2)
        << "the shot";
    // Six frames at 140 px/s: its right edge has left the last 20 pixels
    // of where it stood.
    constexpr int32_t kStrip = 20;
    EXPECT_EQ(
        PixelsOf(fired, cannonX + kSpriteSide - kStrip, cannonY, kStrip, kSpriteSide, Sprite(1)), 0)
        << "the cannon moved left";
}

TEST_F(GlPlayPdaVirusTest, AScriptedPlayerWinsWithTheKeys) {
    PdaVirus* virus = AtHowTo();
    ASSERT_NE(virus, nullptr);
    // From here the virus draws from the engine's generator.
    StopScriptedDraws();
    ASSERT_TRUE(PaintedOver(*virus));
    const int64_t cash = company().GetBookedCash();
    players::VirusPlayer virusPlayer(*player);
    int frames = 0;
    for (; frames < 1800 && virus->CurrentState() == PdaVirus::State::kPlay; ++frames) {
        virusPlayer.Act(virus->Battle(), kFrame);
        Step();
    }
    EXPECT_EQ(virus->Battle().Outcome(), 1)
        << frames << " frames, lives " << virus->Battle().Lives() << ", ship "
        << virus->Battle().ShipHealth();
    ASSERT_TRUE(FramesUntil([&] { return virus->Box().active; }, 90));
    EXPECT_TRUE(BoxShows(PdaVirus::kTextVirusWon));
    EXPECT_EQ(company().GetBookedCash(), cash);
}

}  // namespace
}  // namespace play_gl_test
