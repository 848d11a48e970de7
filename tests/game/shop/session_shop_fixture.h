#pragma once
// A game session over the shop fixture with a scene of the test's own type:
// the session made and destroyed, the scene ticked, its chairs filled.

#include <functional>
#include <memory>

#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/shop.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {

template <class Scene>
class SessionShopTest : public ShopTest {
protected:
    static constexpr float kStep = 0.1f;

    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        CreateGameSession();
        FakeGame_Setup().sessionSpeed = 1;
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
    }
    void TearDown() override {
        scene.reset();
        DestroyGameSession();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    // The scene of the shop of that level, loaded, with its first serve
    // point.
    void LoadScene(int level) {
        shop = &ShopAt(level);
        scene = std::make_unique<Scene>();
        ASSERT_TRUE(scene->Init(shop));
        ASSERT_TRUE(scene->Load(level, false));
        point = scene->Grids().Points().at(0).get();
    }
    void Tick(int frames = 1, float dt = kStep) {
        for (int i = 0; i < frames; ++i) scene->Tick(dt);
    }
    // Ticks until the condition holds; false when the time runs out first.
    bool TickUntil(const std::function<bool()>& done, float seconds, float dt = kStep) {
        for (float t = 0.0f; t < seconds; t += dt) {
            if (done()) return true;
            scene->Tick(dt);
        }
        return done();
    }
    // Every chair taken, so a customer takes the order away.
    void FillChairs() {
        for (auto& table : scene->Grids().Tables())
            for (auto& chair : table) chair->SetOccupied(true);
    }

    Shop* shop = nullptr;
    std::unique_ptr<Scene> scene;
    ServePoint* point = nullptr;
};

}  // namespace shop_test
