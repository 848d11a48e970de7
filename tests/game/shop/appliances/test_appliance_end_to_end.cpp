// The staff's work at appliances from end to end through real views on a
// fixed frame step: on the level-3 shop a chef cooks at the kitchen's
// stations, and counter orders of the kitchen's juicer (which needs no cook)
// are fetched through the "teleport" passage while she cooks, without sound
// or wear, and from the juicer's own stand in the kitchen when nobody does;
// on the level-1 shop a fryer on the floor is worn out by a last fetch,
// breaks down, is repaired and then sold.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/fakes/fake_game.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/product_def.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "tests/game/shop/appliances/appliance_fixture.h"
#include "tests/support/shop/customer_test_seam.h"

namespace shop_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kServer = 200;
constexpr int kChef = 200 + kMkdataFirstChef;
constexpr int kGrillDuty = 3;
// Products whose only appliance is the fryer (level 1) and the juicer
// (level 2).
constexpr int kFryerProduct = 15;
constexpr int kJuicerProduct = 6;
constexpr int kVisitFrames = 30 * 60 * 5;

class ApplianceVisitTest : public ApplianceTest {
protected:
    void SetUp() override {
        ApplianceTest::SetUp();
        CreateGameSession();
        GetGame().session->Resume();
        GetGame().session->SetSpeed(2);
        FakeGame_Setup().sessionSpeed = 2;
    }
    void TearDown() override {
        views.clear();
        DestroyGameSession();
        ApplianceTest::TearDown();
    }

    // The shop of that level stocked for its products, their appliances
    // installed through the scene, a server at the counter and every chair
    // taken (take-aways only).
    void Open(int level) {
        ASSERT_NE(Loaded(level), nullptr);
        StockUpToLevel(*view->GetShop(), level);
        for (int type = 1; type < kShopSlots; ++type)
            if (view->GetShop()->GetSlotState(type) > 0) Install(type);
        view->GetShop()->SetClosed(false);
        point = view->Grids().Points().at(0).get();
        server = PlaceStaff(view, kServer, 0);
        ASSERT_NE(server, nullptr);
        for (auto& table : view->Grids().Tables())
            for (auto& chair : table) chair->SetOccupied(true);
    }
    template <typename Condition>
    bool RunUntil(Condition done, int limit = kVisitFrames) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            view->Update(kFrame);
        }
        return done();
    }
    // A customer who orders the product at the counter, which is fetched;
    // served and gone.
    void Visit(int product) {
        Patron* customer = nullptr;
        ASSERT_TRUE(view->RequestCustomer(0, point, &customer, nullptr));
        ASSERT_NE(customer, nullptr);
        CustomerTestSeam::NotClumsy(*customer);
        CustomerTestSeam::WishesFor(*customer, {int16_t(product)});
        // The order taken and its fetch queued.
        ASSERT_TRUE(RunUntil([&] {
            return server->Product() == product && server->Queue().HasTasks();
        })) << "never fetched";
        fetchWorld = server->Queue().FirstTask().World();
        fetchAt = server->Queue().FirstTask().Frame().pos;
        ASSERT_TRUE(RunUntil([&] {
            return view->Customers().All().empty() && server->State() == WorkerState::IdleAtPost;
        })) << "the server in state "
            << int32_t(server->State());
    }

    ServePoint* point = nullptr;
    GeneralStaff* server = nullptr;
    RpWorld* fetchWorld = nullptr;
    RwVec3 fetchAt{};
};

