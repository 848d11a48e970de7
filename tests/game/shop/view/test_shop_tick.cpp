// One frame of a shop on the generated level-1 shop: the murmur, the
// follow camera's check, the counter's call, the removal of characters.

#include <gtest/gtest.h>

#include "framework/scene/helper_camera.h"
#include "framework/scene/inches.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "tests/game/shop/shop_tick_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

using ShopTickRules = ShopTickTest;

// State 10 is eating; a customer in state 2 neither sounds nor moves the centre. The far distance
// is the full extent of the group, with Inches(50), which is 127, as its minimum: eaters 100 apart
// get 127, eaters 300 apart get 300 and a near distance of 90.
TEST_F(ShopTickRules, TheMurmurSitsAmongTheEatersAndCarriesAtLeast127) {
    RecordingSound murmur;
    ShopSceneTestSeam::ListenToMurmurThrough(*scene, &murmur);
    struct Eater {
        int state;
        RwVec3 at;
    };
    struct Case {
        const char* what;
        std::vector<Eater> customers;
        float volume;
        RwVec3 centre;
        // Negative when nobody eats: then just the volume is checked.
        float spread;
    };
    const Case cases[] = {
        {"nobody eats", {{2, {0, 0, 0}}}, 0.0f, {}, -1.0f},
        {"one eater", {{10, {10, 0, 20}}, {2, {500, 0, 0}}}, 1.0f, {10, 0, 20}, Inches(50)},
        {"close eaters", {{10, {0, 0, 0}}, {10, {100, 0, 0}}}, 1.0f, {50, 0, 0}, Inches(50)},
        {"far eaters",
         {{10, {0, 0, 0}}, {10, {0, 0, 300}}, {10, {0, 0, 150}}},
         1.0f,
         {0, 0, 150},
         300.0f},
    };
    for (const Case& c : cases) {
        // ReleaseAll hands the customers over, so they are deleted here and each case starts with
        // its own eaters alone.
        for (Patron* customer : scene->Customers().ReleaseAll()) delete customer;
        // A value no case expects, so even the silent case proves that the tick wrote the volume.
        murmur.volume = -1.0f;
        for (const Eater& e : c.customers) ActorTestSeam::StandAt(*AddCustomer(e.state), e.at);
        scene->Tick(0.0f);
        EXPECT_EQ(murmur.volume, c.volume) << c.what;
        if (c.spread < 0.0f) continue;
        EXPECT_FLOAT_EQ(murmur.position.x, c.centre.x) << c.what;
        EXPECT_FLOAT_EQ(murmur.position.z, c.centre.z) << c.what;
        EXPECT_FLOAT_EQ(murmur.farDistance, c.spread) << c.what;
        EXPECT_FLOAT_EQ(murmur.nearDistance, 0.3f * c.spread) << c.what;
    }
    // The recording sound is a local of this test, so the scene must let go of it before it is
    // destroyed.
    ShopSceneTestSeam::StopListeningToMurmur(*scene);
}

// A customer in state 2 is called when the worker at the point is idle at the post (state 31) and
// serving nobody. In state 3 a walking or busy girl does not hold the call back, but a point
// without any staff does.
TEST_F(ShopTickRules, AWaitingCustomerIsCalledWhenItsStaffIsFree) {
    struct Case {
        const char* what;
        bool girl;
        int girlState;
        bool girlBusy;
        bool staff;
        int staffState;
        int customerState;
        bool asked;  // the customer asks for service
        size_t calls;
    };
    const Case cases[] = {
        {"girl idle at her post", true, 31, false, false, 0, 2, true, 1},
        {"girl serving another", true, 31, true, false, 0, 2, true, 0},
        {"girl walking", true, 5, false, false, 0, 2, true, 0},
        {"ordering is called whatever she does", true, 5, true, false, 0, 3, true, 1},
        {"general staff idle", false, 0, false, true, 31, 2, true, 1},
        {"no staff at all", false, 0, false, false, 0, 3, true, 0},
        {"already called", true, 31, false, false, 0, 2, false, 0},
    };
    FakePatron other;
    for (const Case& c : cases) {
        FakeZinnet girl;
        WorkerTestSeam::PutInState(girl, WorkerState(c.girlState));
        WorkerTestSeam::BusyWith(girl, c.girlBusy ? &other : nullptr);
        GeneralStaff staff;
        WorkerTestSeam::PutInState(staff, WorkerState(c.staffState));
        ServePoint point;
        if (c.girl) point.Post(&girl);
        if (c.staff) point.Post(&staff);
        if (c.asked) point.AskForService();
        FakePatron* customer = AddCustomer(c.customerState);
        customer->SetServePoint(&point);
        scene->Tick(0.0f);
        EXPECT_EQ(customer->messages.size(), c.calls) << c.what;
        if (c.calls) {
            EXPECT_EQ(customer->messages.front().type, MsgComeToCounter) << c.what;
        }
        // A call uses up the request. Where the girl is walking it stays set, so a later tick can
        // still make the call.
        EXPECT_EQ(point.WantsService(), c.asked && !c.calls) << c.what;
        // The serve point and the workers live for one pass of the loop. The customer is detached
        // from the point and sent away by a second tick before they are destroyed.
        customer->SetServePoint(nullptr);
        ActorTestSeam::PutInState(*customer, Actor::kLeftShopState);
        scene->Tick(0.0f);
    }
}

