// The fist fight with a furious customer played through the host on the
// sample data and drawn by OpenGL: its how-to shows the word of its
// continue button, and a frame of the fight shows the shop; started at the
// counter, it shows him from her eyes; between his bursts the view from her
// eyes holds, and the left button's jab moves it; a scripted player with
// the mouse alone knocks him out. Kept as
// "play_patron_pounding_howto_gl.png", "play_patron_pounding_gl.png",
// "play_patron_pounding_counter_howto_gl.png" and
// "play_patron_pounding_counter_gl.png", and
// "play_patron_pounding_jab_gl.png", "..._jab_held_gl.png" and
// "..._jab_jabbed_gl.png".

#include <gtest/gtest.h>

#include "game/minigames/fighter.h"
#include "game/minigames/patron_pounding.h"
#include "game/shop/customer.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/players/fight_player.h"

namespace play_gl_test {
namespace {

using Move = Fighter::Move;

class GlPlayPatronPoundingTest : public GlShopGameTest {
protected:
    PatronPounding* Pounding() const { return dynamic_cast<PatronPounding*>(host->Game()); }
    // A customer noted as furious with her (once he stands at the counter
    // when asked, as a badly served one does), the fight launched and its
    // cut-scene run: the how-to is open. Null when it is not reached.
    PatronPounding* AtHowTo(bool atTheCounter = false) {
        Patron* furious = nullptr;
        ServePoint* counter = atTheCounter ? scene->Grids().Points().front().get() : nullptr;
        if (!scene->RequestCustomer(0, counter, &furious, nullptr)) return nullptr;
        if (atTheCounter && !FramesUntil([&] { return AtTheCounter(*furious); }, 1800))
            return nullptr;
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
    static bool AtTheCounter(const Customer& customer) {
        const CustomerState state = customer.State();
        return state == CustomerState::AtCounter || state == CustomerState::Order ||
               state == CustomerState::AwaitOrder;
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

// Started at the counter, as a badly served customer starts it, the fight
// is seen from her eyes: he fills the frame's middle, and the top of his
// head shows in its upper half with the shop over it.
TEST_F(GlPlayPatronPoundingTest, FromTheCounterTheFightIsSeenFromHerEyes) {
    PatronPounding* game = AtHowTo(true);
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_counter_howto_gl.png");
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_patron_pounding_counter_gl.png");
    ASSERT_EQ(game->CurrentState(), PatronPounding::State::kFight);
    EXPECT_GT(PixelsInTheMiddle(shot, CustomerBodies()), shot.width * shot.height / 9 / 4);
    const int32_t top = TopRowOf(shot, CustomerBodies());
    EXPECT_GT(top, 0);
    EXPECT_LT(top, shot.height / 2);
}

TEST_F(GlPlayPatronPoundingTest, BetweenHisBurstsTheLeftButtonJabs) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png", 0);
    // His pause between bursts, her hit taken: neither moves. Every draw is
    // 0, so he blocks her jab and only the jab itself can show.
    ASSERT_TRUE(FramesUntil(
        [&] {
            return game->HisSide()->CurrentMove() == Move::kPause &&
                   game->HerSide()->CurrentMove() == Move::kStance;
        },
        600));
    ExpectAnAnswer(HeldThenAnswered(scene->Cameras().Current(), "play_patron_pounding_jab",
                                    "jabbed", 6, [&](int frame) {
                                        if (frame != 0) return;
                                        player->Button(SDL_BUTTON_LEFT, true);
                                        player->Button(SDL_BUTTON_LEFT, false);
                                    }));
    EXPECT_EQ(game->HerSide()->CurrentMove(), Move::kLeftJab);
    EXPECT_EQ(game->HisSide()->CurrentMove(), Move::kBlockLeft);
}

TEST_F(GlPlayPatronPoundingTest, AScriptedPlayerKnocksHimOutWithTheMouse) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png", 0);
    StopScriptedDraws();
    const int64_t cash = company().GetBookedCash();
    players::FightPlayer fightPlayer(*player, *game);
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
