// Taking an order: the states it queues, where it is fetched, the
// refusals, and a greeting that waits for the running job.

#include <gtest/gtest.h>

#include "tests/game/shop/staff/staff_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

using StaffOrderTest = StaffTest;

// Checks the whole plan made when an order is taken. A product from an appliance needs one more
// walk and one more Serve than a product handed over at the counter, and its appliance is reserved
// at once.
TEST_F(StaffOrderTest, AnOrderQueuesTakingFetchingReturningAndTheTill) {
    struct Case {
        int product;
        std::vector<WorkerState> states;
        // This is the appliance's type when there is something to fetch, and -1 when the first
        // task is already the way back to the till.
        int32_t fetchValue;  // the first task's value
    };
    const int32_t type = fetchedFacility->type;
    const Case cases[] = {
        {kFetched,
         {WorkerState::Order, WorkerState::Serve, WorkerState::WalkTask, WorkerState::Serve,
          WorkerState::WalkTask, WorkerState::Serve},
         type},
        {kCounterOnly,
         {WorkerState::Order, WorkerState::Serve, WorkerState::WalkTask, WorkerState::Serve},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // States and tasks left from the case before would otherwise stand in front of the new
        // ones and spoil the comparison.
        member->ResetToIdle();
        Patron* customer = Request(c.product);
        ASSERT_NE(customer, nullptr);
        Order(customer, c.product);
        // The first entry is the greeting and is skipped. The two iterators come from separate
        // calls, so States() has to return a reference to one vector, and that vector must not be
        // empty here.
        std::vector<WorkerState> afterGreeting(member->Queue().States().begin() + 1,
                                               member->Queue().States().end());
        EXPECT_EQ(afterGreeting, c.states);
        EXPECT_EQ(member->Product(), c.product);
        ASSERT_TRUE(member->Queue().HasTasks());
        EXPECT_EQ(member->Queue().FirstTask().Value(), c.fetchValue);
        // The last task carries -1 in both cases. For the counter product, first and last task
        // therefore have the same value.
        EXPECT_EQ(member->Queue().LastTask().Value(), -1);
        // The slot looked at is the fetched product's in both cases, so the second case also shows
        // that a counter order leaves that appliance alone.
        EXPECT_EQ(shop->GetSlotState(type),
                  c.product == kFetched ? SlotState::InUse : SlotState::Installed);
        // Frees the slot that the fetched order reserved, so that the next case starts with it
        // installed.
        shop->InstallSlot(type);
    }
}

TEST_F(StaffOrderTest, FetchPointsAnswerOneWithBothLocatorsElseZero) {
    RwXformMatrix standAt{};
    RwXformMatrix lookAt{};
    // The stand point and the look point come back in separate matrices. One coordinate of each is
    // compared with the shop layout, so swapped results would show up.
    EXPECT_EQ(member->FindOrderPoints(fetchedFacility->type, &standAt, &lookAt), 1);
    EXPECT_FLOAT_EQ(standAt.pos.x, 4 * C);
    EXPECT_FLOAT_EQ(lookAt.pos.z, 28 * C);
    // An appliance without both locators answers 0, and so does the type -1, which names no
    // appliance.
    EXPECT_EQ(member->FindOrderPoints(FirstFacility(kCounterOnly)->type, &standAt, &lookAt), 0);
    EXPECT_EQ(member->FindOrderPoints(-1, &standAt, &lookAt), 0);
}

TEST_F(StaffOrderTest, AnOrderWithoutACustomerIsIgnored) {
    // A message built with Number carries the product but no actor, so the member has nobody to
    // serve and must queue nothing and keep the product at -1.
    const ActorMessage order = ActorMessage::Number(MsgTakeOrder, kFetched);
    member->OnMessage(&order);
    EXPECT_TRUE(member->Queue().States().empty());
    EXPECT_FALSE(member->Queue().HasTasks());
    EXPECT_EQ(member->Product(), -1);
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
    // The second and third rows differ only in whether a cook is on the grill, so the refusal
    // there depends on that alone. The last row shows that an ordinary appliance needs no cook.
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
        model_kit::PutSlotInState(*shop, FirstFacility(kCounterOnly)->type,
                                  c.installed ? SlotState::Installed : SlotState::Empty);
        FirstFacility(kCounterOnly)->city = c.city;
        // A cook counts as being on the grill through both the shop and the duty in the
        // definition, so both are set together and both are cleared for the other cases.
        cook->shop = c.grillManned ? shop : nullptr;
        cook->duty = c.grillManned ? int32_t(WorkerDuty::Grill) : -1;
        Patron* customer = Request(kCounterOnly);
        ASSERT_NE(customer, nullptr);
        // The customer has to be waiting for the order, because the check at the end looks for the
        // moment this state is left.
        ActorTestSeam::PutInState(*customer, CustomerState::AwaitOrder);
        Order(customer, kCounterOnly);
        if (!c.refused) {
            EXPECT_EQ(member->Product(), kCounterOnly);
            continue;
        }
        EXPECT_EQ(member->Product(), -1);
        EXPECT_EQ(member->PlayingName(), "na");
        // The greeting stays at the head of the queue, and a single Refuse stands where the run
        // from Order to the till would have been.
        EXPECT_EQ(member->Queue().States(),
                  (std::vector<WorkerState>{WorkerState::Greeting, WorkerState::Refuse}));
        // The queue is cut down to Refuse and the member is put back at the post, so the next
        // ticks go straight to the refusal without playing the greeting first.
        WorkerTestSeam::ListStates(*member, {WorkerState::Refuse});
        WorkerTestSeam::PutInState(*member, WorkerState::IdleAtPost);
        Tick(2);
        // After two ticks the customer has already moved on while the animation timer is still
        // above zero, which shows that the news does not wait for the animation.
        EXPECT_NE(customer->State(), CustomerState::AwaitOrder);
        EXPECT_GT(member->ActionTimeLeft(), 0.0f);  // "na" still playing
    }
}

TEST_F(StaffOrderTest, AGreetingDuringCleaningRunsAfterIt) {
    const ActorMessage dirt = ActorMessage::Number(MsgApplianceMess, fetchedFacility->type);
    member->OnMessage(&dirt);
    Tick();
    ASSERT_TRUE(member->Cleaning().Running());
    // The queue is copied while cleaning runs, so the comparison holds whatever states cleaning
    // has put there. The greeting must come after all of them.
    const std::vector<WorkerState> running = member->Queue().States();
    Patron* customer = Request(kFetched);
    ASSERT_NE(customer, nullptr);
    const ActorMessage greet = ActorMessage::WithActor(MsgGreet, customer);
    member->OnMessage(&greet);
    std::vector<WorkerState> expected = running;
    expected.push_back(WorkerState::Greeting);
    EXPECT_EQ(member->Queue().States(), expected);
    EXPECT_TRUE(TickUntil([&] { return member->State() == WorkerState::Greeting; }, 30.0f));
    // By the time the greeting starts the cleaning has to be over, so the two jobs never overlap
    // here.
    EXPECT_FALSE(member->Cleaning().Running());
}

}  // namespace
}  // namespace shop_test
