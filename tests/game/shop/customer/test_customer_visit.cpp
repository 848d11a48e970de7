// Whole visits against the scripted girl: a take-away and an eat-in from the
// entrance to removal by the tick, each judged once.

#include "engine/core/xform.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/model/product_def.h"
#include "game/shop/chair.h"
#include "tests/game/shop/customer/customer_fixture.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

class CustomerVisitTest : public CustomerTest {};

TEST_F(CustomerVisitTest, TakeAwayRunsFromTheEntranceToRemoval) {
    FillChairs();
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    const std::vector<RwVec3> walkIn = c->EntranceUsed()->path;

    Tick();
    EXPECT_EQ(c->State(), CustomerState::Walking);
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::AtCounter);
    ASSERT_TRUE(TickUntilState(c, CustomerState::AtCounter, 20.0f));
    Tick();
    EXPECT_EQ(c->DoorPass(), 1);
    EXPECT_TRUE(c->IsGreeting());
    ASSERT_EQ(girl->messages.size(), 1u);
    EXPECT_EQ(girl->messages[0].type, MsgGreet);
    EXPECT_EQ(girl->ServedCustomer(), c);

    // The girl's greeting lasts 0.8 s; then the first favourite is ordered.
    Tick(6);
    EXPECT_EQ(c->State(), CustomerState::AtCounter);
    Tick(3);
    EXPECT_EQ(c->State(), CustomerState::Order);
    EXPECT_EQ(c->OrderedProduct(), kFood);
    // The order is placed once "order" has played (1.2 s); the girl answers
    // in her update of the same tick and the customer leaves the counter.
    ASSERT_TRUE(TickUntil([&] { return !girl->orders.empty(); }, 2.0f));
    EXPECT_EQ(girl->orders, std::vector<int>{kFood});
    EXPECT_EQ(c->ReservedChair(), nullptr);
    EXPECT_EQ(c->State(), CustomerState::LeaveCounter);
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::Receive);

    // Messages 8 and 9 as it leaves the counter.
    Tick();
    ASSERT_EQ(c->State(), CustomerState::Receive);
    EXPECT_TRUE(c->IsServed());
    EXPECT_EQ(scene->Count(MsgServePointFree), 1);
    EXPECT_EQ(girl->messages.back().type, MsgCustomerLeft);
    EXPECT_EQ(c->AssignedServePoint(), nullptr);
    ASSERT_NE(c->Bag(), nullptr);
    EXPECT_EQ(c->Bag()->xform->parent, nullptr);

    // "receivebag" lasts 1 s: the bag hangs from the hand after half of it.
    Tick(4);
    EXPECT_EQ(c->Bag()->xform->parent, nullptr);
    Tick(2);
    EXPECT_EQ(c->Bag()->xform->parent, c->GetBoneXform(10));
    EXPECT_NE(CustomerTestSeam::BagChain(*c), nullptr);

    ASSERT_TRUE(TickUntilState(c, CustomerState::Walking, 1.0f));
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::Gone);
    EXPECT_TRUE(c->IsLeaving());
    // The walk-in path backwards, then the entrance; its first point is
    // under way.
    ASSERT_EQ(walkIn.size(), 2u);
    ASSERT_EQ(c->RemainingWaypoints().size(), 2u);
    EXPECT_EQ(c->RemainingWaypoints()[0].x, walkIn[0].x);
    EXPECT_EQ(c->RemainingWaypoints()[0].z, walkIn[0].z);
    EXPECT_EQ(c->RemainingWaypoints()[1].x, c->EntranceUsed()->position.x);
    EXPECT_EQ(c->RemainingWaypoints()[1].z, c->EntranceUsed()->position.z);
    EXPECT_EQ(shop->GetEventLog().size(), 1u);

    ASSERT_TRUE(TickUntil([&] { return scene->Customers().All().empty(); }, 20.0f));
    EXPECT_EQ(shop->GetEventLog().size(), 1u);
    EXPECT_EQ(shop->GetCounter(0) + shop->GetCounter(1) + shop->GetCounter(2), 1);
    EXPECT_EQ(shop->GetDayCount(), 1);
}

