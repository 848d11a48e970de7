// Customers' visits from end to end in a generated shop: the game session's
// site step sends them to the one counter, staffed by a general staff member
// placed by the scene from his record; a real view ticks them frame by frame
// on a fixed step. The member greets, takes the order, fetches it, hands it
// over (a take-away in a bag that glides from his hand) and rings the till;
// each customer leaves the shop with one comment, its mood counted and the
// reputation moved by its mood. At game speed settings 2 and 0 each: a
// take-away while every chair is taken, then an eat-in that returns its tray
// to the stack. On the level-3 shop the customers order a product whose
// appliance needs someone on the grill, which a chef on grill duty makes
// servable. The day's reset in the middle of a visit sends the customer away
// and leaves every member at his post, serving the next one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "engine/world/clump.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/customer_profile.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kCounter = 0;
constexpr int kServer = 200;                   // a staff member's figure, no chef
constexpr int kChef = 200 + kMkdataFirstChef;  // the first chef
constexpr int kGrillDuty = 3;

// The shop's record of its visits: comments, mood counters, reputation.
struct ShopRecord {
    size_t comments = 0;
    int32_t counters[kShopEventKinds] = {};
    float reputation = 0.0f;
};

// The money side of the shop around a visit.
struct Takings {
    int32_t cash = 0;
    int32_t monthTakings = 0;
    int32_t shopToday = 0;
    size_t popups = 0;
    std::map<int32_t, int32_t> stock;
    std::map<int32_t, int32_t> sales;
};

// What a visit showed while its customer was in the shop, keyed by serial.
struct Visit {
    Patron* customer = nullptr;         // null once the tick removed it
    std::vector<CustomerState> states;  // each state as it was entered
    std::vector<WorkerState> staff;     // the server's states meanwhile
    float arrivalMood = 0.0f;           // the profile's mood at arrival
    float startMood = 0.0f;             // the mood on the first frame, plants added
    int32_t score = 0;
    int32_t product = -1;
    bool fixedPrice = false;
    bool chair = false;
    bool bag = false;
    bool tray = false;
    // The server's bag before the customer had it: in his hand, let go.
    bool bagInHand = false;
    bool bagLoose = false;
    float farthest = 0.0f;  // the server's greatest distance from his post
    Takings takings;        // when it arrived
    // The frames of the tick that wrote a comment, the shop's record around
    // the last of them and the mood it judged.
    int evaluations = 0;
    ShopRecord before;
    ShopRecord after;
    float evaluatedMood = 0.0f;

    bool Passed(CustomerState state) const {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    bool StaffPassed(WorkerState state) const {
        return std::find(staff.begin(), staff.end(), state) != staff.end();
    }
};

struct VisitCase {
    int speed;
    int level;
};

class VisitTest : public ShopViewTest, public ::testing::WithParamInterface<VisitCase> {
protected:
    void SetUp() override {
        ShopViewTest::SetUp();
        CreateGameSession();
        GameSession& session = *GetGame().session;
        session.Resume();
        session.SetSpeed(GetParam().speed);
        FakeGame_Setup().sessionSpeed = GetParam().speed;
        view = MakeView(0, GetParam().level, true);
        ASSERT_NE(view, nullptr);
        shop = view->GetShop();
        site = GetGame().company->GetCity()->GetSites().at(0);
        site->PlaceRival(nullptr);  // every arrival comes to the shop
        shop->SetClosed(false);
        model_kit::ReachReputation(*shop, 50.0f);  // clear of both bounds
        StockUpToLevel(*shop, shop->GetLevel());
        if (shop->GetLevel() < 3) OrderAFetchedProduct();
        ASSERT_GT(view->Grids().Points().size(), size_t(kCounter));
        point = view->Grids().Points()[kCounter].get();
        StaffCounter(*point);
        ASSERT_TRUE(point->IsTaken());
    }
    void TearDown() override {
        views.clear();
        DestroyGameSession();
        ShopViewTest::TearDown();
    }

    // The one place the counter's member is made: a general staff member
    // posted by the scene from his record.
    void StaffCounter(ServePoint& counter) {
        staff = PlaceStaff(view, kServer, kCounter);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(counter.Staff(), staff);
        EXPECT_EQ(staff->AssignedServePoint(), &counter);
        EXPECT_EQ(staff->State(), WorkerState::IdleAtPost);
    }
    // The first product of the shop's level whose first appliance needs
    // someone on the grill; -1 without one.
    int32_t GrillProduct() const {
        for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
            const ProductDef* product = GetProductDef(id);
            if (!product || product->level > shop->GetLevel()) continue;
            const FacilityDef* first = FindFacilityByType(product->GetRequiredFacility(0));
            if (first && first->city > 0) return id;
        }
        return -1;
    }

