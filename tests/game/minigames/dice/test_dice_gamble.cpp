// The gamble with the Don's henchman from his visit to the settlement:
// which texts each run of throws shows, what the company pays or the Don
// thinks of it, the die's faces against the bet, the display die's turns,
// the shake refused until the die is back, and the games that end with
// nothing changed.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_key.h"
#include "framework/scene/scene_bounds.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "game/model/city_def.h"
#include "game/model/girl_def.h"
#include "game/model/shop_site.h"
#include "game/shop/shop_process.h"
#include "tests/game/minigames/dice/dice_fixture.h"
#include "tests/support/dice_thrower_test_seam.h"
#include "tests/support/geezer_die_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_site_test_seam.h"
#include "tools/mkdata/mini_games_data.h"
#include "tools/mkdata/scene_writers.h"

namespace games_test {
namespace {

using G = GeezerGamble;

// Compares component by component, so each coordinate may be off by just under 0.001. The values
// come out of float matrix products, where exact equality would fail on rounding.
bool Near(const RwVec3& a, const RwVec3& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
           std::fabs(a.z - b.z) < 1e-3f;
}

// Checks the three axes and leaves pos out, so two matrices at different places still match when
// they are turned alike.
bool SameRotation(const RwXformMatrix& a, const RwXformMatrix& b) {
    return Near(a.right, b.right) && Near(a.up, b.up) && Near(a.at, b.at);
}

}  // namespace

// Each run of throws shows its texts; five seconds after the last the
// settlement follows, the tick ends the game and his visit.
TEST_F(DiceTest, RunsOfThrowsAndWhatTheCompanyPays) {
    // One throw of a run: tick is the answer given to the bet's box, face the number the generator
    // answers, counted from 0, and text what the box must show once the verdict is in.
    struct Roll {
        bool tick;
        uint32_t face;
        TextKey text;
    };
    // cash is what the company holds when the throws begin, cashAfter and dispositionAfter what
    // must be left once the settlement is shown. protection is the last field and defaults to
    // false, so a row can leave it out.
    struct Case {
        const char* what;
        std::vector<Roll> throws;
        int32_t dealKind;
        int32_t cash;
        TextKey settlement;
        int32_t cashAfter;
        float dispositionAfter;
        bool protection = false;
    };
    constexpr int32_t kCharge = 1500;
    constexpr float kDisposition = 0.5f;
    // The one shop, of level 1, on a site of this price is worth 200.00.
    constexpr int32_t kSitePrice = 1000000;
    // The 200.00 above written in hundredths, the unit of the other amounts here too: a charge of
    // 1500 is 15.00.
    constexpr int32_t kShopsValue = 20000;
    // A match goes to whoever first has two throws, so a row has two or three. In "win, lose, win"
    // a tick on 3 wins, a tick on 2 loses and a cross on 0 wins. A lost match costs twice the
    // charge: 5000 - 3000 leaves 2000, while 2999 is one short, so nothing is taken and the Don's
    // mood drops instead. Under protection the shops' value is doubled as well: 100000 - 2 * 21500
    // leaves 57000. Without a deal the cost is 0, which a cash of 0 can meet and -100 cannot.
    const Case cases[] = {
        {"win, win",
         {{true, 1, G::kTextBetAfterWin}, {false, 2, G::kTextMatchWon}},
         1,
         5000,
         G::kTextNothingPaid,
         5000,
         kDisposition},
        {"lose, lose",
         {{true, 0, G::kTextBetAfterLoss}, {false, 5, G::kTextMatchLost}},
         1,
         5000,
         G::kTextPaid,
         5000 - 2 * kCharge,
         kDisposition},
        {"lose, lose, short of twice the charge",
         {{false, 1, G::kTextBetAfterLoss}, {true, 4, G::kTextMatchLost}},
         1,
         2 * kCharge - 1,
         G::kTextCannotPay,
         2 * kCharge - 1,
         kDisposition - G::kDispositionLoss},
        {"win, lose, win",
         {{true, 3, G::kTextBetAfterWin},
          {true, 2, G::kTextBetAfterLoss},
          {false, 0, G::kTextMatchWon}},
         1,
         5000,
         G::kTextNothingPaid,
         5000,
         kDisposition},
        {"lose, win, lose",
         {{false, 3, G::kTextBetAfterLoss},
          {false, 4, G::kTextBetAfterWin},
          {true, 2, G::kTextMatchLost}},
         1,
         5000,
         G::kTextPaid,
         5000 - 2 * kCharge,
         kDisposition},
        {"lose, lose under protection: the shops' value too",
         {{true, 0, G::kTextBetAfterLoss}, {false, 5, G::kTextMatchLost}},
         1,
         100000,
         G::kTextPaid,
         100000 - 2 * (kCharge + kShopsValue),
         kDisposition,
         true},
        {"no deal: a lost match pays nothing",
         {{true, 0, G::kTextBetAfterLoss}, {true, 2, G::kTextMatchLost}},
         0,
         0,
         G::kTextPaid,
         0,
         kDisposition},
        {"no deal and cash below zero",
         {{true, 0, G::kTextBetAfterLoss}, {true, 2, G::kTextMatchLost}},
         0,
         -100,
         G::kTextCannotPay,
         -100,
         kDisposition - G::kDispositionLoss},
    };
    // The rows share one shop, company and host, so each pass sets up its own dealings and must
    // leave the visit finished and the girl back at her post before the next henchman is sent in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The Don's dealings start over: his mood back at kDisposition.
        company().ResetDon();
        // Comes after the reset, so that this row's deal and charge are the ones in force when the
        // henchman arrives.
        company().SetDonCharge(c.dealKind, kCharge);
        if (c.protection) company().BuyDonProtection();
        ShopSiteTestSeam::PricedAt(*GetGame().company->GetCity()->GetSites().at(0), kSitePrice);
        GeezerGamble* game = AtFirstBet();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(Shown(), G::kTextFirstBet);
        // Set only now, with the first bet open, so that nothing booked during the visit and the
        // intro can shift the amount the settlement starts from.
        model_kit::ReachCash(company(), c.cash);
        for (const Roll& t : c.throws) {
            ASSERT_TRUE(Throw(game, t.tick, t.face));
            EXPECT_EQ(Shown(), t.text);
            EXPECT_EQ(game->Thrower()->Face(), int(t.face));
        }
        // The last throw decides the match and leads to kPayment, where the earlier ones went back
        // to kBet. A frame later the cash must still be untouched, because the money moves with
        // the settlement and not with the verdict.
        ASSERT_EQ(game->CurrentPlayState(), G::PlayState::kPayment);
        Step();
        EXPECT_EQ(company().GetBookedCash(), c.cash);
        // Six seconds leave room for the five-second wait on the verdict plus the steps around it.
        ASSERT_TRUE(
            StepUntil([&] { return game->CurrentPlayState() == G::PlayState::kSettlement; }, 6.0f));
        EXPECT_GT(app->totalTime - game->ResultTime(), G::kVerdictSeconds);
        EXPECT_EQ(Shown(), c.settlement);
        EXPECT_EQ(company().GetBookedCash(), c.cashAfter);
        EXPECT_FLOAT_EQ(company().GetDonDisposition(), c.dispositionAfter);
        EXPECT_NE(GetHenchman(), nullptr);
        Answer(true);
        Step();
        EXPECT_EQ(host->Game(), nullptr);
        EXPECT_EQ(GetHenchman(), nullptr);
        // Within a Step the scene ticks before the host updates, so what the host changes in one
        // frame reaches the shop's tick in the next. Hence a second step before runningHost is
        // checked.
        Step();
        EXPECT_EQ(GetShopProcess().runningHost, nullptr);
        EXPECT_TRUE(StepUntil([&] { return girl->State() == WorkerState::IdleAtPost; }, 10.0f))
            << int32_t(girl->State());
    }
}

