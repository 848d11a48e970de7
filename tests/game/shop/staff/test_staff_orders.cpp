// Taking an order: the states it queues, where it is fetched, the
// refusals, and a greeting that waits for the running job.

#include <gtest/gtest.h>

#include "tests/game/shop/staff/staff_fixture.h"
#include "tests/support/shop/actor_test_seam.h"

namespace shop_test {
namespace {

using StaffOrderTest = StaffTest;

TEST_F(StaffOrderTest, AnOrderQueuesTakingFetchingReturningAndTheTill) {
    struct Case {
        int product;
        std::vector<int32_t> states;
        int32_t fetchValue;  // the first task's value
    };
    const int32_t type = fetchedFacility->type;
    const Case cases[] = {
        {kFetched, {35, 36, 34, 36, 34, 36}, type},
        {kCounterOnly, {35, 36, 34, 36}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        member->ResetToIdle();
        Patron* customer = Request(c.product);
        ASSERT_NE(customer, nullptr);
        Order(customer, c.product);
        std::vector<int32_t> afterGreeting(member->stateList.begin() + 1, member->stateList.end());
        EXPECT_EQ(afterGreeting, c.states);
        EXPECT_EQ(member->product, c.product);
        ASSERT_FALSE(member->tasks.empty());
        EXPECT_EQ(member->tasks.front()->value, c.fetchValue);
        EXPECT_EQ(member->tasks.back()->value, -1);
        EXPECT_EQ(shop->slotState.at(size_t(type)),
                  c.product == kFetched ? SlotState::InUse : SlotState::Installed);
        shop->slotState.at(size_t(type)) = SlotState::Installed;
    }
}

TEST_F(StaffOrderTest, FetchPointsAnswerOneWithBothLocatorsElseZero) {
    RwXformMatrix standAt{};
    RwXformMatrix lookAt{};
    EXPECT_EQ(member->FindOrderPoints(fetchedFacility->type, &standAt, &lookAt), 1);
    EXPECT_FLOAT_EQ(standAt.pos.x, 4 * C);
    EXPECT_FLOAT_EQ(lookAt.pos.z, 28 * C);
    EXPECT_EQ(member->FindOrderPoints(FirstFacility(kCounterOnly)->type, &standAt, &lookAt), 0);
    EXPECT_EQ(member->FindOrderPoints(-1, &standAt, &lookAt), 0);
}

TEST_F(StaffOrderTest, AnOrderWithoutACustomerIsIgnored) {
    const ActorMessage order = ActorMessage::Number(MsgTakeOrder, kFetched);
    member->OnMessage(&order);
    EXPECT_TRUE(member->stateList.empty());
    EXPECT_TRUE(member->tasks.empty());
    EXPECT_EQ(member->product, -1);
}

// A product the shop cannot make, or one whose appliance needs someone on
// the grill when nobody is, is refused at once: the customer hears it
// before the refusal's animation ends.
TEST_F(StaffOrderTest, RefusalsPlayNaAndTellTheCustomerAtOnce) {
    struct Case {
        const char* what;
        bool installed;
        int city;
        bool grillManned;
        bool refused;
    };
    const Case cases[] = {
        {"appliance missing", false, -1, false, true},
        {"city appliance, nobody on the grill", true, 1, false, true},
        {"city appliance, a cook on the grill", true, 1, true, false},
        {"ordinary appliance", true, 0, false, false},
    };
    StaffDef* cook = FindStaffDef(kStaffId + 1);
    ASSERT_NE(cook, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        member->ResetToIdle();
        shop->slotState.at(size_t(FirstFacility(kCounterOnly)->type)) =
            c.installed ? SlotState::Installed : SlotState::Empty;
        FirstFacility(kCounterOnly)->city = c.city;
        cook->shop = c.grillManned ? shop : nullptr;
        cook->duty = c.grillManned ? Worker::kDutyGrill : -1;
        Patron* customer = Request(kCounterOnly);
        ASSERT_NE(customer, nullptr);
        ActorTestSeam::PutInState(*customer, CustomerState::AwaitOrder);
        Order(customer, kCounterOnly);
        if (!c.refused) {
            EXPECT_EQ(member->product, kCounterOnly);
            continue;
        }
        EXPECT_EQ(member->product, -1);
        EXPECT_EQ(member->playingName, "na");
        EXPECT_EQ(member->stateList, (std::vector<int32_t>{3, 40}));
        member->stateList = {40};
        ActorTestSeam::PutInState(*member, Worker::kStateIdleAtPost);
        Tick(2);
        EXPECT_NE(customer->State(), CustomerState::AwaitOrder);
        EXPECT_GT(member->actionTimer, 0.0f);  // "na" still playing
    }
}

TEST_F(StaffOrderTest, AGreetingDuringCleaningRunsAfterIt) {
    const ActorMessage dirt = ActorMessage::Number(MsgApplianceMess, fetchedFacility->type);
    member->OnMessage(&dirt);
    Tick();
    ASSERT_TRUE(member->cleaning);
    const std::vector<int32_t> running = member->stateList;
    Patron* customer = Request(kFetched);
    ASSERT_NE(customer, nullptr);
    const ActorMessage greet = ActorMessage::WithActor(MsgGreet, customer);
    member->OnMessage(&greet);
    std::vector<int32_t> expected = running;
    expected.push_back(Worker::kStateGreeting);
    EXPECT_EQ(member->stateList, expected);
    EXPECT_TRUE(TickUntil([&] { return member->State() == Worker::kStateGreeting; }, 30.0f));
    EXPECT_FALSE(member->cleaning);
}

}  // namespace
}  // namespace shop_test