    void TakeAllChairs(bool taken) {
        for (auto& table : view->Grids().Tables())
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

    // One customer is in the shop at a time, so a comment, the server's
    // states and his bag are its own.
    void Observe(const ShopRecord& before) {
        for (auto& [serial, visit] : visits) {
            if (visit.customer &&
                std::find(view->Customers().All().begin(), view->Customers().All().end(),
                          visit.customer) == view->Customers().All().end())
                visit.customer = nullptr;
        }
        for (Patron* customer : view->Customers().All()) {
            const int serial = customer->GetRosterNumber();
            auto [entry, added] = visits.try_emplace(serial);
            Visit& visit = entry->second;
            if (added) {
                visit.customer = customer;
                visit.arrivalMood = customer->VisitProfile()->GetMoodAtArrival();
                visit.startMood = customer->VisitProfile()->GetMood();
                visit.fixedPrice = customer->VisitProfile()->fixedPrice != 0;
                visit.takings = TakingsNow();
                if (!orderOnly.empty()) CustomerTestSeam::WishesFor(*customer, orderOnly);
                order.push_back(serial);
            }
            if (visit.states.empty() || visit.states.back() != customer->State())
                visit.states.push_back(customer->State());
            if (visit.staff.empty() || visit.staff.back() != staff->State())
                visit.staff.push_back(staff->State());
            if (staff->Bag().Clump() && staff->Bag().Clump()->xform) {
                const bool held = staff->Bag().Clump()->xform->parent != nullptr;
                visit.bagInHand = visit.bagInHand || held;
                visit.bagLoose = visit.bagLoose || !held;
            }
            const RwVec3 off = RwVec3_Sub(staff->Position(), point->ServePos());
            visit.farthest = std::max(visit.farthest, RwVec3_Length(&off));
            if (shop->GetEventLog().size() != before.comments) {
                ++visit.evaluations;
                visit.before = before;
                visit.after = Record();
                visit.evaluatedMood = customer->VisitProfile()->GetMood();
            }
            visit.score = customer->ServiceScore();
            visit.product = customer->OrderedProduct();
            visit.chair = visit.chair || customer->ReservedChair();
            visit.bag = visit.bag || customer->Bag();
            visit.tray = visit.tray || CustomerTestSeam::Tray(*customer);
        }
    }

    // The next customer to arrive, then arrivals stop until the visit is over.
    Visit* NextVisit(int limit) {
        const size_t before = order.size();
        shop->HoldArrivals(false);
        if (!RunUntil([&] { return order.size() > before; }, limit)) return nullptr;
        shop->HoldArrivals(true);
        return &visits[order[before]];
    }

    // Products that need no appliance are served from the counter: on the
    // small shop every customer orders the first one that is fetched.
    void OrderAFetchedProduct() {
        for (const auto& [id, product] : GetGameTables().products) {
            if (product->level != 1 || product->GetRequiredFacility(0) < 0) continue;
            orderOnly = {int16_t(id)};
            return;
        }
    }

    ShopRecord Record() const {
        ShopRecord now{shop->GetEventLog().size(), {}, shop->GetReputation()};
        for (int kind = 0; kind < kShopEventKinds; ++kind)
            now.counters[kind] = shop->GetCounter(kind);
        return now;
    }
    Takings TakingsNow() const {
        const Company& company = *GetGame().company;
        return {company.GetBookedCash(), company.GetMonthTakings(),
                shop->GetTakingsToday(), GameServices_Setup().moneyPopups.size(),
                shop->GetAllStock(),     shop->GetSales()};
    }

    // The member's whole service of the visit: greeting, order, fetch walk
    // to the appliance's stand on the shop floor and back (the level-3
    // shop's appliances stand in the kitchen, which has none yet: served
    // from the counter), hand-over, till; then idle at the post again.
    void ExpectServed(const Visit& visit) {
        for (const WorkerState state :
             {WorkerState::Greeting, WorkerState::Order, WorkerState::Serve})
            EXPECT_TRUE(visit.StaffPassed(state)) << int32_t(state);
        if (shop->GetLevel() < 3) {
            EXPECT_TRUE(visit.StaffPassed(WorkerState::WalkTask));
            EXPECT_GT(visit.farthest, 2.0f * C) << "fetched from the appliance";
        } else {
            EXPECT_LT(visit.farthest, C) << "served from the counter";
        }
        EXPECT_FALSE(visit.StaffPassed(WorkerState::Refuse));
        EXPECT_EQ(staff->State(), WorkerState::IdleAtPost);
        EXPECT_EQ(staff->ServedCustomer(), nullptr) << "the counter is free again";
        EXPECT_EQ(staff->Bag().Clump(), nullptr);
        EXPECT_TRUE(point->Queue().empty());
        ExpectTill(visit);
        ExpectScore(visit);
    }
    // Cash and takings up by the price, the pop-up over the counter, one
    // made, one of each ingredient gone.
    void ExpectTill(const Visit& visit) {
        const ProductDef* product = GetProductDef(visit.product);
        ASSERT_NE(product, nullptr) << visit.product;
        const int32_t price = visit.fixedPrice ? 10000 : shop->GetProductPrice(visit.product);
        ASSERT_GT(price, 0);
        const Takings now = TakingsNow();
        EXPECT_EQ(now.cash, visit.takings.cash + price);
        EXPECT_EQ(now.monthTakings, visit.takings.monthTakings + price);
        EXPECT_EQ(now.shopToday, visit.takings.shopToday + price);
        const auto& popups = GameServices_Setup().moneyPopups;
        ASSERT_EQ(popups.size(), visit.takings.popups + 1);
        EXPECT_EQ(popups.back().amount, price);
        ASSERT_NE(point->ServeLocator(), nullptr);
        const RwVec3 at = popups.back().position;
        EXPECT_FLOAT_EQ(at.x, point->ServeLocator()->pos.x);
        EXPECT_FLOAT_EQ(at.y, point->ServeLocator()->pos.y);
        EXPECT_FLOAT_EQ(at.z, point->ServeLocator()->pos.z);
        const auto made = visit.takings.sales.find(visit.product);
        EXPECT_EQ(now.sales.at(visit.product),
                  (made == visit.takings.sales.end() ? 0 : made->second) + 1);
        std::map<int32_t, int32_t> used;
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (const int32_t stock = product->GetIngredient(i); stock >= 0) ++used[stock];
        for (const auto& [stock, count] : used)
            EXPECT_EQ(shop->GetStock(stock), visit.takings.stock.at(stock) - count) << stock;
    }
    // The score the customer was sent is the shop's service roll for the
    // product's first appliance at its dirt after the hand-over, with the
    // member's cooking.
    void ExpectScore(const Visit& visit) {
        const ProductDef* product = GetProductDef(visit.product);
        ASSERT_NE(product, nullptr);
        const int32_t slot = product->GetRequiredFacility(0);
        const float dirt = slot >= 0 && slot < kShopSlots ? shop->GetSlotDirt(slot) : 0.0f;
        const int32_t least = 10 - int32_t(dirt * 16.0f);
        const int32_t range = std::max(1, int32_t(double(FindStaffDef(kServer)->cooking) * 0.05));
        EXPECT_GE(visit.score, least);
        EXPECT_LT(visit.score, least + range);
    }
    // What the visit must have left, once: one comment of its mood class,
    // that class counted, the reputation moved by its mood for a happy or
    // unhappy customer and left alone for a neutral one.
    void ExpectEvaluated(const Visit& visit) {
        ASSERT_EQ(visit.evaluations, 1);
        // Served at once with its first favourite makeable: only the score
        // moved the mood.
        const float mood =
            std::clamp(visit.startMood + float(visit.score - 5) * 10.0f, 0.0f, 300.0f);
        EXPECT_FLOAT_EQ(visit.evaluatedMood, mood);
        const int32_t kind = Customer::MoodClass(mood);
        ASSERT_EQ(visit.after.comments, visit.before.comments + 1);
        const ShopEvent& comment = shop->GetEventLog().back();
        EXPECT_EQ(comment.kind, kind);
        EXPECT_EQ(comment.value, shop->GetViewIndex());
        for (int k = 0; k < kShopEventKinds; ++k)
            EXPECT_EQ(visit.after.counters[k], visit.before.counters[k] + (k == kind ? 1 : 0)) << k;
        const float moved = kind == 1 ? 0.0f : (mood - visit.arrivalMood) * 0.01f;
        EXPECT_NEAR(visit.after.reputation, visit.before.reputation + moved, 1e-4f);
    }

    // On the level-3 shop every customer orders the grill's product, which a
    // chef on grill duty makes servable.
    void OrderFromTheGrill() {
        if (shop->GetLevel() < 3) return;
        const int32_t product = GrillProduct();
        ASSERT_GE(product, 0) << "no product needs the grill";
        orderOnly = {int16_t(product)};
        chef = PlaceStaff(view, kChef, kGrillDuty);
        ASSERT_NE(chef, nullptr);
        EXPECT_TRUE(chef->IsChef());
        EXPECT_EQ(chef->State(), WorkerState::CookChoose);
        EXPECT_EQ(chef->AssignedServePoint(), nullptr);
        EXPECT_NE(view->Staff().LeadStaff(), chef);
    }

    // The time-out for an arrival, and a run of frames no visit needs.
    static constexpr int kArrivalFrames = 30 * 60;
    static constexpr int kVisitFrames = 30 * 60 * 10;

    // The visit from its arrival to the customer's removal.
    Visit* WholeVisit() {
        Visit* visit = NextVisit(kArrivalFrames);
        EXPECT_NE(visit, nullptr) << "the site step sent nobody";
        if (!visit) return nullptr;
        EXPECT_EQ(visit->customer->AssignedServePoint(), point);
        const bool gone = RunUntil([&] { return !visit->customer; }, kVisitFrames);
        EXPECT_TRUE(gone) << "still in state " << visit->states.back() << ", the member in "
                          << int32_t(staff->State());
        return gone ? visit : nullptr;
    }

    ShopView* view = nullptr;
    Shop* shop = nullptr;
    ShopSite* site = nullptr;
    ServePoint* point = nullptr;
    GeneralStaff* staff = nullptr;
    GeneralStaff* chef = nullptr;    // on the grill, level 3 only
    std::vector<int16_t> orderOnly;  // every customer's favourites when set
    std::map<int, Visit> visits;
    std::vector<int> order;  // serials by arrival
};

TEST_P(VisitTest, ATakeAwayAndAnEatInFromArrivalToRemoval) {
    OrderFromTheGrill();
    TakeAllChairs(true);
    Visit* takeAway = WholeVisit();
    ASSERT_NE(takeAway, nullptr);
    EXPECT_TRUE(takeAway->Passed(CustomerState::Receive));
    EXPECT_TRUE(takeAway->bag);
    if (GetParam().speed == 0) {
        // At raised speeds a frame spans most of the hand-over: the bag is
        // made, let go and given on one frame.
        EXPECT_TRUE(takeAway->bagInHand) << "the bag is made in the member's hand";
        EXPECT_TRUE(takeAway->bagLoose) << "and glides to the customer";
    }
    EXPECT_FALSE(takeAway->chair);
    EXPECT_FALSE(takeAway->Passed(CustomerState::Eating));
    EXPECT_EQ(takeAway->states.back(), CustomerState::Gone);
    if (!orderOnly.empty()) {
        EXPECT_EQ(takeAway->product, orderOnly.front());
    }
    ExpectServed(*takeAway);
    ExpectEvaluated(*takeAway);

    TakeAllChairs(false);
    const size_t trays = view->Assets().StackedTrayCount();
    Visit* eatIn = WholeVisit();
    ASSERT_NE(eatIn, nullptr);
    EXPECT_TRUE(eatIn->chair);
    EXPECT_TRUE(eatIn->tray);
    EXPECT_FALSE(eatIn->bagInHand || eatIn->bagLoose) << "no bag for a customer with a chair";
    for (const CustomerState state :
         {CustomerState::Receive, CustomerState::Eating, CustomerState::ReturnTray})
        EXPECT_TRUE(eatIn->Passed(state)) << state;
    EXPECT_EQ(eatIn->states.back(), CustomerState::Gone);
    ExpectServed(*eatIn);
    ExpectEvaluated(*eatIn);
    EXPECT_EQ(view->Assets().StackedTrayCount(), trays + 1) << "the tray lies on the stack";
    for (auto& table : view->Grids().Tables())
        for (auto& chair : table) EXPECT_FALSE(chair->IsOccupied());
    EXPECT_TRUE(view->Customers().All().empty());
    if (chef) {
        EXPECT_EQ(chef->State(), WorkerState::CookChoose) << "the chef never serves";
    }
}

// The day's reset once the member took the order (on the level-1 shop he
// is on his way to the appliance, which is in use): the customer is gone at
// once, the appliance is free, he stands idle at his post (the chef at the
// grill again) and serves the next customer.
TEST_P(VisitTest, TheDaysResetMidVisitLeavesTheStaffAtTheirPostsAndNoCustomer) {
    OrderFromTheGrill();
    TakeAllChairs(true);
    Visit* cut = NextVisit(kArrivalFrames);
    ASSERT_NE(cut, nullptr) << "the site step sent nobody";
    ASSERT_TRUE(RunUntil([&] { return staff->Product() >= 0 || !cut->customer; }, kVisitFrames));
    ASSERT_NE(cut->customer, nullptr) << "the order was taken";
    const int32_t slot = GetProductDef(staff->Product())->GetRequiredFacility(0);
    ASSERT_GE(slot, 0);
    if (shop->GetLevel() < 3) {
        ASSERT_EQ(shop->GetSlotState(slot), SlotState::InUse) << "fetching";
    }
    if (chef) WorkerTestSeam::PutInState(*chef, WorkerState::Cook);  // as if cooking at a station

    GetGame().session->SiteDayStep(*site);
    EXPECT_TRUE(view->Customers().All().empty());
    EXPECT_TRUE(point->Queue().empty());
    EXPECT_EQ(point->LastInLine(), nullptr);
    EXPECT_EQ(point->Staff(), staff);
    EXPECT_EQ(staff->State(), WorkerState::IdleAtPost);
    EXPECT_EQ(staff->ServedCustomer(), nullptr);
    EXPECT_TRUE(staff->Queue().States().empty());
    EXPECT_FALSE(staff->Queue().HasTasks());
    const RwVec3 off = RwVec3_Sub(staff->Position(), point->ServePos());
    EXPECT_LT(RwVec3_Length(&off), C) << "back at the counter";
    EXPECT_EQ(shop->GetSlotState(slot), SlotState::Installed);
    if (chef) {
        EXPECT_EQ(chef->State(), WorkerState::CookChoose);
        EXPECT_EQ(chef->GetWorld(), view->KitchenWorld());
    }

    Frame();
    EXPECT_EQ(cut->customer, nullptr);
    TakeAllChairs(true);  // the reset freed them
    Visit* next = WholeVisit();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->bag);
    ExpectServed(*next);
    ExpectEvaluated(*next);
}

