#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "placement_fixture.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

// One girl at level 1, two at level 2, no limit above; the scene's own
// shop counts, not the company's current one (here a level-3 shop).
TEST_F(PlacementTest, TheGirlLimitIsTheScenesOwnShopsLevel) {
    struct Case {
        int level;
        std::vector<int> duties;   // girls 0, 1, ... in turn
        std::vector<int> allowed;  // CanAddFranchiseStaff before each
        std::vector<bool> placed;
    };
    const Case cases[] = {
        {1, {0, 1}, {1, 0}, {true, false}},
        {2, {0, 1, 2}, {1, 1, 0}, {true, true, false}},
        {3, {0, 1, 2}, {1, 1, 1}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LoadShop(c.level);
        GetGame().company->SetCurrentShop(&ShopAt(3, 1));
        for (size_t g = 0; g < c.duties.size(); ++g) {
            Girl(int(g), c.duties[g]);
            EXPECT_EQ(scene->CanAddFranchiseStaff(int(g)), c.allowed[g]) << g;
            EXPECT_EQ(scene->AddFranchiseStaff(int(g)), c.placed[g]) << g;
        }
        EXPECT_EQ(scene->Staff().Girls().size(),
                  size_t(std::count(c.placed.begin(), c.placed.end(), true)));
        EXPECT_EQ(scene->Staff().LeadGirl(), scene->Staff().Girls().front());
        scene.reset();
    }
}

// A second call for a girl already here creates nobody and answers true.
TEST_F(PlacementTest, AGirlAlreadyHereIsNotPlacedAgain) {
    LoadShop(2);
    ASSERT_NE(PlaceGirl(0, 0), nullptr);
    EXPECT_EQ(scene->CanAddFranchiseStaff(0), -1);
    EXPECT_TRUE(scene->AddFranchiseStaff(0));
    EXPECT_EQ(scene->Staff().Girls().size(), 1u);
    EXPECT_FALSE(scene->Grids().Points()[1]->IsTaken());
}

// Whoever cannot stand at a post is deleted, the serve point it took is
// free again and its record is left as it was.
TEST_F(PlacementTest, NobodyIsPlacedWithoutAPostAModelOrARecord) {
    struct Case {
        const char* what;
        int level;
        bool girl;
        int id;
        int duty;
        const char* model;  // null: the fixture's
    };
    const Case cases[] = {
        {"a girl at serve point 1 of a one-point shop", 1, true, 0, 1, nullptr},
        {"a girl with duty 5", 2, true, 0, 5, nullptr},
        {"a general member when every point is taken", 1, false, 201, 0, nullptr},
        {"upkeep in a shop without a kitchen", 1, false, 201, 2, nullptr},
        {"the grill in a shop without a kitchen", 2, true, 1, 3, nullptr},
        {"a member whose model is missing", 1, false, 201, 1, "GeneralStaff/Models/none.rws"},
        {"a girl whose model is missing", 2, true, 1, 1, "Girls/Models/none.rws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadShop(c.level);
        // Level 1's only serve point is taken first where the case needs it.
        const bool fillFirst = c.id == 201 && c.duty == 0;
        if (fillFirst) {
            ASSERT_NE(PlaceStaff(200, 0), nullptr);
        }
        bool placed = false;
        if (c.girl) {
            GirlDef& record = Girl(c.id, c.duty);
            if (c.model) record.rwsFileName = c.model;
            placed = scene->AddFranchiseStaff(c.id);
            EXPECT_EQ(record.duty, c.duty);
            EXPECT_EQ(record.shop, shop);
        } else {
            StaffDef& record = Staff(c.id, c.duty);
            if (c.model) record.rwsFileName = c.model;
            placed = scene->AddGeneralStaff(c.id);
            EXPECT_EQ(record.duty, c.duty);
            EXPECT_EQ(record.shop, shop);
        }
        EXPECT_FALSE(placed);
        EXPECT_EQ(scene->FindWorker(c.id), nullptr);
        EXPECT_EQ(scene->Staff().Girls().size() + scene->Staff().General().size(),
                  fillFirst ? 1u : 0u);
        for (size_t p = fillFirst ? 1 : 0; p < scene->Grids().Points().size(); ++p) {
            EXPECT_FALSE(scene->Grids().Points()[p]->IsTaken()) << p;
            EXPECT_EQ(scene->Grids().Points()[p]->Girl(), nullptr) << p;
            EXPECT_EQ(scene->Grids().Points()[p]->Staff(), nullptr) << p;
        }
        scene.reset();
    }
    LoadShop(1);
    EXPECT_FALSE(scene->AddGeneralStaff(300)) << "no such record";
    EXPECT_FALSE(scene->AddFranchiseStaff(kMkdataGirlCount)) << "no such record";
}

// General staff take the first free serve point, whatever their counter
// duty (one outside 0..3 too), stand on the free cell at its servePos facing
// the register, and stay idle at the post; the first is the lead.
TEST_F(PlacementTest, GeneralStaffTakeTheFirstFreeServePointFacingTheRegister) {
    LoadShop(2);
    scene->Grids().Points()[0]->Take();  // as if a girl stood there
    GeneralStaff* first = PlaceStaff(200, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->AssignedServePoint(), scene->Grids().Points()[1].get());
    EXPECT_EQ(scene->Grids().Points()[1]->Staff(), first);
    scene->Grids().Points()[0]->Free();
    GeneralStaff* odd = PlaceStaff(201, 7);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->AssignedServePoint(), scene->Grids().Points()[0].get());
    for (GeneralStaff* member : {first, odd}) {
        SCOPED_TRACE(member->RecordId());
        const ServePoint* point = member->AssignedServePoint();
        EXPECT_LT(FlatDistance(Position(member), point->ServePos()), C);
        EXPECT_GT(Facing(member, RegisterPoint(point)), 0.99f);
        EXPECT_EQ(member->State(), WorkerState::IdleAtPost);
        EXPECT_EQ(member->GetWorld(), scene->World());
        EXPECT_EQ(member->PlayingName(), "idle01");
    }
    EXPECT_EQ(scene->Staff().LeadStaff(), first);
    EXPECT_EQ(scene->Staff().General().size(), 2u);
}

// Upkeep idles at "upkeep" in the kitchen and knows every mess of the shop;
// the grill starts choosing a station at "zinnetGrill"; a chef stands 20
// further along the locator's at axis and is never the lead.
TEST_F(PlacementTest, KitchenDutiesStartAtTheirKitchenPosts) {
    LoadShop(3);
    ShopSceneTestSeam::LayMessDecal(*scene, 5 * 40 + 7, MessDecal{});
    ShopSceneTestSeam::LayMessDecal(*scene, 12 * 40 + 3, MessDecal{});
    ShopSceneTestSeam::LayMessDecal(*scene, -1, MessDecal{});  // a scorch mark is no cell
    struct Case {
        bool girl;
        int id;
        int duty;
        const char* post;
        float along;
        WorkerState state;
    };
    const Case cases[] = {
        {false, kChef, 3, "zinnetGrill", 20.0f, WorkerState::CookChoose},
        {false, 200, 2, "upkeep", 0.0f, WorkerState::IdleAtPost},
        {true, 0, 3, "zinnetGrill", 0.0f, WorkerState::CookChoose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Worker* member = c.girl ? static_cast<Worker*>(PlaceGirl(c.id, c.duty))
                                : static_cast<Worker*>(PlaceStaff(c.id, c.duty));
        ASSERT_NE(member, nullptr);
        RwVec3 at{};
        const RwVec3 post = KitchenLocator(c.post, &at);
        const RwVec3 target{post.x + at.x * c.along, post.y, post.z + at.z * c.along};
        EXPECT_LT(FlatDistance(Position(member), target), C);
        EXPECT_EQ(member->GetWorld(), scene->KitchenWorld());
        EXPECT_EQ(member->Grid(), &scene->Grids().Kitchen());
        EXPECT_EQ(member->AssignedServePoint(), nullptr);
        EXPECT_EQ(member->State(), c.state);
        EXPECT_EQ(member->PreviousState(), WorkerState::IdleAtPost);
        EXPECT_NE(scene->Staff().LeadStaff(), scene->FindWorker(kChef));
    }
    const Worker* upkeep = scene->FindWorker(200);
    EXPECT_EQ(upkeep->Cleaning().Jobs(),
              (std::map<int32_t, int32_t>{{5 * 40 + 7, Worker::kCleanFloor},
                                          {12 * 40 + 3, Worker::kCleanFloor}}));
    EXPECT_TRUE(scene->FindWorker(kChef)->IsChef());
    EXPECT_EQ(scene->Staff().LeadStaff(), upkeep) << "the first who is no chef";
    EXPECT_EQ(scene->FindWorkerByDuty(WorkerDuty::Grill), scene->FindWorker(kChef))
        << "general staff first";
    EXPECT_EQ(scene->FindWorkerByDuty(WorkerDuty::SecondCounter), nullptr);
}

// Posting someone at a serve point sends its customers at or waiting at the
// counter (3, 5, 14) back to 3, to greet whoever serves there now, and
// clears the serve point's service flag.
TEST_F(PlacementTest, PostingRestartsTheServePointsWaitingCustomers) {
    LoadShop(1);
    ServePoint* point = scene->Grids().Points()[0].get();
    struct Case {
        CustomerState state;
        CustomerState after;
    };
    const Case cases[] = {{CustomerState::AtCounter, CustomerState::AtCounter},
                          {CustomerState::Order, CustomerState::AtCounter},
                          {CustomerState::AwaitOrder, CustomerState::AtCounter},
                          {CustomerState::Leave, CustomerState::Leave},
                          {CustomerState::OnTheWayIn, CustomerState::OnTheWayIn}};
    std::vector<Patron*> queued;
    for (const Case& c : cases) {
        queued.push_back(Queued(point, c.state));
        // Greeting the one who served there before.
        if (queued.back()) CustomerTestSeam::Greeting(*queued.back(), true);
    }
    ASSERT_FALSE(point->WantsService());
    ASSERT_NE(PlaceGirl(0, 0), nullptr);
    for (size_t i = 0; i < queued.size(); ++i) {
        ASSERT_NE(queued[i], nullptr);
        EXPECT_EQ(queued[i]->State(), cases[i].after) << cases[i].state;
        EXPECT_EQ(queued[i]->IsGreeting(), cases[i].after != CustomerState::AtCounter)
            << cases[i].state;
    }
    EXPECT_TRUE(point->WantsService());
    EXPECT_EQ(point->Girl(), scene->FindWorker(0));
}

}  // namespace
}  // namespace shop_test
