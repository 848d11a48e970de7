// Customers' visits from end to end in the generated level-1 shop: the game
// session's site step sends them to the one staffed counter, a real view
// ticks them frame by frame on a fixed step, and each leaves the shop with
// one comment, its mood counted and the reputation moved by its mood. At
// game speed settings 2 and 0 each: a take-away while every chair is taken,
// then an eat-in that returns its tray to the stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "game/shop/patron.h"
#include "tests/game/shop/shop_view_fixture.h"

namespace shop_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kCounter = 0;
constexpr int kTakeAwayScore = 3;
constexpr int kEatInScore = 5;

// The shop's record of its visits: comments, mood counters, reputation.
struct ShopRecord {
    size_t comments = 0;
    int32_t counters[kShopEventKinds] = {};
    float reputation = 0.0f;
};

// What a visit showed while its customer was in the shop, keyed by serial.
struct Visit {
    Patron* customer = nullptr;   // null once the tick removed it
    std::vector<int32_t> states;  // each state as it was entered
    float arrivalMood = 0.0f;     // the profile's mood at arrival
    float startMood = 0.0f;       // the mood on the first frame, plants added
    int32_t score = 0;
    bool chair = false;
    bool bag = false;
    bool tray = false;
    // The frames of the tick that wrote a comment, the shop's record around
    // the last of them and the mood it judged.
    int evaluations = 0;
    ShopRecord before;
    ShopRecord after;
    float evaluatedMood = 0.0f;

    bool Passed(int32_t state) const {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
};

class VisitTest : public ShopViewTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ShopViewTest::SetUp();
        CreateGameSession();
        GameSession& session = *GetGame().session;
        session.halted = 0;
        session.SetSpeed(GetParam());
        FakeGame_Setup().sessionSpeed = GetParam();
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        shop = view->shop;
        ShopSite& site = *GetGame().company->city->sites.at(0);
        site.rival.reset();  // every arrival comes to the shop
        shop->closed = 0;
        shop->reputation = 50.0f;  // clear of both bounds
        StockLevelOne();
        ASSERT_GT(view->servePoints.size(), size_t(kCounter));
        point = view->servePoints[kCounter].get();
        StaffCounter(*point);
        ASSERT_TRUE(point->taken);
    }
    void TearDown() override {
        views.clear();
        DestroyGameSession();
        ShopViewTest::TearDown();
    }

    // The one place the counter's member is made: the staff's own issue
    // puts a real one here. The stand-in answers every order with the next
    // score of its script.
    void StaffCounter(ServePoint& counter) {
        auto* member = new StandInWorker<GeneralStaff, 26, 46>();
        member->id = 0;
        member->duty = kCounter;
        member->scene = view;
        member->replies = {kTakeAwayScore, kEatInScore};
        view->generalStaff.push_back(member);
        view->AttachActor(member, false);
        member->TeleportTo(&counter.servePos, &counter.queueHead);
        counter.staff = member;
        counter.taken = 1;
        staff = member;
    }

    // Every product of level 1 can be made: its appliances stand, its
    // ingredients are in stock.
    void StockLevelOne() {
        for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
            const ProductDef* product = GetProductDef(id);
            if (!product || product->level > 1) continue;
            for (int i = 0; i < ProductDef::kFacilitySlots; ++i)
                if (const int32_t type = product->GetRequiredFacility(i); type >= 0)
                    shop->slotState.at(size_t(type)) = SlotState::Installed;
            for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
                if (const int32_t stock = product->GetIngredient(i); stock >= 0)
                    shop->AddStock(stock, 100);
        }
    }

    void TakeAllChairs(bool taken) {
        for (auto& table : view->tables)
            for (auto& chair : table) chair->SetOccupied(taken);
    }

    // One frame of the program: the session's clock and site step, then the
    // shop's tick; then what every customer shows is noted.
    void Frame() {
        GetGame().session->Update(kFrame);
        const ShopRecord before = Record();
        view->Update(kFrame);
        Observe(before);
    }
    // Frames until the condition holds; false after the limit.
    template <typename Condition>
    bool RunUntil(Condition done, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // One customer is in the shop at a time, so a comment is its own.
    void Observe(const ShopRecord& before) {
        for (auto& [serial, visit] : visits) {
            if (visit.customer && std::find(view->customers.begin(), view->customers.end(),
                                            visit.customer) == view->customers.end())
                visit.customer = nullptr;
        }
        for (Patron* customer : view->customers) {
            const int serial = customer->GetRosterNumber();
            auto [entry, added] = visits.try_emplace(serial);
            Visit& visit = entry->second;
            if (added) {
                visit.customer = customer;
                visit.arrivalMood = customer->visitProfile->GetMoodAtArrival();
                visit.startMood = customer->visitProfile->GetMood();
                order.push_back(serial);
            }
            if (visit.states.empty() || visit.states.back() != customer->state)
                visit.states.push_back(customer->state);
            if (shop->eventLog.size() != before.comments) {
                ++visit.evaluations;
                visit.before = before;
                visit.after = Record();
                visit.evaluatedMood = customer->visitProfile->GetMood();
            }
            visit.score = customer->serviceScore;
            visit.chair = visit.chair || customer->chair;
            visit.bag = visit.bag || customer->bag;
            visit.tray = visit.tray || customer->tray;
        }
    }

    // The next customer to arrive, then arrivals stop until the visit is over.
    Visit* NextVisit(int limit) {
        const size_t before = order.size();
        shop->arrivalPause = 0;
        if (!RunUntil([&] { return order.size() > before; }, limit)) return nullptr;
        shop->arrivalPause = 1;
        return &visits[order[before]];
    }

    ShopRecord Record() const {
        ShopRecord now{shop->eventLog.size(), {}, shop->reputation};
        for (int kind = 0; kind < kShopEventKinds; ++kind)
            now.counters[kind] = shop->GetCounter(kind);
        return now;
    }
    // What the visit must have left, once: one comment of its mood class,
    // that class counted, the reputation moved by its mood for a happy or
    // unhappy customer and left alone for a neutral one.
    void ExpectEvaluated(const Visit& visit) {
        ASSERT_EQ(visit.evaluations, 1);
        // Served at once with every favourite makeable: only the score moved
        // the mood.
        const float mood =
            std::clamp(visit.startMood + float(visit.score - 5) * 10.0f, 0.0f, 300.0f);
        EXPECT_FLOAT_EQ(visit.evaluatedMood, mood);
        const int32_t kind = Customer::MoodClass(mood);
        ASSERT_EQ(visit.after.comments, visit.before.comments + 1);
        const ShopEvent& comment = shop->eventLog.back();
        EXPECT_EQ(comment.kind, kind);
        EXPECT_EQ(comment.value, shop->GetViewIndex());
        for (int k = 0; k < kShopEventKinds; ++k)
            EXPECT_EQ(visit.after.counters[k], visit.before.counters[k] + (k == kind ? 1 : 0)) << k;
        const float moved = kind == 1 ? 0.0f : (mood - visit.arrivalMood) * 0.01f;
        EXPECT_NEAR(visit.after.reputation, visit.before.reputation + moved, 1e-4f);
    }

    ShopView* view = nullptr;
    Shop* shop = nullptr;
    ServePoint* point = nullptr;
    Worker* staff = nullptr;
    std::map<int, Visit> visits;
    std::vector<int> order;  // serials by arrival
};