// The intro's scene and the how-to: music, the henchman's gesture after
// her calming, the first bet with the music lowered.
TEST_F(DiceTest, TheIntroRunsItsSceneThenTheFirstBet) {
    GeezerGamble* game = Launched();
    ASSERT_NE(game, nullptr);
    std::vector<G::Intro> seen;
    // The condition is asked before each step and once more at the end, so the state right after
    // the launch is recorded too.
    ASSERT_TRUE(StepUntil(
        [&] {
            // Records changes only: a state that lasts many frames is entered once, and one that
            // came back later would appear twice and fail the comparison with order.
            if (seen.empty() || seen.back() != game->CurrentIntroState())
                seen.push_back(game->CurrentIntroState());
            return game->CurrentIntroState() == G::Intro::kHowTo;
        },
        30.0f));
    const std::vector<G::Intro> order = {G::Intro::kIntroBegin,   G::Intro::kAwaitGeezer,
                                         G::Intro::kAwaitDemand,  G::Intro::kAwaitCalm,
                                         G::Intro::kAwaitGesture, G::Intro::kPause,
                                         G::Intro::kHowToSetUp,   G::Intro::kHowTo};
    EXPECT_EQ(seen, order);
    RecordingTrack* track = music.Track("Music/Druvo/Mini Games/Zedeza Duzuva");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->looping);
    ASSERT_NE(game->Thrower(), nullptr);
    ASSERT_NE(game->Thrower()->Die(), nullptr);
    EXPECT_EQ(game->Thrower()->Die()->CurrentState(), GeezerDie::State::kHeld);
    EXPECT_NE(girl->FindActiveAnim("diceholdidle"), nullptr);
    game->CloseInstructions(0);
    Step();
    EXPECT_EQ(game->CurrentPlayState(), G::PlayState::kBet);
    EXPECT_EQ(Shown(), G::kTextFirstBet);
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(track->volumes.empty());
    EXPECT_FLOAT_EQ(track->volumes.back(), 0.6f);
}

