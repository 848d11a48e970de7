#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/world/world_membership.h"
#include "game/fakes/fake_characters.h"
#include "game/model/shop.h"
#include "game/shop/shop_services.h"
#include "tests/game/shop/arrivals/arrival_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

class HenchmanTest : public ArrivalTest {
protected:
    FakeZinnet* AddGirl(int duty, ServePoint* at) {
        auto* girl = new FakeZinnet();
        girl->AssignDuty(WorkerDuty(duty));
        girl->SetServePoint(at);
        scene->Staff().Add(girl);
        return girl;
    }
    static float Flat(const RwVec3& a, const RwVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

// He comes in at the first entrance (the shop has no doors yet) at normal
// speed, never clumsy, and walks in state 23 to the queue of the first girl
// serving at a counter, else to "queue00"; arrivals pause meanwhile.
TEST_F(HenchmanTest, HeWalksToTheFirstServingGirlsQueueElseQueue00) {
    RwVec3 queue00{};
    ASSERT_TRUE(scene->GetLocator("queue00", &queue00, nullptr));
    ServePoint* second =
        scene->Grids().Points().size() > 1 ? scene->Grids().Points()[1].get() : point;
    struct Case {
        const char* staff;
        std::function<void()> hire;
        const ServePoint* counter;  // null: queue00
    };
    const Case cases[] = {
        {"none", [] {}, nullptr},
        {"upkeep and grill only",
         [&] {
             AddGirl(2, point);
             AddGirl(3, second);
         },
         nullptr},
        {"a grill girl, then one at the second counter",
         [&] {
             AddGirl(3, point);
             AddGirl(1, second);
         },
         second},
    };
    GameServices services = GameServices_Absent();
    Shop_FillGameServices(services);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staff);
        c.hire();
        GetGame().session->SetSpeed(2);
        scene->GetShop()->HoldArrivals(false);
        scene->SpawnHenchman();
        Patron* henchman = GetHenchman();
        ASSERT_NE(henchman, nullptr);
        EXPECT_EQ(services.henchman(), henchman);
        EXPECT_EQ(GetGame().session->GetSpeedSetting(), 0);
        EXPECT_EQ(henchman->VisitProfile()->henchman, 1);
        EXPECT_FALSE(CustomerTestSeam::SlipsOnVomit(*henchman));
        EXPECT_FALSE(CustomerTestSeam::SlipsOnAnyMess(*henchman));
        EXPECT_EQ(henchman->State(), CustomerState::HenchmanToCounter);
        EXPECT_EQ(henchman->PreviousState(), CustomerState::Idle);
        EXPECT_EQ(RpClump_GetWorld(henchman->clump), scene->World());
        EXPECT_LT(Flat(henchman->Position(), scene->Grids().Entrances()[0].position), 3 * C);
        const RwVec3 goal = c.counter ? c.counter->QueueHead() : queue00;
        const RwVec3 look = c.counter ? c.counter->ServePos() : queue00;
        EXPECT_LT(Flat(henchman->FinalDestination(), goal), 3 * C);
        ASSERT_NE(henchman->LookAtPoint(), nullptr);
        EXPECT_FLOAT_EQ(henchman->LookAtPoint()->x, look.x);
        EXPECT_FLOAT_EQ(henchman->LookAtPoint()->z, look.z);
        // Not among the customers, nor counted.
        EXPECT_TRUE(scene->Customers().All().empty());
        EXPECT_TRUE(scene->GetShop()->AreArrivalsHeld());
        EXPECT_EQ(scene->Customers().SavedArrivalPause(), 0);
        // One at a time.
        scene->SpawnHenchman();
        EXPECT_EQ(GetHenchman(), henchman);
        scene->RemoveHenchman();
        const std::vector<Zinnet*> girls = scene->Staff().Girls();
        for (Zinnet* girl : girls) {
            scene->Staff().Release(girl);
            delete girl;
        }
    }
}

// However he goes, the henchman pointer is cleared and the arrival pause
// is what it was before his visit.
TEST_F(HenchmanTest, EveryWayHeGoesClearsHimAndGivesTheArrivalPauseBack) {
    struct Case {
        const char* way;
        std::function<void()> remove;
        uint8_t pauseBefore;
    };
    // The unload comes last: the scene is empty after it.
    const Case cases[] = {
        {"the mini-game removes him", [this] { scene->RemoveHenchman(); }, 0},
        {"he walked out",
         [this] {
             ActorTestSeam::PutInState(*GetHenchman(), CustomerState::Gone);
             scene->Tick(0.01f);
         },
         1},
        {"the process is reset", [] { ShopProcess_Reset(); }, 0},
        {"the shop is unloaded mid-visit", [this] { scene->Unload(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        scene->GetShop()->HoldArrivals(c.pauseBefore);
        scene->SpawnHenchman();
        ASSERT_NE(GetHenchman(), nullptr);
        ASSERT_TRUE(scene->GetShop()->AreArrivalsHeld());
        c.remove();
        EXPECT_EQ(GetHenchman(), nullptr);
        EXPECT_EQ(scene->GetShop()->AreArrivalsHeld(), c.pauseBefore);
    }
}

// Another shop's scene leaves him alone.
TEST_F(HenchmanTest, AnotherScenesUnloadLeavesHimAlone) {
    scene->SpawnHenchman();
    Patron* henchman = GetHenchman();
    ASSERT_NE(henchman, nullptr);
    std::unique_ptr<TestShopScene> other = MakeScene(ShopAt(1, 1));
    other->RemoveHenchman();
    other->Unload(true);
    EXPECT_EQ(GetHenchman(), henchman);
}

// Without his model nobody comes, and the game speed and the arrival pause
// stay as they were.
TEST_F(HenchmanTest, WithoutHisModelNobodyComesAndNothingChanges) {
    HideData(OnDisk(kMkdataHenchmanFile));
    GetGame().session->SetSpeed(2);
    scene->GetShop()->HoldArrivals(false);
    scene->SpawnHenchman();
    EXPECT_EQ(GetHenchman(), nullptr);
    EXPECT_EQ(GetGame().session->GetSpeedSetting(), 2);
    EXPECT_FALSE(scene->GetShop()->AreArrivalsHeld());
}

}  // namespace
}  // namespace shop_test
