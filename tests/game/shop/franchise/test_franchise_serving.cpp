// A girl at the counter: the greeting and order at each speed setting, the
// refusal, the fetch with its dirt, the till with its change, the scene's
// wake-up of her waiting customer, cleaning's cost, and a visit from the
// request to the sale.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/world/random.h"
#include "game/model/customer_profile.h"
#include "tests/game/shop/franchise/franchise_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/message_receiver_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

class FranchiseServingTest : public FranchiseTest {
protected:
    // The longest run of frames she spent in each state while the customer
    // was served.
    std::map<WorkerState, int> Serve(Patron* customer) {
        std::map<WorkerState, int> longest;
        WorkerState last{-1};
        int run = 0;
        const bool served = TickUntil(
            [&] {
                run = girl->State() == last ? run + 1 : 1;
                last = girl->State();
                longest[last] = std::max(longest[last], run);
                return customer->IsServed();
            },
            120.0f);
        EXPECT_TRUE(served);
        return longest;
    }
    void BackAtPost() {
        TickUntil(
            [&] { return girl->State() == WorkerState::IdleAtPost && !girl->ServedCustomer(); },
            60.0f);
    }
};

// At raised speeds the greeting and the order take a frame at most; at 2
// no walk holds the next state back.
TEST_F(FranchiseServingTest, RaisedSpeedsCutTheGreetingAndOrderShort) {
    struct Case {
        int speed;
        bool greetingCut;
        bool walksWait;
    };
    const Case cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        FakeGame_Setup().sessionSpeed = c.speed;
        shop->CleanSlot(fetchedFacility->type);
        Patron* customer = Request(kFetched);
        ASSERT_NE(customer, nullptr);
        std::map<WorkerState, int> frames = Serve(customer);
        if (c.greetingCut) {
            EXPECT_LE(frames[WorkerState::Greeting], 1);
            EXPECT_LE(frames[WorkerState::Order], 1);
        } else {
            EXPECT_GE(frames[WorkerState::Order], int(girl->GetAnimDuration("order") / kStep));
        }
        EXPECT_EQ(frames[WorkerState::WalkTask] > 1, c.walksWait);
        BackAtPost();
    }
}

// "na" plays to its end before the customer hears of it.
TEST_F(FranchiseServingTest, ARefusalReachesTheCustomerWhenNaEnds) {
    FakeGame_Setup().sessionSpeed = 0;
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    WorkerTestSeam::BusyWith(*girl, customer);
    shop->RemoveSlot(FirstFacility(kCounterOnly)->type);  // not fitted
    const ActorMessage order = ActorMessage::Number(MsgTakeOrder, kCounterOnly);
    girl->OnMessage(&order);
    int inRefusal = 0;
    ASSERT_TRUE(TickUntil(
        [&] {
            if (girl->State() == WorkerState::Refuse) ++inRefusal;
            return inRefusal > 0 && girl->State() != WorkerState::Refuse;
        },
        60.0f));
    EXPECT_GE(inRefusal, int(girl->GetAnimDuration("na") / kStep) - 1);
    EXPECT_EQ(girl->State(), WorkerState::IdleAtPost);
    EXPECT_FALSE(customer->IsServed());
}

// The timer's overshoot goes on to the next state; none at her post, none
// from a timer standing at 0.
TEST_F(FranchiseServingTest, AnActionTimerOvershootBecomesCarriedTime) {
    struct Case {
        WorkerState state;
        float timer;
        float carried;
    };
    const Case cases[] = {{WorkerState::Refuse, 0.04f, 0.06f},
                          {WorkerState::IdleAtPost, 0.04f, 0.0f},
                          {WorkerState::Refuse, 0.0f, 0.0f}};
    FakeGame_Setup().sessionSpeed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int32_t(c.state));
        WorkerTestSeam::PutInState(*girl, c.state);
        WorkerTestSeam::ActionRunsFor(*girl, c.timer);
        MessageReceiverTestSeam::Carrying(*girl, 0.0f);
        girl->Update(kStep);
        EXPECT_NEAR(girl->CarriedTime(), c.carried, 1e-5f);
    }
}

// A fetch from the appliance adds 0.02 of dirt at the hand-over.
TEST_F(FranchiseServingTest, AHandOverDirtiesTheAppliance) {
    const size_t type = size_t(fetchedFacility->type);
    shop->CleanSlot(int32_t(type));
    Patron* customer = Request(kFetched);
    ASSERT_NE(customer, nullptr);
    Serve(customer);
    EXPECT_FLOAT_EQ(shop->GetSlotDirt(type), 0.02f);
}

