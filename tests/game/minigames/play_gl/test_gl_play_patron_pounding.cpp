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
    // A customer noted as furious with her, the fight launched and its
    // cut-scene run: the how-to is open. Null when it is not reached.
    PatronPounding* AtHowTo() {
        Patron* furious = nullptr;
        if (!scene->RequestCustomer(0, nullptr, &furious, nullptr)) return nullptr;
        scene->Customers().NoteForGame(furious, scene->Customers().ParticipantId());
        scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
        if (!host->Launch(MiniGameHost::kPatronPounding, scene.get())) return nullptr;
        PatronPounding* game = Pounding();
        const bool shown = FramesUntil(
            [&] {
                return Pounding() != game || game->CurrentPhase() == PatronPounding::Phase::kHowTo;
            },
            1200);
        return shown && Pounding() == game && game->HowTo() ? game : nullptr;
    }
};

TEST_F(GlPlayPatronPoundingTest, TheHowToSaysContinueAndAFightFrameShowsTheShop) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png");
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_patron_pounding_gl.png");
    ASSERT_EQ(game->CurrentState(), PatronPounding::State::kFight);
    ExpectAFullPicture(shot);
}

TEST_F(GlPlayPatronPoundingTest, AScriptedPlayerKnocksHimOutWithTheMouse) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png", 0);
    StopScriptedDraws();
    const int64_t cash = company().GetBookedCash();
    FightPlayer fightPlayer(*player, *game);
    int frames = 0;
    for (; frames < 1800 && game->CurrentState() <= PatronPounding::State::kFight; ++frames) {
        fightPlayer.Act();
        ProgramFrame();
    }
    ASSERT_NE(game->HisSide(), nullptr);
    EXPECT_TRUE(game->HisSide()->KnockedOut())
        << frames << " frames, her health " << game->HerSide()->Health() << ", his "
        << game->HisSide()->Health();
    // The win's box ticked with the return key pays him off.
    ASSERT_TRUE(FramesUntil([&] { return game->HerSide()->ResultBox().active; }, 600));
    player->Press(SDL_SCANCODE_RETURN);
    player->Release(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(FramesUntil([&] { return !Pounding(); }, 300));
    EXPECT_EQ(company().GetBookedCash(), cash + 30000);
}

}  // namespace
}  // namespace play_gl_test
