// At the counter: waiting for a busy girl, patience by speed setting, the
// choice among the favourites, and the messages a customer takes.

#include <algorithm>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"
#include "tests/game/shop/customer/customer_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

// Drives customers up to the counter by ticks, against the fake girl the base fixture posts there.
// Tests that loop over cases retire each customer by hand: out of the queue, into Gone, then one
// tick. Without that the next customer would find the last one still in line.
class CustomerCounterTest : public CustomerTest {
protected:
    // A customer waiting in state 2 at the counter of a busy girl.
    Patron* Waiting() {
        // The girl must be busy before the customer arrives, or the customer would be called
        // without waiting. A customer who does not reach the state within 20 seconds gives null,
        // so callers assert on the result.
        WorkerTestSeam::PutInState(*girl, WorkerState(FakeZinnet::kServing));
        Patron* c = Request();
        if (!c || !TickUntilState(c, CustomerState::WaitForStaff, 20.0f)) return nullptr;
        return c;
    }
    // Searches the whole queue, not just its front, and compares by address.
    static bool Queued(const ServePoint* at, const Customer* c) {
        return std::find(at->Queue().begin(), at->Queue().end(), c) != at->Queue().end();
    }
};

// The wait ends from the girl's side. While she is serving, ticks change nothing and she gets no
// message. Once she is idle at her post, two ticks are enough to send her MsgGreet, move the
// customer to AtCounter and clear the point's request for service.
TEST_F(CustomerCounterTest, ABusyGirlIsWaitedForUntilTheTickCalls) {
    Patron* c = Waiting();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(point->WantsService());
    EXPECT_EQ(c->DoorPass(), 1);
    EXPECT_TRUE(girl->messages.empty());
    Tick(3);
    EXPECT_EQ(c->State(), CustomerState::WaitForStaff);
    WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost);
    Tick(2);
    EXPECT_FALSE(point->WantsService());
    // An assertion that stops the test, because the next line reads the first message.
    ASSERT_FALSE(girl->messages.empty());
    EXPECT_EQ(girl->messages[0].type, MsgGreet);
    EXPECT_EQ(c->State(), CustomerState::AtCounter);
}

// Records the positional sounds the scene asks for.
class SoundNames : public NullSoundManager {
public:
    // Hands out no instance, so nothing is played; sounds that are not positional are not
    // recorded.
    SoundInstance* LoadSound(const char* name, bool is3D) override {
        if (is3D) names.push_back(name);
        return nullptr;
    }
    // The greetings among them (footsteps are lower case).
    std::vector<std::string> Greetings() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and it is case-sensitive. A name under "Druvo/Characters/" is therefore caught by
        // the second prefix and not by the first.
        for (const std::string& name : names)
            if (name.rfind("Characters/", 0) == 0 || name.rfind("Druvo/", 0) == 0)
                out.push_back(name);
        return out;
    }
    std::vector<std::string> names;
};