TEST_F(ShopTickRules, ARemovedCustomerLeavesNoReferenceBehind) {
    FakePatron* gone = AddCustomer(Actor::kLeftShopState);
    FakePatron* stays = AddCustomer(2);
    scene->Customers().Select(gone);
    // The capture timer, and the beam progress below, start above 0 so that the zeros checked
    // later show a reset.
    ShopSceneTestSeam::UfoCapturing(*scene, gone, 2.0f);
    // Mid-beam: the beam ends with it, so the next customer is not taken at once.
    ShopSceneTestSeam::UfoBeaming(*scene, 0.6f);
    MenuAbout(gone);
    scene->Tick(0.0f);
    // From here on `gone` must not be dereferenced, as the tick has removed that customer.
    EXPECT_EQ(scene->Customers().All(), std::vector<Patron*>{stays});
    EXPECT_EQ(scene->Customers().Selected(), nullptr);
    EXPECT_EQ(scene->Ufo().BeamedCustomer(), nullptr);
    EXPECT_EQ(scene->Ufo().BeamProgress(), 0.0f);
    EXPECT_EQ(scene->Ufo().AbductionTimer(), 0.0f);
    EXPECT_TRUE(Logged("ContextMenu Close"));
}

TEST_F(ShopTickRules, TheMenuOfACustomerOutsideTheCounterClosesEachTick) {
    FakePatron* customer = AddCustomer(2);
    // Near no door: the doors' step of the same tick keeps 0 and 1 (a 2
    // would already be 1 by the customers' step).
    for (const auto& [doorPass, closed] : {std::pair{1, false}, {0, true}}) {
        // Without this a close logged in one pass could be taken for one of the next.
        FakeLog_Clear();
        customer->RecordDoorPass(doorPass);
        MenuAbout(customer);
        scene->Tick(0.0f);
        EXPECT_EQ(Logged("ContextMenu Close"), closed) << doorPass;
    }
}

// The rise is 2500 over what she asked: 30000 gives a salary of 32500. From 34000 it would be
// 36500, above the cap, so the salary stays at 25000 while the asking salary still goes up.
TEST_F(ShopTickRules, AGirlWhoWalkedOutIsFiredWithAPayRiseUnlessAGameRuns) {
    struct Case {
        const char* what;
        int32_t asking;
        bool gameRunning;
        int32_t salary;
    };
    for (const Case& c : {Case{"her new salary", 30000, false, 32500},
                          Case{"above the cap the salary stays", 34000, false, 25000},
                          Case{"not during a mini-game", 30000, true, 25000}}) {
        const int id = 3;
        // The record is shared by the cases and changed by the tick, so each pass sets the fields
        // it depends on again, after Hire.
        GirlDef& record = *GetGirlDef(id);
        company().Hire(id);
        record.duty = 1;
        record.salary = 25000;
        record.askingSalary = c.asking;
        record.morale = 20.0f;
        FakeZinnet* girl = AddGirl(id, 1);
        WorkerTestSeam::PutInState(*girl, WorkerState::WalkedOut);
        scene->Staff().AppointLeadGirl(girl);
        process().runningHost = c.gameRunning ? host : nullptr;
        FakeLog_Clear();
        scene->Tick(0.0f);
        EXPECT_EQ(record.salary, c.salary) << c.what;
        if (c.gameRunning) {
            EXPECT_EQ(scene->Staff().Girls().size(), 1u) << c.what;
            EXPECT_EQ(record.duty, 1) << c.what;
            // With the game over, the next tick can deal with the girl who was kept waiting.
            process().runningHost = nullptr;
            scene->Tick(0.0f);
            continue;
        }
        EXPECT_TRUE(scene->Staff().Girls().empty()) << c.what;
        EXPECT_EQ(scene->Staff().LeadGirl(), nullptr) << c.what;
        EXPECT_EQ(record.duty, -1) << c.what;
        EXPECT_EQ(record.askingSalary, c.asking + 2500) << c.what;
        EXPECT_FALSE(record.hired) << c.what;
        // She started at 20, so 150 shows that leaving resets her morale.
        EXPECT_EQ(record.morale, 150.0f) << c.what;
        EXPECT_EQ(record.secondGauge, 150.0f) << c.what;
        EXPECT_TRUE(Logged("Organiser AssignDuty 1 -1 " + std::to_string(scene->GetViewId())))
            << c.what;
    }
}

TEST_F(ShopTickRules, AFollowCameraWithoutItsTargetGivesBackTheViewsCamera) {
    ShopSceneTestSeam::FollowLostTarget(*scene);
    scene->Tick(0.0f);
    EXPECT_FALSE(scene->Cameras().Following());
    EXPECT_EQ(scene->cameraSwitches, 1);
    scene->Tick(0.0f);
    // Still one switch after the second tick: following has been dropped for good, not given up
    // anew on every frame.
    EXPECT_EQ(scene->cameraSwitches, 1);
}

}  // namespace
}  // namespace shop_test
