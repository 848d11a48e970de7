// The UFO visit on the generated shop's waypoints: arrival, the choice of a
// customer, capture and beam, hovering, scorch marks and the two ways the
// player ends it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/model/event_payments.h"
#include "game/shop/shop_events.h"
#include "game/shop/shop_ufo.h"
#include "tests/game/shop/shop_tick_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

// A visit needs StartUfoVisit() and then a full second of updates before the saucer counts as
// arrived, so most tests begin with Arrived(). After that they drive the scene in two ways:
// UpdateUfo() steps the saucer by itself, while Tick() goes through the scene's update and
// therefore also sees the pause and the customer list.
class ShopUfoTest : public ShopTickTest {
protected:
    // A visit that has arrived.
    void Arrived() {
        ASSERT_TRUE(scene->StartUfoVisit());
        scene->UpdateUfo(1.0f);
        // The exact comparison holds because progress is clamped at 1 and does not run on.
        ASSERT_EQ(scene->Ufo().VisitProgress(), 1.0f);
    }
    // The customer stands in the shop world with a model of its own (a
    // flat quad two units wide at its feet).
    void InWorld(FakePatron* customer) {
        // Init gives the customer its clump, which has to exist before it can be placed.
        ASSERT_TRUE(customer->Init(scene->Assets().TrayModel()));
        ActorTestSeam::StandAt(*customer, RwVec3{100.0f, 0.5f, 40.0f});
        // Standing the actor somewhere sets its position; the clump has a transform of its own, so
        // the position is copied there for the beam's line to meet the model in the right place.
        RwXform_Translate(customer->clump->xform, &customer->Position(), RW_COMBINE_REPLACE);
        RpWorld_AddClump(scene->World(), customer->clump);
    }
    void Ticks(int count, float dt) {
        for (int i = 0; i < count; ++i) scene->Tick(dt);
    }
};

TEST_F(ShopUfoTest, NoVisitWithoutTheFirstWaypointOrTheSaucer) {
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    // Kept so that the second half of the test can put the full shop back and lack nothing but the
    // saucer.
    const mkdata::ShopDescription whole = shop;
    std::erase_if(shop.locators, [](const auto& l) { return l.name == "robWp0"; });
    // The old scene goes before its shop data is rewritten, and the new one is loaded from the
    // shortened description.
    scene.reset();
    WriteShop(shop);
    scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->StartUfoVisit());
    // As an event it is spent all the same.
    scene->GetShop()->SetClosed(false);
    model_kit::ReachCash(company(), 500000);
    // With events 1 to 4 already done, the UFO is the one left. The done list then holds kUfo
    // alone, so a new round has begun with it although no visit started.
    process().doneEvents = {1, 2, 3, 4};
    process().eventTimerSet = 1;
    scene->Tick(0.0f);
    EXPECT_EQ(scene->Ufo().VisitProgress(), 0.0f);
    EXPECT_EQ(process().doneEvents, std::vector<int32_t>{ShopEventId::kUfo});
    scene.reset();
    WriteShop(whole);
    scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    // The waypoints are back at this point, so the refusal comes from the released model alone.
    scene->Ufo().ReleaseModel();
    EXPECT_FALSE(scene->StartUfoVisit());
}

TEST_F(ShopUfoTest, ItArrivesInOneRealSecondAboveTheFirstWaypoint) {
    ASSERT_TRUE(scene->StartUfoVisit());
    EXPECT_EQ(RpClump_GetWorld(scene->Ufo().Clump()), scene->World());
    const RwVec3 first = scene->Grids().RobberyWaypoints().at(0);
    EXPECT_FLOAT_EQ(scene->GetUfoPosition().y, first.y + Ufo::kHoverHeight);
    EXPECT_FLOAT_EQ(scene->GetUfoPosition().x, first.x);
    // The countdown to the first attempt on a customer is already set when the visit starts, not
    // when the saucer arrives.
    EXPECT_FLOAT_EQ(ShopSceneTestSeam::UfoLegOf(*scene).countdown, Ufo::kFirstAttempt);
    app->menuOpen = true;
    scene->Tick(0.5f);
    EXPECT_LT(scene->Ufo().VisitProgress(), 0.001f) << "paused";
    app->menuOpen = false;
    scene->Tick(0.5f);
    EXPECT_NEAR(scene->Ufo().VisitProgress(), 0.5f, 0.001f);
    // 0.5 + 0.6 would make 1.1; progress stops at exactly 1.
    scene->Tick(0.6f);
    EXPECT_EQ(scene->Ufo().VisitProgress(), 1.0f);
    // True means that a visit is on, not that a new one has begun.
    EXPECT_TRUE(scene->StartUfoVisit()) << "a visit under way";
}