// Generous bounds: at speed setting 0 a visit with a meal takes a few
// thousand frames.
constexpr int kArrivalFrames = 30 * 60;
constexpr int kVisitFrames = 30 * 60 * 10;

TEST_P(VisitTest, ATakeAwayAndAnEatInFromArrivalToRemoval) {
    TakeAllChairs(true);
    Visit* takeAway = NextVisit(kArrivalFrames);
    ASSERT_NE(takeAway, nullptr) << "the site step sent nobody";
    EXPECT_EQ(takeAway->customer->servePoint, point);
    ASSERT_TRUE(RunUntil([&] { return !takeAway->customer; }, kVisitFrames))
        << "still in state " << takeAway->states.back();
    EXPECT_TRUE(takeAway->Passed(kCustomerReceive));
    EXPECT_TRUE(takeAway->bag);
    EXPECT_FALSE(takeAway->chair);
    EXPECT_FALSE(takeAway->Passed(kCustomerEating));
    EXPECT_EQ(takeAway->states.back(), kCustomerGone);
    EXPECT_EQ(takeAway->score, kTakeAwayScore);
    ExpectEvaluated(*takeAway);
    EXPECT_EQ(staff->customer, nullptr) << "the counter is free again";
    EXPECT_TRUE(point->queue.empty());

    TakeAllChairs(false);
    const size_t trays = view->stackedTrays.size();
    Visit* eatIn = NextVisit(kArrivalFrames);
    ASSERT_NE(eatIn, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !eatIn->customer; }, kVisitFrames))
        << "still in state " << eatIn->states.back();
    EXPECT_TRUE(eatIn->chair);
    EXPECT_TRUE(eatIn->tray);
    for (const int32_t state : {kCustomerReceive, kCustomerEating, kCustomerReturnTray})
        EXPECT_TRUE(eatIn->Passed(state)) << state;
    EXPECT_EQ(eatIn->states.back(), kCustomerGone);
    EXPECT_EQ(eatIn->score, kEatInScore);
    ExpectEvaluated(*eatIn);
    EXPECT_EQ(view->stackedTrays.size(), trays + 1) << "the tray lies on the stack";
    for (auto& table : view->tables)
        for (auto& chair : table) EXPECT_FALSE(chair->IsOccupied());
    EXPECT_TRUE(view->customers.empty());
}

INSTANTIATE_TEST_SUITE_P(SpeedSettings, VisitTest, ::testing::Values(2, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Speed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace shop_test
