// The rat siege through the real host in the generated shop: its boxes and
// the exterminator's price, the timer, the outcomes, the dirt it shows on
// the floor, and the rats, piles and weapons with the draws scripted.

#include <gtest/gtest.h>

#include "engine/core/image/texture.h"
#include "framework/scene/layer_manager.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/device_draws.h"
#include "tests/game/minigames/games/rat_siege_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/rat_siege_test_seam.h"

namespace games_test {
namespace {

TEST_F(RatSiegeTest, TheOfferPaysTheExterminatorOrPlaysWhenCashIsShort) {
    struct Case {
        const char* what;
        int32_t cash;
        bool plays;
    };
    for (const Case& c : {Case{"a dollar", 100, false}, Case{"99 cents", 99, true}}) {
        SCOPED_TRACE(c.what);
        model_kit::ReachCash(company(), c.cash);
        RatSiege* siege = Launch();
        ASSERT_NE(siege, nullptr);
        EXPECT_TRUE(BoxShows(MiniGameScreen::kRatSiegeIntroText));
        Answer(false);
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_TRUE(BoxShows(RatSiege::kTextOffer));
        Answer(true);
        Frame(0.1f);
        if (!c.plays) {
            EXPECT_TRUE(BoxShows(RatSiege::kTextPaid));
            EXPECT_EQ(company().GetBookedCash(), 0);
            Answer(true);
            Frame(0.1f);
            Frame(0.1f);
            EXPECT_EQ(host->Game(), nullptr);
        } else {
            EXPECT_TRUE(BoxShows(RatSiege::kTextNoCash));
            EXPECT_EQ(company().GetBookedCash(), 99);
            Answer(true);
            Frame(0.1f);
            EXPECT_EQ(siege->CurrentState(), RatSiege::State::kIntro);
            EXPECT_NE(siege->CurrentPhase(), RatSiege::Phase::kNoPhase);
            host->CleanupGame();
        }
        host->AcknowledgeEnd();
    }
}

TEST_F(RatSiegeTest, CrossingTheOfferStartsThePlayAndTheTimerFollowsTheDifficulty) {
    RatSiege* siege = Launch();
    ASSERT_NE(siege, nullptr);
    Answer(false);
    Frame(0.1f);
    Frame(0.1f);
    Answer(false);
    Frame(0.1f);
    EXPECT_EQ(siege->CurrentState(), RatSiege::State::kIntro);
    Frame(0.1f);
    EXPECT_EQ(siege->CurrentPhase(), RatSiege::Phase::kCameraIntro);
    const float times[] = {105.0f, 90.0f, 60.0f};
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        company().ChooseForNewGame(NewGameChoice::Difficulty, difficulty);
        RatSiege fresh;
        EXPECT_EQ(fresh.TimeLeft(), times[difficulty]);
        // Before its camera exists, shaking it does nothing.
        fresh.ShakeCamera();
        EXPECT_EQ(fresh.GameCamera(), nullptr);
    }
}

TEST_F(RatSiegeTest, ThePlayStartsWithThreeRatsInTheirPilesAndTheLadleInHand) {
    RatSiege* siege = Play();
    ASSERT_NE(siege, nullptr);
    ASSERT_NE(siege->Weapon(), nullptr);
    EXPECT_TRUE(siege->Weapon()->LadleInHand());
    EXPECT_EQ(siege->Rats().Rats().size(), 3u);
    EXPECT_EQ(siege->Rats().Spawned(), 3);
    EXPECT_TRUE(siege->Swarm().Rats().empty());
    EXPECT_FALSE(scene->Doors().HeldOpen());
    EXPECT_NE(music.Track("Music/Druvo/Mini Games/Zoz Iduzi"), nullptr);
}

TEST_F(RatSiegeTest, KillingTwentyBringsStockAndRunningOutOfTimeCostsReputation) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "timed out");
        model_kit::ReachReputation(*scene->GetShop(), 200.0f);
        const int32_t stock = scene->GetShop()->GetStock(8);
        RatSiege* siege = Play();
        ASSERT_NE(siege, nullptr);
        if (won) {
            RatSiegeTestSeam::KillTheLastRat(*siege);
        } else {
            RatSiegeTestSeam::LeaveSeconds(*siege, 0.05f);
        }
        Step(0.1f);
        EXPECT_EQ(siege->CurrentState(), RatSiege::State::kResult);
        EXPECT_TRUE(BoxShows(won ? RatSiege::kTextSiegeWon : RatSiege::kTextTimeOut));
        EXPECT_EQ(scene->GetShop()->GetStock(8), stock + (won ? 20 : 0));
        EXPECT_FLOAT_EQ(scene->GetShop()->GetReputation(), won ? 200.0f : 180.0f);
        Answer(true);
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_EQ(host->Game(), nullptr);
        host->AcknowledgeEnd();
    }
}