TEST_F(ShopUfoTest, TheCandidatesAreTheLastInLineOfStaffedQueues) {
    Arrived();
    FakeZinnet girl;
    struct Case {
        const char* what;
        bool staffed;
        bool queued;
        bool chosen;
    };
    for (const Case& c :
         {Case{"staffed with a queue", true, true, true}, Case{"nobody posted", false, true, false},
          Case{"an empty queue", true, false, false}}) {
        ServePoint* point = scene->Grids().Points().at(0).get();
        FakePatron* customer = QueueAtCounter(c.staffed ? &girl : nullptr);
        // Emptying the queue leaves the customer waiting in the shop, which shows that the choice
        // goes by the queue and not by the customer's state.
        if (!c.queued) point->EmptyQueue();
        // Makes the attempt due at once, so that an update of 0 seconds makes the choice and
        // nothing else moves on.
        ShopSceneTestSeam::UfoTriesNow(*scene);
        scene->UpdateUfo(0.0f);
        EXPECT_EQ(scene->Ufo().BeamedCustomer() == customer, c.chosen) << c.what;
        EXPECT_EQ(customer->State(),
                  c.chosen ? CustomerState::Abducted : CustomerState::WaitForStaff)
            << c.what;
        // Undoes the round: the saucer lets go, the point and the customer forget each other, and
        // a tick drops the customer as one that has left. Otherwise the next round would start
        // with an old customer still in the shop.
        ShopSceneTestSeam::UfoCapturing(*scene, nullptr, 0.0f);
        point->EmptyQueue();
        customer->SetServePoint(nullptr);
        ActorTestSeam::PutInState(*customer, Actor::kLeftShopState);
        scene->Tick(0.0f);
    }
}