// The counted change: right up to intel + bonus + 50; above it an odd draw
// gives the company half too little, an even one takes half too much from
// the customer, who minds and is marked.
TEST_F(FranchiseServingTest, TheChangeIsMiscountedByTheDraw) {
    struct Case {
        uint32_t r;
        int32_t skill;
        bool miscounted;
        int32_t cashChange;
        bool overcharged;
    };
    constexpr int32_t kAmount = 1001;
    const Case cases[] = {{70, 20, false, 0, false},  {71, 20, true, -500, false},
                          {72, 20, true, 500, true},  {99, 49, false, 0, false},
                          {51, 0, true, -500, false}, {50, 0, false, 0, false}};
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    WorkerTestSeam::BusyWith(*girl, customer);
    Company* company = GetGame().company.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.skill);
        CustomerTestSeam::ChargedTooMuch(*customer, false);
        customer->VisitProfile()->SetMood(150.0f);
        const int32_t cash = Cash();
        EXPECT_EQ(girl->MiscountChange(c.r, kAmount, c.skill, company), c.miscounted);
        EXPECT_EQ(Cash(), cash + c.cashChange);
        EXPECT_EQ(CustomerTestSeam::WasOvercharged(*customer), c.overcharged);
        EXPECT_FLOAT_EQ(customer->VisitProfile()->GetMood(), c.overcharged ? 60.0f : 150.0f);
    }
    WorkerTestSeam::FreeOfCustomer(*girl);
}

// The till books the listed price (a fixed-price customer's 10000) in full
// whatever the change, with the pop-up over the counter.
TEST_F(FranchiseServingTest, TheTillBooksTheListedPriceInFull) {
    const int32_t listed = shop->GetProductPrice(kCounterOnly);
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        const int32_t price = fixed ? 10000 : listed;
        Patron* customer = Request(kCounterOnly);
        ASSERT_NE(customer, nullptr);
        customer->VisitProfile()->fixedPrice = fixed ? 1 : 0;
        const int32_t cash = Cash();
        const int32_t takings = shop->GetTakingsToday();
        GameServices_Setup().moneyPopups.clear();
        Serve(customer);
        EXPECT_EQ(shop->GetTakingsToday(), takings + price);
        const int32_t change = Cash() - cash - price;
        EXPECT_TRUE(change == 0 || change == price / 2 || change == -(price / 2)) << change;
        EXPECT_EQ(CustomerTestSeam::WasOvercharged(*customer) != 0, change > 0);
        ASSERT_EQ(GameServices_Setup().moneyPopups.size(), 1u);
        EXPECT_EQ(GameServices_Setup().moneyPopups[0].amount, price);
        BackAtPost();
    }
}

// Starts the generator again so that its next roll of the change (a draw
// modulo 100) is the first that fits.
template <class Fits>
void NextChangeRollFits(Fits fits) {
    int skipped = 0;
    RpRandGen_Reseed();
    while (!fits(int32_t(RpRandGen_Next() % 100))) ++skipped;
    RpRandGen_Reseed();
    for (; skipped > 0; --skipped) RpRandGen_Next();
}

// The till rolls the change itself. Whatever it counts, the sale is booked
// in full in the shop's and the company's takings; only the cash carries
// the miscount.
TEST_F(FranchiseServingTest, TheTillsMiscountMovesTheCashAndNeverTheTakings) {
    enum class Roll { Right, CompanyShort, CustomerOvercharged };
    const int32_t price = shop->GetProductPrice(kCounterOnly);
    const int32_t countedRight = girl->GetServingRules().skill + 50;
    const struct {
        Roll roll;
        int32_t change;
    } cases[] = {{Roll::Right, 0},
                 {Roll::CompanyShort, -(price / 2)},
                 {Roll::CustomerOvercharged, price / 2}};
    Company& company = *GetGame().company;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.roll));
        Patron* customer = Request(kCounterOnly);
        ASSERT_NE(customer, nullptr);
        ASSERT_TRUE(TickUntil([&] { return girl->State() == WorkerState::Serve; }, 60.0f));
        girl->ClearTasks();
        WorkerTestSeam::ReadyToRingUp(*girl, kCounterOnly);
        NextChangeRollFits([&](int32_t r) {
            if (r <= countedRight) return c.roll == Roll::Right;
            return c.roll == (r % 2 ? Roll::CompanyShort : Roll::CustomerOvercharged);
        });
        const int32_t cash = Cash();
        const int32_t shopTakings = shop->GetTakingsToday();
        const int32_t monthTakings = company.GetMonthTakings();
        MessageReceiverTestSeam::OutsideMainUpdate(*girl);
        girl->Update(0.0f);
        MessageReceiverTestSeam::InMainUpdate(*girl);
        ASSERT_EQ(customer->State(), CustomerState::LeaveCounter) << "the till was rung";
        EXPECT_EQ(Cash(), cash + price + c.change);
        EXPECT_EQ(shop->GetTakingsToday(), shopTakings + price);
        EXPECT_EQ(company.GetMonthTakings(), monthTakings + price);
        EXPECT_EQ(CustomerTestSeam::WasOvercharged(*customer) != 0,
                  c.roll == Roll::CustomerOvercharged);
        BackAtPost();
    }
}