// The siege clears the shop and lets none of its customers in, so no order
// waits on her; once it is over she is back at her post and her counter
// sells.
TEST_F(RatSiegeTest, HerCounterSellsAgainAfterThePlay) {
    model_kit::StockEveryIngredient(*scene->GetShop(), 100);
    RatSiege* siege = Play();
    ASSERT_NE(siege, nullptr);
    RatSiegeTestSeam::KillTheLastRat(*siege);
    Step(0.1f);
    ASSERT_EQ(siege->CurrentState(), RatSiege::State::kResult);
    Answer(true);
    for (int n = 0; n < 10 && host->Game(); ++n) Step(0.1f);
    ASSERT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(HerCounterSellsWithinAMinute());
}

TEST_F(RatSiegeTest, WithoutAWeaponThePlayEndsAtOnceChangingNothing) {
    RatSiege* siege = Play();
    ASSERT_NE(siege, nullptr);
    RatSiegeTestSeam::LoseTheWeapons(*siege);
    const float reputation = scene->GetShop()->GetReputation();
    Frame(0.1f);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(host->HasEnded());
    EXPECT_EQ(scene->GetShop()->GetReputation(), reputation);
}

TEST_F(RatSiegeTest, TheTimerTurnsRedAndBeepsAtEachOfItsLastTenSeconds) {
    RatSiege* siege = Play();
    ASSERT_NE(siege, nullptr);
    RatSiegeTestSeam::LeaveSeconds(*siege, 10.5f);
    sound.played.clear();
    int beeps = 0;
    for (int frame = 0; frame < 21; ++frame) {
        Step(0.5f);
        for (const std::string& s : sound.played) beeps += s == "Bleeps/anotherbeep3" ? 1 : 0;
        sound.played.clear();
        if (siege->CurrentState() != RatSiege::State::kPlay) break;
    }
    // 9 down to 0.
    EXPECT_EQ(beeps, 10);
}

// The shop view draws none of its floor's mess while a game runs: the
// siege's own picture shows the dirt under the rats, through the view's
// decals under their dirt pictures.
TEST_F(RatSiegeTest, ThePlayShowsTheDirtOnTheShopFloor) {
    ASSERT_TRUE(LayerManager::Init());  // the application's shutdown ends them
    RatSiege* siege = Play();
    ASSERT_NE(siege, nullptr);
    // A walker's dirt, on the first block with floor under it.
    const RwVec3 east{1.0f, 0.0f, 0.0f};
    const WalkGrid& grid = scene->Grids().Floor();
    for (int row = 0; row < grid.rowCount && scene->Mess().Decals().empty(); row += 2)
        for (int column = 0; column < grid.columnCount && scene->Mess().Decals().empty();
             column += 2)
            scene->AddMessAtCell(column, row, &east);
    ASSERT_FALSE(scene->Mess().Decals().empty());
    const RwTex* dirt = scene->Mess().DirtTexture(scene->Mess().Decals().begin()->second.Kind());
    ASSERT_NE(dirt, nullptr);
    d3d9::Recording().log.Clear();
    Step(0.1f);
    EXPECT_EQ(minigames_test::DrawsUnder(dirt->surface), 1)
        << minigames_test::BindingOf(dirt->surface);
}

}  // namespace
}  // namespace games_test