TEST_F(ShopUfoTest, ACustomerIsCapturedForTwoSecondsThenBeamedAway) {
    FakeZinnet girl;
    FakePatron* customer = QueueAtCounter(&girl);
    InWorld(customer);
    Arrived();
    // Nine ticks of one second leave the customer alone and the tenth takes it.
    Ticks(9, 1.0f);
    EXPECT_EQ(scene->Ufo().BeamedCustomer(), nullptr) << "the first attempt comes after 10 s";
    scene->Tick(1.0f);
    ASSERT_EQ(scene->Ufo().BeamedCustomer(), customer);
    EXPECT_EQ(customer->State(), CustomerState::Abducted);
    EXPECT_EQ(customer->PreviousState(), CustomerState::WaitForStaff);
    scene->Tick(1.0f);
    EXPECT_EQ(customer->State(), CustomerState::Captured);
    EXPECT_EQ(customer->PreviousState(), CustomerState::Abducted);
    EXPECT_EQ(RpClump_GetWorld(customer->clump), nullptr) << "the view draws it now";
    // Where the line from the saucer met the customer's own model.
    EXPECT_NEAR(scene->Ufo().BeamTarget().y, 0.0f, 0.001f);
    // The target is in the customer's own model space: the customer stands at x 100 and z 40, yet
    // the values are near 0, inside the quad at its feet.
    EXPECT_LT(std::fabs(scene->Ufo().BeamTarget().x) + std::fabs(scene->Ufo().BeamTarget().z),
              1.0f);
    EXPECT_EQ(scene->captureTargetsMade, 1);
    EXPECT_FLOAT_EQ(scene->Ufo().AbductionTimer(), 1.0f);
    // Entering Captured a second time would make Captured the previous state too, so a previous
    // state of Abducted proves that the change happened once.
    app->menuOpen = true;
    scene->Tick(1.0f);
    EXPECT_EQ(customer->PreviousState(), CustomerState::Abducted) << "a paused tick takes it once";
    app->menuOpen = false;
    // The capture stands at 1.0 + 0.9 = 1.9 s, just short of its two seconds. The paused second
    // was not counted, or the beam would be running by now.
    scene->Tick(0.9f);
    EXPECT_EQ(scene->Ufo().BeamProgress(), 0.0f);
    // This tick completes the two seconds and already moves the beam by its own time: 0.1 s at 2.5
    // a second gives 0.25. The countdown is set afresh here and is not yet reduced.
    scene->Tick(0.1f);
    EXPECT_EQ(scene->captureTargetsReleased, 1);
    EXPECT_NEAR(scene->Ufo().BeamProgress(), 0.25f, 0.001f)
        << "2.5 a second from the capture's end";
    EXPECT_FLOAT_EQ(ShopSceneTestSeam::UfoLegOf(*scene).countdown, Ufo::kNextAttempt);
    // The beam is now at 0.25 + 0.5 = 0.75, so the customer is still held and the staff have not
    // been sent back.
    scene->Tick(0.2f);
    EXPECT_EQ(customer->State(), CustomerState::Captured);
    EXPECT_EQ(girl.resets, 0);
    // Past 1 the customer is gone: its first-in-line staff sent back, the
    // queue left, and the list loses it in the same tick.
    scene->Tick(0.2f);
    EXPECT_EQ(girl.resets, 1);
    EXPECT_EQ(girl.returns, 1);
    EXPECT_TRUE(scene->Grids().Points().at(0)->Queue().empty());
    EXPECT_EQ(scene->Grids().Points().at(0)->LastInLine(), nullptr);
    EXPECT_TRUE(scene->Customers().All().empty());
    EXPECT_EQ(scene->Ufo().BeamedCustomer(), nullptr);
    EXPECT_EQ(scene->Ufo().BeamProgress(), 0.0f);
    // The two ticks of 0.2 s since the beam began have already been taken off, which leaves 7 -
    // 0.4 = 6.6 s.
    EXPECT_NEAR(ShopSceneTestSeam::UfoLegOf(*scene).countdown, Ufo::kNextAttempt - 0.4f, 0.001f)
        << "the next attempt 7 s after the beam began";
}

TEST_F(ShopUfoTest, ItEasesBetweenWaypointsAt1524UnitsASecond) {
    Arrived();
    app->totalTime = 0.0f;
    // An update of 0 seconds chooses the leg without starting the move, so both of its ends can be
    // read while progress is still 0.
    scene->UpdateUfo(0.0f);
    ASSERT_EQ(ShopSceneTestSeam::UfoLegOf(*scene).progress, 0.0f);
    const RwVec3 from =
        scene->Grids().RobberyWaypoints().at(size_t(ShopSceneTestSeam::UfoLegOf(*scene).from));
    const RwVec3 to =
        scene->Grids().RobberyWaypoints().at(size_t(ShopSceneTestSeam::UfoLegOf(*scene).to));
    const RwVec3 leg = RwVec3_Sub(to, from);
    // The leg's duration is its straight length over the hover speed; the easing changes how the
    // way is spread over that time, not the time itself.
    const float seconds = RwVec3_Length(&leg) / Ufo::kHoverSpeed;
    // Waits of at most 2 s, then the move.
    scene->UpdateUfo(2.0f);
    // The update that ends the wait starts the move with a tiny progress instead of spending the
    // rest of its 2 s on it, so half the duration from here is halfway within the tolerance.
    ASSERT_GT(ShopSceneTestSeam::UfoLegOf(*scene).progress, 0.0f);
    scene->UpdateUfo(seconds * 0.5f);
    const RwVec3 halfway = scene->GetUfoPosition();
    // The position follows the sine of a quarter circle: at half the time sin(45 degrees) = 0.707,
    // so about 71% of the leg is done and the saucer slows towards its goal.
    const float eased = std::sin(0.5f * 1.5707963f);
    EXPECT_NEAR(halfway.x, from.x + eased * leg.x, 0.01f);
    EXPECT_NEAR(halfway.z, from.z + eased * leg.z, 0.01f);
    // The extra millisecond makes up for rounding, so that progress is sure to reach 1.
    scene->UpdateUfo(seconds * 0.5f + 0.001f);
    EXPECT_GE(ShopSceneTestSeam::UfoLegOf(*scene).progress, 1.0f);
    EXPECT_NEAR(scene->GetUfoPosition().x, to.x, 0.01f);
    EXPECT_NEAR(scene->GetUfoPosition().y, to.y + Ufo::kHoverHeight, 0.01f);
}