TEST_F(ApplianceVisitTest, AChefCooksAtTheStationsAndKitchenOrdersComeThroughThePassage) {
    // At normal speed the fetch's walk outlasts the frame the order is taken on.
    GetGame().session->SetSpeed(0);
    FakeGame_Setup().sessionSpeed = 0;
    Open(3);
    ASSERT_TRUE(view->IsApplianceInKitchen(kJuicer));
    ASSERT_TRUE(view->IsApplianceInKitchen(kFryer));
    RwXformMatrix juicerStand{};
    ASSERT_TRUE(view->CopyKitchenLocator("zinnetJuicer", &juicerStand));
    const float dirt = view->GetShop()->GetSlotDirt(kJuicer);

    // Nobody cooks: fetched from the juicer's stand in the kitchen, worn.
    Visit(kJuicerProduct);
    EXPECT_EQ(fetchWorld, view->KitchenWorld());
    EXPECT_NEAR(fetchAt.x, juicerStand.pos.x, C);
    EXPECT_NEAR(fetchAt.z, juicerStand.pos.z, C);
    EXPECT_FLOAT_EQ(view->GetShop()->GetSlotDirt(kJuicer), dirt + 0.05f);
    EXPECT_EQ(view->GetShop()->GetSlotDamage(kJuicer), 1);

    GeneralStaff* chef = PlaceStaff(view, kChef, kGrillDuty);
    ASSERT_NE(chef, nullptr);
    std::set<std::string> cooked;
    ASSERT_TRUE(RunUntil([&] {
        if (chef->State() == WorkerState::Cook) cooked.insert(chef->CookAnimation());
        return cooked.count("cookfryer01") == 1;
    })) << "the chef cooks at the fryer";

    // Someone cooks: handed through the passage, no wear.
    RwXformMatrix passage{};
    ASSERT_TRUE(view->CopyKitchenLocator("teleport", &passage));
    Visit(kJuicerProduct);
    EXPECT_EQ(fetchWorld, view->KitchenWorld());
    EXPECT_NEAR(fetchAt.x, passage.pos.x, C);
    EXPECT_NEAR(fetchAt.z, passage.pos.z, C);
    EXPECT_FLOAT_EQ(view->GetShop()->GetSlotDirt(kJuicer), dirt + 0.05f);
    EXPECT_EQ(view->GetShop()->GetSlotDamage(kJuicer), 1);
}

TEST_F(ApplianceVisitTest, AWornOutFryerBreaksDownIsRepairedAndSold) {
    Open(1);
    Appliance* fryer = view->FindAppliance(kFryer);
    ASSERT_NE(fryer, nullptr);
    ASSERT_EQ(RpClump_GetWorld(fryer->Model()), view->World());
    ASSERT_EQ(view->GetShop()->GetSlotDamage(kFryer), 0);
    view->GetShop()->AddApplianceDamage(kFryer, 359);
    Visit(kFryerProduct);
    EXPECT_EQ(fetchWorld, view->World());
    EXPECT_EQ(view->GetShop()->GetSlotDamage(kFryer), 360);
    EXPECT_EQ(view->GetShop()->GetSlotState(kFryer), 3);
    EXPECT_TRUE(fryer->Broken());
    EXPECT_NE(fryer->SpannerIcon(), nullptr);
    EXPECT_TRUE(fryer->Smoke()->IsEnabled());
    EXPECT_EQ(GetShopProcess().breakdownFlash, 1);

    Company& company = TheCompany();
    const int32_t cash = company.GetBookedCash();
    view->RepairAppliance(kFryer);
    EXPECT_EQ(company.GetBookedCash(), cash - 3600);
    EXPECT_EQ(GameServices_Setup().moneyPopups.back().amount, -3600);
    EXPECT_EQ(view->GetShop()->GetSlotState(kFryer), 1);
    EXPECT_FALSE(fryer->Broken());
    EXPECT_EQ(fryer->SpannerIcon(), nullptr);

    const int32_t refund = Facility(kFryer).price / 2;
    view->RemoveAppliance(kFryer);
    EXPECT_EQ(company.GetBookedCash(), cash - 3600 + refund);
    EXPECT_EQ(GameServices_Setup().moneyPopups.back().amount, refund);
    EXPECT_EQ(view->FindAppliance(kFryer), nullptr);
    EXPECT_EQ(view->GetShop()->GetSlotState(kFryer), 0);
}

}  // namespace
}  // namespace shop_test
