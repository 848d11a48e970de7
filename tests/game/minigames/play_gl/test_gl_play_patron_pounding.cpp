// The fist fight with a furious customer played through the host on the
// sample data and drawn by OpenGL: its how-to shows the word of its
// continue button, and a frame of the fight shows the shop. Kept as
// "play_patron_pounding_howto_gl.png" and "play_patron_pounding_gl.png".

#include <gtest/gtest.h>

#include "game/minigames/patron_pounding.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/play_gl/fight_player.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

class GlPlayPatronPoundingTest : public GlShopGameTest {
protected:
    PatronPounding* Pounding() const { return dynamic_cast<PatronPounding*>(host->Game()); }
};

TEST_F(GlPlayPatronPoundingTest, TheHowToSaysContinueAndAFightFrameShowsTheShop) {
    Patron* furious = nullptr;
    ASSERT_TRUE(scene->RequestCustomer(0, nullptr, &furious, nullptr));
    scene->Customers().NoteForGame(furious, scene->Customers().ParticipantId());
    scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
    ASSERT_TRUE(host->Launch(MiniGameHost::kPatronPounding, scene.get()));
    PatronPounding* game = Pounding();
    ASSERT_NE(game, nullptr);
    for (int frame = 0;
         frame < 1200 && Pounding() && game->CurrentPhase() != PatronPounding::Phase::kHowTo;
         ++frame)
        Step();
    ASSERT_EQ(Pounding(), game);
    ASSERT_EQ(game->CurrentPhase(), PatronPounding::Phase::kHowTo);
    ASSERT_NE(game->HowTo(), nullptr);
    Step();
    ContinueFromTheHowTo("play_patron_pounding_howto_gl.png");
    for (int frame = 0; frame < 15; ++frame) Step();
    ClearFrame();
    Step();
    ASSERT_EQ(game->CurrentState(), PatronPounding::State::kFight);
    const Shot shot = Take("play_patron_pounding_gl.png");
    EXPECT_GT(PixelsOffTheBackground(shot), shot.width * shot.height / 10);
}

TEST_F(GlPlayPatronPoundingTest, AScriptedPlayerKnocksHimOutWithTheMouse) {
    Patron* furious = nullptr;
    ASSERT_TRUE(scene->RequestCustomer(0, nullptr, &furious, nullptr));
    scene->Customers().NoteForGame(furious, scene->Customers().ParticipantId());
    scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
    ASSERT_TRUE(host->Launch(MiniGameHost::kPatronPounding, scene.get()));
    PatronPounding* game = Pounding();
    ASSERT_NE(game, nullptr);
    for (int frame = 0;
         frame < 1200 && Pounding() && game->CurrentPhase() != PatronPounding::Phase::kHowTo;
         ++frame)
        Step();
    ASSERT_EQ(game->CurrentPhase(), PatronPounding::Phase::kHowTo);
    Step();
    ContinueFromTheHowTo("play_patron_pounding_howto_gl.png");
    StopScriptedDraws();
    const int64_t cash = company().GetBookedCash();
    FightPlayer fightPlayer(*player, *game);
    int frames = 0;
    for (; frames < 1800 && game->CurrentState() <= PatronPounding::State::kFight; ++frames) {
        fightPlayer.Act();
        Step();
    }
    ASSERT_NE(game->HisSide(), nullptr);
    EXPECT_TRUE(game->HisSide()->KnockedOut())
        << frames << " frames, her health " << game->HerSide()->Health() << ", his "
        << game->HisSide()->Health();
    // The win's box ticked with the return key pays him off.
    for (int frame = 0; frame < 600 && !game->HerSide()->ResultBox().active; ++frame) Step();
    ASSERT_TRUE(game->HerSide()->ResultBox().active);
    player->Press(SDL_SCANCODE_RETURN);
    player->Release(SDL_SCANCODE_RETURN);
    for (int frame = 0; frame < 300 && Pounding(); ++frame) Step();
    EXPECT_EQ(Pounding(), nullptr);
    EXPECT_EQ(company().GetBookedCash(), cash + 30000);
}

}  // namespace
}  // namespace play_gl_test