// The greeting is heard at normal speed only, in the voice of the type.
TEST_F(CustomerCounterTest, TheGreetingSoundsByTypeAtNormalSpeed) {
    SoundNames recorder;
    SoundInterface* saved = gSoundInterface;
    gSoundInterface = &recorder;
    struct Case {
        int speed;
        uint8_t type;
        std::vector<std::string> heard;  // any one of them
    };
    const Case cases[] = {
        {0, 2, {"Characters/sneaky_old_man"}},
        {0, 5, {"Characters/female_hi"}},
        {0, 14, {"Characters/female_hi"}},
        {0, 13, {"Characters/man_oi"}},
        {0,
         6,
         {"Druvo/Characters/FemaleCustomerGreeting1", "Druvo/Characters/FemaleCustomerGreeting2"}},
        {0,
         9,
         {"Characters/random_hey", "Druvo/Characters/MaleCustomerGreetings1",
          "Druvo/Characters/MaleCustomerGreetings2", "Druvo/Characters/MaleCustomerGreetings3"}},
        {1, 2, {}},
        {2, 5, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed << " type " << int(k.type));
        recorder.names.clear();
        FakeGame_Setup().sessionSpeed = k.speed;
        // The girl is shared by all cases, so she is made idle and free again; otherwise the next
        // customer would have to wait instead of being greeted.
        WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost);
        WorkerTestSeam::FreeOfCustomer(*girl);
        Patron* c = Request();
        ASSERT_NE(c, nullptr);
        // Set on the profile after the spawn but before the customer reaches the counter, where
        // the greeting is chosen.
        c->VisitProfile()->type = k.type;
        // The silent cases wait for the greeting too, so an empty list means it was made without
        // sound, not that it is still to come.
        ASSERT_TRUE(TickUntil([&] { return CustomerTestSeam::Greeted(*c); }, 20.0f));
        const std::vector<std::string> greetings = recorder.Greetings();
        // Exactly one sound is expected when the case lists names, however many: type 9 lists four
        // and must be heard once. An empty list expects none.
        ASSERT_EQ(greetings.size(), k.heard.empty() ? 0u : 1u);
        if (!k.heard.empty()) {
            EXPECT_NE(std::find(k.heard.begin(), k.heard.end(), greetings[0]), k.heard.end())
                << greetings[0];
        }
        c->LeaveServePointQueue();
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
    gSoundInterface = saved;
}

// With the post empty the customer leaves ungreeted and unserved, and is out of the queue. This
// does not count as giving up, unlike patience running out.
TEST_F(CustomerCounterTest, NobodyAtTheCounterSendsTheCustomerAway) {
    point->Release(girl);
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(TickUntil([&] { return c->IsLeaving(); }, 20.0f));
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::Gone);
    EXPECT_FALSE(c->HasGivenUp());
    EXPECT_FALSE(c->IsServed());
    EXPECT_FALSE(CustomerTestSeam::Greeted(*c));
    EXPECT_FALSE(Queued(point, c));
}

// Beyond the limit the mood falls by the frame time of the main update only;
// at exactly 0 the customer gives up.
TEST_F(CustomerCounterTest, PatienceRunsOutAtTheSpeedsLimit) {
    struct Case {
        int speed;
        float limit;
    };
    for (const Case& k : {Case{0, 240.0f}, Case{1, 240.0f}, Case{2, 360.0f}}) {
        SCOPED_TRACE(k.speed);
        // Each customer walks in and starts waiting at speed 1; the speed under test is set
        // afterwards, so the cases differ only in the wait itself.
        FakeGame_Setup().sessionSpeed = 1;
        Patron* c = Waiting();
        ASSERT_NE(c, nullptr);
        FakeGame_Setup().sessionSpeed = k.speed;
        // 0.15 seconds short of the limit, for example 239.85 of 240: the first tick still ends
        // within it and leaves the mood at 150, the second ends beyond it and takes off one kStep.
        c->VisitProfile()->waitingTime = k.limit - 0.15f;
        Tick();
        EXPECT_EQ(c->VisitProfile()->GetMood(), 150.0f);
        Tick();
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 150.0f - kStep);
        // Carried time re-runs the update without lowering the mood again.
        c->AddCarriedTime(0.5f);
        Tick();
        // This is the second tick past the limit, hence two steps in all, although the carried
        // half second caused extra updates.
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 150.0f - 2.0f * kStep);
        EXPECT_EQ(c->State(), CustomerState::WaitForStaff);

        // One step from 0.2 still leaves the mood above 0, so the customer is angry but stays. A
        // mood of exactly kStep then lands on 0, which is enough to give up.
        c->VisitProfile()->SetMood(0.2f);
        Tick();
        EXPECT_FALSE(c->HasGivenUp());
        EXPECT_NE(c->FindActiveAnim("angry"), nullptr);
        c->VisitProfile()->SetMood(kStep);
        Tick();
        EXPECT_TRUE(c->HasGivenUp());
        EXPECT_EQ(c->VisitProfile()->flags[0], 1);
        EXPECT_NE(c->State(), CustomerState::WaitForStaff);
        c->LeaveServePointQueue();
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
}