// The press and release on the how-to's continue button close it and
// throw nothing: the first bet comes with the die still in her hand.
TEST_F(DiceTest, TheContinueClickThrowsNothing) {
    GeezerGamble* game = Launched();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(StepUntil([&] { return game->CurrentIntroState() == G::Intro::kHowTo; }, 30.0f));
    ASSERT_NE(game->ContinueButton(), nullptr);
    const TextButton* button = game->ContinueButton();
    MouseDevice* mouse = app->input->GetMouse();
    // The button's position is relative to the how-to box, so box offset, button offset and half
    // the button's size add up to its centre on the screen.
    mouse->SetX(game->HowTo()->x + button->x + button->width / 2);
    mouse->SetY(game->HowTo()->y + button->y + button->height / 2);
    // Button() updates the input manager itself, so the press and the release both arrive without
    // a frame of the game between them, and the how-to must be gone before the next Step.
    Button(true);
    Button(false);
    EXPECT_EQ(game->HowTo(), nullptr);
    // One second of frames, time for a wrongly started throw to show in the state or the count.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(game->CurrentPlayState(), G::PlayState::kBet);
    EXPECT_EQ(Shown(), G::kTextFirstBet);
    EXPECT_EQ(game->Thrower()->CurrentState(), DiceThrower::State::kReady);
    EXPECT_EQ(game->Thrower()->ThrowCount(), 0);
    // Nor does a click while the bet's box is open.
    Button(true);
    Button(false);
    Step();
    EXPECT_EQ(game->Thrower()->CurrentState(), DiceThrower::State::kReady);
    EXPECT_EQ(Shown(), G::kTextFirstBet);
}

// Thrown, the die leaves her hand along her look, clatters off the floor
// and comes to rest above it in front of her.
TEST_F(DiceTest, TheThrownDieBouncesAndRestsInFrontOfHer) {
    // Goes through the throw by hand instead of calling Throw(), because the die's states on the
    // way are what is checked.
    GeezerGamble* game = AtFirstBet();
    ASSERT_NE(game, nullptr);
    Answer(true);
    Step();
    // A copy taken before the throw, so that later movement of hers does not shift the directions
    // and the floor height the die is measured against.
    const RwXformMatrix her = girl->GetWorldMatrix();
    Button(true);
    Step();
    EXPECT_EQ(game->Thrower()->Die()->CurrentState(), GeezerDie::State::kInHand);
    Button(false);
    ASSERT_TRUE(StepUntil(
        [&] { return game->Thrower()->CurrentState() == DiceThrower::State::kThrown; }, 5.0f));
    const GeezerDie& die = *game->Thrower()->Die();
    EXPECT_EQ(die.CurrentState(), GeezerDie::State::kFlying);
    // A positive dot product means the die flies less than 90 degrees away from her look; the
    // resting place is tested the same way further down.
    EXPECT_GT(RwVec3_Dot(die.Direction(), her.at), 0.0f);
    // face() is still 0 from SetUp, so the tick loses. One loss does not decide the match, and
    // play returns to kBet with a text in the box.
    ASSERT_TRUE(StepUntil(
        [&] { return game->CurrentPlayState() == G::PlayState::kBet && Shown() != TextKey{}; },
        10.0f));
    EXPECT_EQ(die.CurrentState(), GeezerDie::State::kAtRest);
    EXPECT_NE(std::find(sound.played.begin(), sound.played.end(), GeezerDie::kBounceSound),
              sound.played.end());
    RwSphere rest{};
    ASSERT_NE(GetClumpWorldSphere(die.Clump(), &rest), nullptr);
    EXPECT_GT(RwVec3_Dot(RwVec3_Sub(rest.centre, her.pos), her.at), 0.0f);
    EXPECT_GT(rest.centre.y, her.pos.y);
}