// Chairs for it, a meal on the game clock, the tray back on the stack, and
// one comment however often the customer passes the leaving step.
TEST_F(CustomerVisitTest, EatInMealReturnsTheTrayAndIsJudgedOnce) {
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    CustomerTestSeam::WishesFor(*c, {kDrink});
    ASSERT_TRUE(TickUntilState(c, CustomerState::Receive, 30.0f));
    ASSERT_NE(c->ReservedChair(), nullptr);
    EXPECT_TRUE(c->ReservedChair()->IsOccupied());
    ASSERT_TRUE(TickUntilState(c, CustomerState::Walking, 2.0f));
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::Eating);
    ASSERT_NE(CustomerTestSeam::Tray(*c), nullptr);
    ASSERT_NE(CustomerTestSeam::FoodModel(*c, 0), nullptr) << "the drink's model rides the tray";
    EXPECT_EQ(CustomerTestSeam::FoodModel(*c, 0)->xform->parent, CustomerTestSeam::Tray(*c)->xform);
    EXPECT_EQ(GetClumpNameOrEmpty(CustomerTestSeam::FoodModel(*c, 0)),
              GetProductDef(kDrink)->clump);
    EXPECT_EQ(RpClump_GetWorld(CustomerTestSeam::FoodModel(*c, 0)), scene->World());
    EXPECT_EQ(c->WalkAnimation(), "walkfood");
    EXPECT_GE(CustomerTestSeam::MealLeft(*c), 120.0f);
    EXPECT_LT(CustomerTestSeam::MealLeft(*c), 720.0f);

    ASSERT_TRUE(TickUntilState(c, CustomerState::Eating, 20.0f));
    EXPECT_EQ(c->IdleAnimation(), "drinking");
    // The tray slides onto the table in half a second, the crumbs beside it.
    Tick(6);
    EXPECT_EQ(CustomerTestSeam::TraySlideProgress(*c), 1.1f);
    const RwVec3 onTable = RwXform_GetWorldMatrix(CustomerTestSeam::Tray(*c)->xform)->pos;
    EXPECT_NEAR(onTable.x, c->ReservedChair()->TrayPoint().x, 1e-3f);
    EXPECT_NEAR(onTable.z, c->ReservedChair()->TrayPoint().z, 1e-3f);
    ASSERT_NE(CustomerTestSeam::Crumbs(*c), nullptr);
    EXPECT_EQ(RpClump_GetWorld(CustomerTestSeam::Crumbs(*c)->clump), scene->World());

    // The meal ends by the game clock, not by the frames run.
    Tick(20);
    EXPECT_EQ(c->State(), CustomerState::Eating);
    Session().SetTime(Session().GetTime() + CustomerTestSeam::MealLeft(*c));
    Tick();
    EXPECT_EQ(c->State(), CustomerState::Leave);
    EXPECT_EQ(RpClump_GetWorld(CustomerTestSeam::Crumbs(*c)->clump), nullptr);

    ASSERT_TRUE(TickUntil([&] { return c->StateAfterWalk() == CustomerState::ReturnTray; }, 5.0f));
    EXPECT_FALSE(c->IsLeaving());
    EXPECT_TRUE(shop->GetEventLog().empty());
    RpClump* tray = CustomerTestSeam::Tray(*c);
    ASSERT_TRUE(TickUntil([&] { return CustomerTestSeam::Tray(*c) == nullptr; }, 20.0f));
    ASSERT_EQ(scene->Assets().StackedTrayCount(), 1u);
    EXPECT_EQ(scene->Assets().StackedTray(0), tray);

    ASSERT_TRUE(TickUntil([&] { return c->IsLeaving(); }, 2.0f));
    EXPECT_EQ(shop->GetEventLog().size(), 1u);
    ASSERT_TRUE(TickUntil([&] { return scene->Customers().All().empty(); }, 30.0f));
    EXPECT_EQ(shop->GetEventLog().size(), 1u);
    EXPECT_EQ(shop->GetDayCount(), 1);
    EXPECT_EQ(shop->GetCounter(0) + shop->GetCounter(1) + shop->GetCounter(2), 1);
}

TEST_F(CustomerVisitTest, TheSixthTrayOnAFullStackDisappears) {
    for (int i = 0; i < 5; ++i)
        scene->Assets().StackTray(RpClump_Clone(scene->Assets().TrayModel()));
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(TickUntilState(c, CustomerState::Eating, 40.0f));
    Tick();  // the meal starts on the clock
    Session().SetTime(Session().GetTime() + CustomerTestSeam::MealLeft(*c));
    ASSERT_TRUE(TickUntilState(c, CustomerState::ReturnTray, 20.0f));
    ASSERT_TRUE(TickUntil([&] { return CustomerTestSeam::Tray(*c) == nullptr; }, 2.0f));
    EXPECT_EQ(scene->Assets().StackedTrayCount(), 5u);
}

// Without a tray model the customer eats at its chair with empty hands.
TEST_F(CustomerVisitTest, WithoutATrayModelTheMealHasNoTray) {
    ShopSceneTestSeam::WithoutTrayModel(*scene);
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(TickUntilState(c, CustomerState::Eating, 40.0f));
    EXPECT_EQ(CustomerTestSeam::Tray(*c), nullptr);
    EXPECT_EQ(c->WalkAnimation(), "walk");
    Tick();
    Session().SetTime(Session().GetTime() + CustomerTestSeam::MealLeft(*c));
    ASSERT_TRUE(TickUntil([&] { return c->IsLeaving(); }, 10.0f));
    EXPECT_EQ(c->StateAfterWalk(), CustomerState::Gone);
    EXPECT_TRUE(scene->Assets().StackedTrayCount() == 0);
    EXPECT_EQ(shop->GetEventLog().size(), 1u);
}

// The clone shares nothing that the source releases: deleting both is safe.
TEST_F(CustomerVisitTest, ACloneOwnsItsProfileAndCarriesNothing) {
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    c->SetBag(RpClump_Clone(scene->Assets().BagModel()));
    CustomerTestSeam::CarryTray(*c, RpClump_Clone(scene->Assets().TrayModel()));
    CustomerTestSeam::SeatAt(*c, scene->Grids().Tables().at(0).at(0).get());
    std::unique_ptr<SceneModel> copy(c->Clone());
    auto* clone = dynamic_cast<Patron*>(copy.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->VisitProfile(), nullptr);
    EXPECT_NE(clone->VisitProfile(), c->VisitProfile());
    EXPECT_EQ(clone->VisitProfile()->GetName(), c->VisitProfile()->GetName());
    EXPECT_EQ(CustomerTestSeam::Favourites(*clone), CustomerTestSeam::Favourites(*c));
    EXPECT_EQ(CustomerTestSeam::Tray(*clone), nullptr);
    EXPECT_EQ(clone->Bag(), nullptr);
    EXPECT_EQ(CustomerTestSeam::BagChain(*clone), nullptr);
    EXPECT_EQ(CustomerTestSeam::Crumbs(*clone), nullptr);
    EXPECT_EQ(clone->ReservedChair(), nullptr);
    EXPECT_EQ(CustomerTestSeam::FoodModel(*clone, 0), nullptr);
    copy.reset();
    EXPECT_NE(c->VisitProfile(), nullptr);
    EXPECT_NE(c->Bag(), nullptr);
}

}  // namespace
}  // namespace shop_test
