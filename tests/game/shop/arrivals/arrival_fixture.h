#pragma once
// The generated level-1 shop loaded into a test scene with a game session,
// under the recording game services, for customers that come in through
// the scene's requests.

#include <memory>

#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {

class ArrivalTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        CreateGameSession();
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
        point = scene->Grids().Points().at(0).get();
    }
    void TearDown() override {
        scene.reset();
        DestroyGameSession();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    // A customer requested for the first serve point; null when nobody came.
    Patron* Request(Patron* leader = nullptr) {
        Patron* out = nullptr;
        EXPECT_TRUE(scene->RequestCustomer(0, point, &out, leader));
        return out;
    }
    static ShopProcess& process() { return GetShopProcess(); }
    static std::map<int, std::unique_ptr<CustomerProfile>>& CustomerTable() {
        return GetGameTables().customers;
    }

    std::unique_ptr<TestShopScene> scene;
    ServePoint* point = nullptr;
};

}  // namespace shop_test