// A tick bets on an odd face, a cross on an even one.
TEST_F(DiceTest, TheBetDecidesWhichFacesWin) {
    for (uint32_t f = 0; f < 6; ++f) {
        for (const uint8_t choice : {uint8_t(0), uint8_t(1)}) {
            // A fresh thrower for each of the twelve pairs, so no result carries over. The die is
            // put to rest through the seam, without a flight, and a single Update has to read it.
            DiceThrower thrower;
            DiceThrowerTestSeam::HoldDie(thrower, girl, std::make_unique<GeezerDie>());
            thrower.BetOn(choice == 1);
            GeezerDieTestSeam::ComeToRestOn(*thrower.Die(), int32_t(f));
            thrower.Update(kStep);
            const bool odd = f % 2 == 1;
            // Won when the parity agrees with the bet: face 3 with a cross gives odd true against
            // false, a loss, and face 4 with a cross gives false against false, a win.
            EXPECT_EQ(thrower.ThrowResult(),
                      odd == (choice == 1) ? DiceThrower::Result::kWon : DiceThrower::Result::kLost)
                << f << " " << int(choice);
            EXPECT_EQ(thrower.Face(), int32_t(f));
            // Reading the die takes its result away: it is back at -1 while the thrower keeps the
            // face.
            EXPECT_EQ(thrower.Die()->Result(), -1);
        }
    }
}

// Every face has a pose of its own, face 2 the die as loaded, and a turn
// ends on it after a second.
TEST_F(DiceTest, EachFaceTurnsTheDisplayDieToItsOwnPose) {
    GeezerGamble* game = AtFirstBet();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->DisplayDie(), nullptr);
    EXPECT_TRUE(SameRotation(game->DisplayPose(2), game->DisplayBase()));
    RwXform* frame = game->DisplayDie()->xform;
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        for (int other = 0; other < f; ++other)
            EXPECT_FALSE(SameRotation(game->DisplayPose(f), game->DisplayPose(other))) << other;
        const RwVec3 x{1.0f, 0.0f, 0.0f};
        // Moves the die 33 degrees off whatever pose it has, so the turn starts away from its
        // target and reaching the pose proves something.
        RwXform_Rotate(frame, &x, 33.0f, RW_COMBINE_PRE);
        game->DisplayTurn().Start(frame->modelling, game->DisplayPose(f));
        Step();
        // After one step of 0.1 s the one-second turn must still be going. Up to ten more make 1.1
        // s, a step to spare for rounding in the summed time.
        EXPECT_TRUE(game->DisplayTurn().Running());
        for (int i = 0; i < 10 && game->DisplayTurn().Running(); ++i) Step();
        EXPECT_FALSE(game->DisplayTurn().Running());
        EXPECT_TRUE(SameRotation(frame->modelling, game->DisplayPose(f)));
    }
}