// The waits set here are a quarter and half of 240 seconds. Passing 60 leaves the rating at 12,
// and a further tick does not charge it again. After 120 it is at -4, which is 16 lower.
TEST_F(CustomerCounterTest, WaitingPastAQuarterAndHalfTheLimitCostsTheWaitRating) {
    Patron* c = Waiting();
    ASSERT_NE(c, nullptr);
    // Just short of the mark, so that a single tick crosses it.
    c->VisitProfile()->waitingTime = 60.0f - 0.05f;
    Tick();
    EXPECT_EQ(c->Rating(kRatingWait), 12);
    Tick();
    EXPECT_EQ(c->Rating(kRatingWait), 12);
    c->VisitProfile()->waitingTime = 120.0f;
    Tick(2);
    EXPECT_EQ(c->Rating(kRatingWait), -4);
}

// The first makeable of the first three favourites; each one passed over
// costs 20, and with none the shop picks a product of its level.
TEST_F(CustomerCounterTest, TheFavouritesAreTriedInOrder) {
    struct Case {
        std::vector<int16_t> favourites;
        std::vector<bool> makeable;
        int skipped;
        int ordered;  // -2: the shop's pick
    };
    // Missing favourites count as passed over: two that cannot be made, or an empty list, both
    // give 3 skips and a mood of 150 - 3 * 20 = 90. A single makeable favourite is met at the
    // first try and costs nothing.
    const Case cases[] = {
        {{kFood, kOther, kDrink}, {true, true, true}, 0, kFood},
        {{kFood, kOther, kDrink}, {false, false, true}, 2, kDrink},
        {{kFood, kOther, kDrink}, {false, false, false}, 3, -2},
        {{kFood, kOther}, {false, false}, 3, -2},
        {{kDrink}, {true}, 0, kDrink},
        {{}, {}, 3, -2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.favourites));
        WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost);
        WorkerTestSeam::FreeOfCustomer(*girl);
        Patron* c = Request();
        ASSERT_NE(c, nullptr);
        // Request has just set its own wishes and made those products makeable, so the case must
        // put its wishes and stock in place afterwards.
        CustomerTestSeam::WishesFor(*c, k.favourites);
        for (size_t i = 0; i < k.favourites.size(); ++i)
            SetMakeable(k.favourites[i], k.makeable[i]);
        ASSERT_TRUE(TickUntilState(c, CustomerState::Order, 20.0f));
        EXPECT_EQ(CustomerTestSeam::FavouritesSkipped(*c), k.skipped);
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 150.0f - 20.0f * float(k.skipped));
        // -2 is used because -1 is a real result, the order of a customer for whom no product was
        // found. Which product the shop picks is left open; it only has to exist and not exceed
        // the shop's level.
        if (k.ordered == -2) {
            ASSERT_NE(GetProductDef(c->OrderedProduct()), nullptr);
            EXPECT_LE(GetProductDef(c->OrderedProduct())->level, shop->GetLevel());
        } else {
            EXPECT_EQ(c->OrderedProduct(), k.ordered);
        }
        c->LeaveServePointQueue();
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
}

// Two skips take the mood from 150 to 110, and being served with score 2 after them takes another
// 50, leaving 60. The service rating drops from its starting 16 to 14.
TEST_F(CustomerCounterTest, ServedAfterTwoSkipsWithScoreTwoLosesFiftyMore) {
    girl->replies = {2};
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    CustomerTestSeam::WishesFor(*c, {kFood, kOther, kDrink});
    SetMakeable(kFood, false);
    SetMakeable(kOther, false);
    ASSERT_TRUE(TickUntilState(c, CustomerState::Order, 20.0f));
    EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 110.0f);
    ASSERT_TRUE(TickUntil([&] { return c->IsServed(); }, 3.0f));
    EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 60.0f);
    EXPECT_EQ(c->Rating(kRatingService), 14);
}

