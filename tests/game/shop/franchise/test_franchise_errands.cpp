// A girl's break and her calming of a customer who slipped.

#include <gtest/gtest.h>

#include <cmath>

#include "game/model/customer_profile.h"
#include "tests/game/shop/franchise/franchise_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"

namespace shop_test {
namespace {

using FranchiseErrandTest = FranchiseTest;

float Flat(const RwVec3& a, const RwVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Message 19: the customer she served goes back to the counter; she walks
// to the break spot, stays 30 s gaining gauge and morale, and walks back.
TEST_F(FranchiseErrandTest, ABreakAtTheMicrowaveGivesThirtySecondsOfRest) {
    const RwXformMatrix* spot = scene->FindLocator("zinnetMicrowave");
    ASSERT_NE(spot, nullptr);
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(TickUntil([&] { return girl->ServedCustomer() == customer; }, 60.0f));
    const ActorMessage rest = ActorMessage::Plain(MsgTakeBreak);
    girl->OnMessage(&rest);
    Tick();
    EXPECT_EQ(girl->ServedCustomer(), nullptr);
    record->SetMorale(100.0f);
    record->SetSecondGauge(10.0f);
    ASSERT_TRUE(TickUntil([&] { return girl->Errands().BreakTimerStarted() != 0; }, 60.0f));
    EXPECT_LT(Flat(girl->Position(), spot->pos), 2 * C);
    const float morale = record->morale;
    const float gauge = record->secondGauge;
    float rested = 0.0f;
    ASSERT_TRUE(TickUntil(
        [&] {
            if (!girl->Errands().BreakTimerStarted()) return true;
            rested += kStep;
            return false;
        },
        40.0f));
    EXPECT_NEAR(rested, 30.0f, 2 * kStep);
    EXPECT_NEAR(record->morale - morale, 30.0f, 0.5f);
    EXPECT_NEAR(record->secondGauge - gauge, 300.0f - gauge, 0.5f) << "capped at 300";
    ASSERT_TRUE(TickUntil([&] { return girl->State() == WorkerState::IdleAtPost; }, 60.0f));
    EXPECT_LT(Flat(girl->Position(), point->ServeLocator()->pos), 2 * C);
}

// Message 20: she tells the customer help comes, walks to it, plays
// "calm", and helps it up only if it still lies there.
TEST_F(FranchiseErrandTest, CalmingHelpsUpACustomerStillLyingThere) {
    for (const bool getsUp : {false, true}) {
        SCOPED_TRACE(getsUp);
        Patron* customer = Request(kCounterOnly);
        ASSERT_NE(customer, nullptr);
        CustomerTestSeam::WishesFor(*customer, {});
        ASSERT_TRUE(
            TickUntil([&] { return customer->Movement() == Actor::MoveMode::Standing; }, 30.0f));
        ActorTestSeam::PutInState(*customer, CustomerState::Slipped);
        CustomerTestSeam::WaitedForHelp(*customer, 5.0f);  // still waiting for help
        girl->ResetToIdle();                               // not serving it
        const ActorMessage calm = ActorMessage::WithActor(MsgHelpCustomer, customer);
        girl->OnMessage(&calm);
        Tick();
        EXPECT_GT(CustomerTestSeam::HelpWaited(*customer), 5.0f) << "told help comes";
        bool played = false;
        bool up = false;
        ASSERT_TRUE(TickUntil(
            [&] {
                if (girl->Errands().Calming() && girl->State() == WorkerState::Calm) {
                    played = played || girl->FindActiveAnim("calm") != nullptr;
                    up = getsUp;
                }
                ActorTestSeam::PutInState(*customer,
                                          up ? CustomerState::Idle : CustomerState::Slipped);
                return played && !girl->Errands().Calming();
            },
            60.0f));
        EXPECT_EQ(customer->WasHelpedUp(), !getsUp);
        EXPECT_LT(Flat(girl->Position(), customer->Position()), 3 * C);
        ASSERT_TRUE(TickUntil([&] { return girl->State() == WorkerState::IdleAtPost; }, 60.0f));
    }
}

}  // namespace
}  // namespace shop_test