TEST_F(ShopUfoTest, TwoWaypointsAtOnePlaceMakeAMoveThatEndsAtOnce) {
    Arrived();
    const RwVec3 spot = scene->Grids().RobberyWaypoints().at(0);
    scene->Grids().SetRobberyWaypoints({spot, spot});
    scene->UpdateUfo(0.0f);
    // A leg of length 0 gives no usable speed per length, so its rate is 0 and time alone can
    // never finish the move.
    EXPECT_EQ(ShopSceneTestSeam::UfoLegOf(*scene).rate, 0.0f);
    // Marks the wait as set and run out, so that the next update of 0 seconds begins the move
    // without depending on the length of a wait.
    process().ufoWaitSet = 1;
    process().ufoWaitTimer = 0.0f;
    scene->UpdateUfo(0.0f);
    ASSERT_GT(ShopSceneTestSeam::UfoLegOf(*scene).progress, 0.0f);
    // One more update ends the move even though neither the time step nor the rate is above 0.
    scene->UpdateUfo(0.0f);
    EXPECT_GE(ShopSceneTestSeam::UfoLegOf(*scene).progress, 1.0f);
    const RwVec3 at = scene->GetUfoPosition();
    // Dividing by the zero length anywhere on the way would show up here as an infinity or a NaN.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_NEAR(at.x, spot.x, 0.01f);
}

TEST_F(ShopUfoTest, OneWaypointOnlySpinsInPlace) {
    Arrived();
    scene->Grids().SetRobberyWaypoints({scene->Grids().RobberyWaypoints().front()});
    const RwVec3 start = scene->GetUfoPosition();
    // Copied by value, because the pointer leads to the live matrix, which the tick changes.
    const RwXformMatrix before = *RwXform_GetWorldMatrix(scene->Ufo().Clump()->xform);
    // 720 degrees a second: a quarter turn.
    scene->Tick(0.125f);
    const RwXformMatrix after = *RwXform_GetWorldMatrix(scene->Ufo().Clump()->xform);
    EXPECT_FLOAT_EQ(after.pos.x, start.x);
    EXPECT_FLOAT_EQ(after.pos.y, start.y);
    EXPECT_FLOAT_EQ(after.pos.z, start.z);
    // The sum over the right axis shows a turn whichever world axis it is about; 0.125 s at 720
    // degrees a second is 90 degrees, far above the threshold.
    EXPECT_GT(std::fabs(after.right.x - before.right.x) +
                  std::fabs(after.right.z - before.right.z) +
                  std::fabs(after.right.y - before.right.y),
              0.1f);
}