// A shop with no product to pick still takes the order, and refuses it: its
// level stops at the first, so the tables here hold nothing below the second.
TEST_F(CustomerCounterTest, NoProductToPickIsOrderedAndRefused) {
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    CustomerTestSeam::WishesFor(*c, {kLevelTwo});
    // With every product at level 2 and the shop at level 1, neither the favourite nor the shop's
    // own pick is available. This is changed after Request but before the customer reaches the
    // counter, because the product is chosen there.
    for (auto& entry : GetGameTables().products) entry.second->level = 2;
    shop->SetLevel(1);
    ASSERT_TRUE(TickUntil([&] { return !girl->orders.empty(); }, 20.0f));
    // The girl is handed -1 like any other order, so code that takes orders must cope with an id
    // that has no product behind it.
    EXPECT_EQ(girl->orders, std::vector<int>{-1});
    EXPECT_EQ(c->OrderedProduct(), -1);
    EXPECT_EQ(c->State(), CustomerState::LeaveCounter);
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::Leave);
    ASSERT_TRUE(TickUntil([&] { return c->IsLeaving(); }, 3.0f));
    EXPECT_FALSE(c->IsServed());
    EXPECT_EQ(shop->GetEventLog().size(), 1u);
}

// Below the difficulty's threshold, facing a girl as low, the customer asks
// the scene for "Patron Pounding"; a refusal lets the order go on, and a
// fixed-price customer never asks.
TEST_F(CustomerCounterTest, AnAngryCustomerStartsPatronPoundingWhenTheSceneAccepts) {
    struct Case {
        bool accept;
        uint8_t fixedPrice;
        float girlMorale;
        bool asks;
        bool orders;
    };
    // The threshold is 20 and the customer's mood will be 5. A girl at morale 10 is below it and
    // the scene is asked; one at exactly 20 is not, so the comparison is strict. Once the scene
    // accepts, the order is never placed.
    const Case cases[] = {{true, 0, 10.0f, true, false},
                          {false, 0, 10.0f, true, true},
                          {true, 1, 10.0f, false, true},
                          {true, 0, 20.0f, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.accept << int(k.fixedPrice) << " " << k.girlMorale);
        scene->acceptPounding = k.accept;
        // The scene and the girl outlive the case, so what they recorded for the previous customer
        // has to be dropped.
        scene->messages.clear();
        girl->orders.clear();
        WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost);
        WorkerTestSeam::FreeOfCustomer(*girl);
        GetGirlDef(kGirl)->morale = k.girlMorale;
        Patron* c = Request();
        ASSERT_NE(c, nullptr);
        CustomerTestSeam::PoundableBelow(*c, 20.0f);
        c->VisitProfile()->fixedPrice = k.fixedPrice;
        ASSERT_TRUE(TickUntilState(c, CustomerState::Order, 20.0f));
        // Lowered only once the order state is reached, so the walk and the choice of a favourite
        // run at an ordinary mood.
        c->VisitProfile()->SetMood(5.0f);
        Tick(15);
        // At least one request is enough; how often the customer asks within the 15 ticks is not
        // pinned down.
        EXPECT_EQ(scene->Count(MsgStartPatronPounding) > 0, k.asks);
        EXPECT_EQ(c->Pounder() == girl, k.asks && k.accept);
        EXPECT_EQ(!girl->orders.empty(), k.orders);
        c->LeaveServePointQueue();
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
}