// Until the die is back in her hand a held button shakes nothing; girl 9
// hands it back after 1.5 s, the others when their pick-up has played.
TEST_F(DiceTest, NoShakeUntilTheDieIsBack) {
    struct Case {
        int id;
        float pickUp;
    };
    // The order matters: the fixture's own girl plays first, since the second row takes her out of
    // the shop for good.
    const Case cases[] = {{kGirl, kMkdataDicePickUpSeconds},
                          {DiceThrower::kQuickPicker, DiceThrower::kQuickPickUp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.id != kGirl) {
            ASSERT_TRUE(scene->RemoveWorker(kGirl));
            GirlDef* record = GetGirlDef(c.id);
            ASSERT_NE(record, nullptr);
            // Shop and duty are set on the record before the scene is asked to add her, and the
            // check on RecordId() further down confirms that she is the one throwing.
            record->SetShop(scene->GetShop());
            record->duty = 0;
            ASSERT_TRUE(scene->AddFranchiseStaff(c.id));
        }
        company().SetDonCharge(0, company().GetDonCharge());
        GeezerGamble* game = AtFirstBet();
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->Thrower()->Girl()->RecordId(), c.id);
        // A tick on face 1 wins the first throw and leaves the match open, so a second bet follows
        // while the die is still lying where it landed.
        ASSERT_TRUE(Throw(game, true, 1));
        ASSERT_EQ(game->CurrentPlayState(), G::PlayState::kBet);
        Answer(true);
        Step();
        DiceThrower& thrower = *game->Thrower();
        // kReady does not by itself mean the die is in her hand. Here the press changes nothing,
        // while the same press at the end of the pass starts kShaking; ThrowTime() back at 0 marks
        // the difference.
        Button(true);
        EXPECT_EQ(thrower.CurrentState(), DiceThrower::State::kReady);
        Button(false);
        ASSERT_TRUE(StepUntil(
            [&] { return thrower.CurrentState() == DiceThrower::State::kPickingUp; }, 10.0f));
        const float start = app->totalTime;
        Button(true);
        EXPECT_EQ(thrower.CurrentState(), DiceThrower::State::kPickingUp);
        Button(false);
        ASSERT_TRUE(
            StepUntil([&] { return thrower.CurrentState() == DiceThrower::State::kReady; }, 10.0f));
        // Both ends of the pick-up are noticed only on whole steps, so the measured time may be
        // off by a step or so at either end; the tolerance is 0.25 s.
        EXPECT_NEAR(app->totalTime - start, c.pickUp, 2.5f * kStep);
        EXPECT_EQ(thrower.ThrowTime(), 0.0f);
        EXPECT_EQ(thrower.Die()->CurrentState(), GeezerDie::State::kHeld);
        Button(true);
        EXPECT_EQ(thrower.CurrentState(), DiceThrower::State::kShaking);
        Button(false);
        // Ends the game in the middle of the match, with no settlement, so the next pass can
        // launch a new one.
        host->End();
        Step();
    }
}

// Without the henchman or a die to throw the game ends before it changes
// anything; his visit ends with it.
TEST_F(DiceTest, WithoutHenchmanOrDieTheGameEndsWithNothingChanged) {
    const std::string dieFile = "MiniGames/Models/" + OnDisk("obj_mini_die.rws");
    struct Case {
        const char* what;
        bool henchman;
        std::function<void()> arrange;
    };
    // The rows build on each other: the die file is there for the first, hidden for the second,
    // and for the third a new one is written at the same path, holding a texture dictionary and
    // nothing else.
    const Case cases[] = {
        {"no henchman", false, [] {}},
        {"no die file", true, [&] { HideData(dieFile); }},
        {"a die file without a clump", true,
         [&] {
             ASSERT_TRUE(mkdata::WriteSceneFile(
                 DataPath(dieFile), {mkdata::Textures({{"tx8_nodie", 0x808080FFu}}, 8)}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        model_kit::ReachCash(company(), 5000);
        company().ResetDon();
        company().SetDonCharge(1, 1500);
        if (c.henchman) {
            // The launch itself succeeds even without a usable die; the game ends during the steps
            // that follow.
            ASSERT_NE(Launched(), nullptr);
        } else {
            // With no henchman there is no gamble to choose, so the test names the running host
            // and launches the game itself.
            GetShopProcess().runningHost = host;
            ASSERT_TRUE(host->Launch(MiniGameHost::kGeezerGamble, scene.get()));
        }
        ASSERT_TRUE(StepUntil([&] { return host->Game() == nullptr; }, 30.0f));
        // With this deal a lost match would leave 2000, and a refused payment would lower the
        // disposition, so 5000 and 0.5 together rule out both settlements.
        EXPECT_EQ(company().GetBookedCash(), 5000);
        EXPECT_FLOAT_EQ(company().GetDonDisposition(), 0.5f);
        EXPECT_EQ(GetHenchman(), nullptr);
        EXPECT_EQ(girl->InMiniGame(), 0);
        Step();
        EXPECT_EQ(GetShopProcess().runningHost, nullptr);
        EXPECT_TRUE(StepUntil([&] { return girl->State() == WorkerState::IdleAtPost; }, 10.0f))
            << int32_t(girl->State());
    }
}

}  // namespace games_test