INSTANTIATE_TEST_SUITE_P(SpeedSettingsAndLevels, VisitTest,
                         ::testing::Values(VisitCase{2, 1}, VisitCase{0, 1}, VisitCase{2, 3},
                                           VisitCase{0, 3}),
                         [](const ::testing::TestParamInfo<VisitCase>& param) {
                             return "Speed" + std::to_string(param.param.speed) + "Level" +
                                    std::to_string(param.param.level);
                         });

// Without anyone on the grill the same order is refused with "na" at once.
class GrillOrderTest : public VisitTest {};

TEST_P(GrillOrderTest, WithoutAChefTheGrillsProductIsRefused) {
    const int32_t product = GrillProduct();
    ASSERT_GE(product, 0);
    orderOnly = {int16_t(product)};
    TakeAllChairs(true);
    Visit* refused = WholeVisit();
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->StaffPassed(WorkerState::Refuse));
    EXPECT_FALSE(refused->StaffPassed(WorkerState::Serve));
    EXPECT_FALSE(refused->Passed(CustomerState::Receive));
    EXPECT_FALSE(refused->bag);
    EXPECT_EQ(GameServices_Setup().moneyPopups.size(), refused->takings.popups);
    EXPECT_EQ(GetGame().company->GetMonthTakings(), refused->takings.monthTakings);
    EXPECT_EQ(staff->State(), WorkerState::IdleAtPost);
}

// At normal speed, where the refusal lasts a frame.
INSTANTIATE_TEST_SUITE_P(Level3, GrillOrderTest, ::testing::Values(VisitCase{0, 3}),
                         [](const ::testing::TestParamInfo<VisitCase>&) { return "Speed0"; });

}  // namespace
}  // namespace shop_test