TEST_F(CustomerCounterTest, MessagesMoveTheCustomerAsTheyShould) {
    struct Case {
        const char* name;
        ActorMessage message;
        int skipped;
        // States are kept as plain integers so that -1 can mean unchanged.
        int32_t state;      // -1: unchanged
        int32_t afterWalk;  // -1: unchanged
        float moodChange;
        int serviceRating;
        float helpWait;
    };
    const Case cases[] = {
        {"come", ActorMessage::Plain(MsgComeToCounter), 0, int32_t(CustomerState::AtCounter), -1,
         0.0f, 16, 0.0f},
        {"served 5", ActorMessage::Number(MsgOrderServed, 5), 0,
         int32_t(CustomerState::LeaveCounter), int32_t(CustomerState::Receive), 0.0f, 17, 0.0f},
        {"served 2, 2 skipped", ActorMessage::Number(MsgOrderServed, 2), 2,
         int32_t(CustomerState::LeaveCounter), int32_t(CustomerState::Receive), -50.0f, 14, 0.0f},
        {"refused", ActorMessage::Plain(MsgOrderFailed), 0, int32_t(CustomerState::LeaveCounter),
         int32_t(CustomerState::Leave), 0.0f, 16, 0.0f},
        {"help coming", ActorMessage::Plain(MsgHelpComing), 0, -1, -1, 0.0f, 16, 30.0f},
        {"helped up", ActorMessage::Plain(MsgHelpedUp), 0, -1, -1, 150.0f, 16, 0.0f},
        {"leave", ActorMessage::Plain(MsgLeaveShop), 0, int32_t(CustomerState::Leave),
         int32_t(CustomerState::Leave), 0.0f, 16, 0.0f},
        {"other", ActorMessage::Plain(MsgFloorMess), 0, -1, -1, 0.0f, 16, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Patron* c = Request();
        ASSERT_NE(c, nullptr);
        // Non-zero starting values make a reset visible. Help waited goes from 5 to 30 when help
        // is coming and to 0 when the customer is helped up, and time in state starts at 3.
        CustomerTestSeam::SkippedFavourites(*c, k.skipped);
        CustomerTestSeam::WaitedForHelp(*c, 5.0f);
        CustomerTestSeam::InStateFor(*c, 3.0f);
        const int32_t before = int32_t(c->State());
        const int afterBefore = c->StateAfterWalkValue();
        // The message goes straight to the customer with no tick in between, so the checks below
        // see the handler's work alone. The answer is true even for the message that changes
        // nothing.
        EXPECT_TRUE(c->OnMessage(&k.message));
        EXPECT_EQ(int32_t(c->State()), k.state == -1 ? before : k.state);
        EXPECT_EQ(c->StateAfterWalkValue(), k.afterWalk == -1 ? afterBefore : k.afterWalk);
        // Being helped up gives 150 + 150 = 300, exactly the ceiling used here.
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), std::min(300.0f, 150.0f + k.moodChange));
        EXPECT_EQ(c->Rating(kRatingService), k.serviceRating);
        // The other rows carry 0 only as a filler, since those customers keep their 5 seconds, so
        // the value is compared for the two help messages alone.
        if (k.message.type == MsgHelpComing || k.message.type == MsgHelpedUp) {
            EXPECT_EQ(CustomerTestSeam::HelpWaited(*c), k.helpWait);
        }
        if (k.message.type == MsgHelpedUp) {
            EXPECT_TRUE(c->WasHelpedUp());
        }
        if (k.message.type == MsgLeaveShop) {
            EXPECT_FALSE(Queued(point, c));
        }
        // Only these three messages restart the time in state. MsgLeaveShop also changes the
        // state, yet the time stays at 3.
        const bool timed = k.message.type == MsgComeToCounter || k.message.type == MsgOrderServed ||
                           k.message.type == MsgOrderFailed;
        EXPECT_EQ(CustomerTestSeam::TimeInState(*c), timed ? 0.0f : 3.0f);
        c->LeaveServePointQueue();
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
}

}  // namespace
}  // namespace shop_test
