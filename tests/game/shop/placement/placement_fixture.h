#pragma once
// A generated shop of a chosen level loaded with a game session, and the
// staff's records set up for it: girls wear a general staff model (the
// sample data has no girls' models), every member's record names the shop
// and the duty. Customers come from the scene's own requests.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {

class PlacementTest : public ShopTest {
protected:
    static constexpr const char* kGirlModel = "GeneralStaff/Models/staff_00.rws";
    static constexpr int kChef = 212;

    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        CreateGameSession();
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
    }
    void TearDown() override {
        scene.reset();
        DestroyGameSession();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    void LoadShop(int level) {
        scene = LoadedScene(level);
        ASSERT_NE(scene, nullptr);
        shop = scene->GetShop();
    }
    GirlDef& Girl(int id, int duty) {
        GirlDef& record = *GetGirlDef(id);
        record.rwsFileName = kGirlModel;
        record.duty = duty;
        record.SetShop(shop);
        return record;
    }
    StaffDef& Staff(int id, int duty) {
        StaffDef& record = *FindStaffDef(id);
        record.duty = duty;
        record.shop = shop;
        return record;
    }
    GeneralStaff* PlaceStaff(int id, int duty) {
        Staff(id, duty);
        if (!scene->AddGeneralStaff(id)) return nullptr;
        return static_cast<GeneralStaff*>(scene->FindWorker(id));
    }
    Zinnet* PlaceGirl(int id, int duty) {
        Girl(id, duty);
        if (!scene->AddFranchiseStaff(id)) return nullptr;
        return static_cast<Zinnet*>(scene->FindWorker(id));
    }

    // A customer of the scene for the serve point (the request queues it)
    // in line behind the others, in that state.
    Patron* Queued(ServePoint* point, CustomerState state) {
        Patron* customer = nullptr;
        EXPECT_TRUE(scene->RequestCustomer(0, point, &customer, nullptr));
        if (!customer) return nullptr;
        EXPECT_EQ(point->Queue().back(), customer);
        customer->SetServePoint(point);
        ActorTestSeam::StandLastInLine(*customer);
        ActorTestSeam::PutInState(*customer, state);
        return customer;
    }

    static RwVec3 Position(const Actor* actor) { return actor->GetWorldMatrix().pos; }
    static float FlatDistance(const RwVec3& a, const RwVec3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }
    // How straight the actor faces the point (1: straight at it).
    static float Facing(const Actor* actor, const RwVec3& point) {
        const RwXformMatrix m = actor->GetWorldMatrix();
        const float dx = point.x - m.pos.x;
        const float dz = point.z - m.pos.z;
        const float length = std::hypot(dx, dz);
        return length > 0.0f ? (m.at.x * dx + m.at.z * dz) / length : 0.0f;
    }
    // The register locator's point a member at the serve point looks at.
    static RwVec3 RegisterPoint(const ServePoint* point) {
        const RwXformMatrix& r = *point->RegisterLocator();
        return RwVec3{r.pos.x + r.at.x, r.pos.y + r.at.y, r.pos.z + r.at.z};
    }
    RwVec3 KitchenLocator(const char* name, RwVec3* at = nullptr) {
        RwVec3 pos{};
        RwVec3 dir{};
        EXPECT_TRUE(scene->GetKitchenLocator(name, &pos, &dir)) << name;
        if (at) *at = dir;
        return pos;
    }

    Shop* shop = nullptr;
    std::unique_ptr<TestShopScene> scene;
};

}  // namespace shop_test