// The time she has left when the customer is served goes with it.
TEST_F(FranchiseServingTest, LeftoverTimeGoesToTheServedCustomer) {
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(TickUntil([&] { return girl->State() == WorkerState::Serve; }, 60.0f));
    girl->ClearTasks();
    WorkerTestSeam::ReadyToRingUp(*girl, kCounterOnly);
    MessageReceiverTestSeam::Carrying(*girl, 0.07f);
    MessageReceiverTestSeam::OutsideMainUpdate(*girl);
    girl->Update(0.0f);
    MessageReceiverTestSeam::InMainUpdate(*girl);
    EXPECT_EQ(customer->State(), CustomerState::LeaveCounter);
    EXPECT_GE(customer->ExtraTime(), 0.07f);
}

// Message 8 wakes the first waiting customer of a girl idle at her post,
// handing it the scene's time; otherwise nothing happens.
TEST_F(FranchiseServingTest, AFreeServePointWakesOnlyTheFirstWaitingCustomer) {
    struct Case {
        const char* name;
        WorkerState girlState;
        bool busy;
        bool taken;
        bool woken;
    };
    const Case cases[] = {{"idle", WorkerState::IdleAtPost, false, true, true},
                          {"walking", WorkerState::WalkTask, false, true, false},
                          {"serving someone", WorkerState::IdleAtPost, true, true, false},
                          {"not taken", WorkerState::IdleAtPost, false, false, false}};
    Patron* first = Request(kCounterOnly);
    Patron* second = Request(kCounterOnly);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Patron* customer : {first, second}) {
            ActorTestSeam::PutInState(*customer, CustomerState::WaitForStaff);
            customer->SetExtraTime(0.0f);
        }
        WorkerTestSeam::PutInState(*girl, c.girlState);
        WorkerTestSeam::BusyWith(*girl, c.busy ? second : nullptr);
        if (c.taken)
            point->Take();
        else
            point->Free();
        scene->SetExtraTime(0.25f);
        const ActorMessage free = ActorMessage::WithServePoint(MsgServePointFree, point);
        EXPECT_TRUE(scene->ShopScene::OnMessage(&free));
        EXPECT_EQ(first->State(), c.woken ? CustomerState::AtCounter : CustomerState::WaitForStaff);
        EXPECT_EQ(second->State(), CustomerState::WaitForStaff);
        EXPECT_FLOAT_EQ(first->ExtraTime(), c.woken ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(scene->ExtraTime(), c.woken ? 0.0f : 0.25f);
    }
    WorkerTestSeam::FreeOfCustomer(*girl);
    point->Take();
    const ActorMessage other = ActorMessage::Plain(MsgStartGeezerGamble);
    EXPECT_FALSE(scene->ShopScene::OnMessage(&other));
}

// An appliance job costs her 2 morale and 1 of her gauge besides her walk.
TEST_F(FranchiseServingTest, ACleaningJobCostsMoraleAndGauge) {
    const ActorMessage dirt = ActorMessage::Number(MsgApplianceMess, fetchedFacility->type);
    girl->OnMessage(&dirt);
    float gaugeBefore = record->secondGauge;
    ASSERT_TRUE(TickUntil(
        [&] {
            if (scene->cleaned.empty()) gaugeBefore = record->secondGauge;
            return !scene->cleaned.empty();
        },
        60.0f));
    EXPECT_FLOAT_EQ(record->morale, 148.0f);
    EXPECT_NEAR(record->secondGauge, gaugeBefore - 1.0f, 1e-4f);
}

}  // namespace
}  // namespace shop_test