TEST_F(ShopUfoTest, ScorchMarksComeOnlyOnTheSharedTickAndRestartBelowMinus50) {
    FakePatron* customer = AddCustomer(2);
    ActorTestSeam::StandAt(*customer, scene->Grids().RobberyWaypoints().at(1));
    struct Case {
        const char* what;
        uint8_t tick;
        int32_t oldest;  // 0: no older mark
        std::vector<int32_t> keys;
    };
    // Marks take falling negative keys, -1 down to -7, and are listed here in the rising order in
    // which the decals are read. In the last case the next key would be -52, below -50, so
    // numbering starts again at -1 while the old mark at -51 stays.
    const Case cases[] = {
        {"not this update", 0, 0, {}},
        {"seven marks", 1, 0, {-7, -6, -5, -4, -3, -2, -1}},
        {"old marks left", 1, -51, {-51, -7, -6, -5, -4, -3, -2, -1}},
    };
    for (const Case& c : cases) {
        ShopSceneTestSeam::ForgetMess(*scene);
        process().scorchKey = -1;
        if (c.oldest) {
            ShopSceneTestSeam::LayMessDecal(*scene, c.oldest, MessDecal{});
            process().scorchKey = c.oldest - 1;
        }
        ShopSceneTestSeam::MakeUpdateTick(*scene, c.tick);
        scene->StartBeam(customer);
        std::vector<int32_t> keys;
        for (const auto& [key, mark] : scene->Mess().Decals()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.what;
        // The beam starts in all three cases; the shared tick decides about the marks alone.
        EXPECT_GT(scene->Ufo().BeamProgress(), 0.0f) << c.what;
    }
    ShopSceneTestSeam::UfoCapturing(*scene, nullptr, 0.0f);
}

TEST_F(ShopUfoTest, PayingAndTheChopperNeedTheirPriceAndTheChopperAGame) {
    struct Case {
        const char* what;
        bool chopper;
        int32_t cash;
        bool hostAccepts;
        bool answer;
        int32_t left;
    };
    // Each price is tried one cent short and exactly met. A refused launch must leave both the
    // cash and the visit as they were.
    const Case cases[] = {
        {"pay short", false, 499999, true, false, 499999},
        {"pay", false, 500000, true, true, 0},
        {"chopper short", true, 199999, true, false, 199999},
        {"chopper", true, 200000, true, true, 0},
        {"chopper refused", true, 200000, false, false, 200000},
    };
    for (const Case& c : cases) {
        // The short and refused cases leave the saucer there, and StartUfoVisit() also says yes to
        // a visit under way, so the old one is ended first.
        scene->EndUfoVisit();
        Arrived();
        process().runningHost = nullptr;
        app->screens->SetMode(GameMode::Shop);
        // Cleared so that finding this shop as the current one afterwards proves that the attempt
        // to launch set it, even when the host refused.
        company().SetCurrentShop(nullptr);
        model_kit::ReachCash(company(), c.cash);
        host->launchAnswers = {c.hostAccepts};
        FakeLog_Clear();
        const bool answer = c.chopper ? scene->SendUfoAwayWithChopper() : scene->PayUfoAway();
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(company().GetBookedCash(), c.left) << c.what;
        EXPECT_EQ(scene->Ufo().VisitProgress() == 0.0f, c.answer) << c.what;
        // The remaining checks concern the launch, which is not tried when paying or when the cash
        // is short.
        if (!c.chopper || c.cash < PriceOf(EventCharge::UfoChopper)) continue;
        EXPECT_TRUE(
            Logged(c.hostAccepts ? "MiniGameHost Launch 6 city 1" : "MiniGameHost Launch 6 city 0"))
            << c.what;
        EXPECT_EQ(process().runningHost, c.hostAccepts ? host : nullptr) << c.what;
        EXPECT_EQ(app->screens->GetMode(), c.hostAccepts ? GameMode::City : GameMode::Shop)
            << c.what;
        EXPECT_EQ(company().GetCurrentShop(), scene->GetShop()) << c.what;
    }
}

TEST_F(ShopUfoTest, UnloadingAndReleasingEndTheVisit) {
    Arrived();
    FakePatron* customer = QueueAtCounter(nullptr);
    // The seams put the visit in the middle of a beam without playing through the capture.
    ShopSceneTestSeam::UfoCapturing(*scene, customer, 0.0f);
    ShopSceneTestSeam::UfoBeaming(*scene, 0.5f);
    scene->EndUfoVisit();
    // A customer already in the beam is lost when the visit ends; it does not go back to its
    // queue.
    EXPECT_TRUE(customer->HasLeftShop());
    EXPECT_EQ(scene->Ufo().BeamProgress(), 0.0f);
    EXPECT_EQ(RpClump_GetWorld(scene->Ufo().Clump()), nullptr);
    // The model left the world but was kept, so a second visit can start on the same scene.
    Arrived();
    scene->Unload(true);
    EXPECT_EQ(scene->Ufo().VisitProgress(), 0.0f);
    EXPECT_EQ(RpClump_GetWorld(scene->Ufo().Clump()), nullptr);
    ASSERT_TRUE(scene->Load(1, false));
    Arrived();
    scene->ReleaseShared();
    EXPECT_EQ(scene->Ufo().VisitProgress(), 0.0f);
    // Releasing what is shared gives up the model itself, whereas unloading above merely took it
    // out of the world.
    EXPECT_EQ(scene->Ufo().Clump(), nullptr);
}

}  // namespace
}  // namespace shop_test
