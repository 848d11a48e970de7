#pragma once
// The generated level-1 shop with a game session, the juicer's locators
// behind its counter and customers requested for its first serve point;
// the staff tests place their member there. The scene records the messages
// it is sent, the thought pictures and the finished cleaning jobs, answers
// the rest as the real scene does and lets a girl walk out only when told.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/patron.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {

class CounterScene : public TestShopScene {
public:
    bool OnMessage(const ActorMessage* message) override {
        messages.push_back(*message);
        if (message->type == MsgStaffWalksOut) return acceptWalkOut;
        return ShopScene::OnMessage(message);
    }
    void ShowThoughtIcon(int icon, int, Actor*) override { icons.push_back(icon); }
    void CleaningDone(int key, int kind, Worker*) override { cleaned.emplace_back(key, kind); }

    int Count(int type) const {
        int n = 0;
        for (const ActorMessage& m : messages) n += m.type == type ? 1 : 0;
        return n;
    }

    std::vector<ActorMessage> messages;
    std::vector<int> icons;
    std::vector<std::pair<int, int>> cleaned;
    bool acceptWalkOut = false;
};

class CounterShopTest : public ShopTest {
protected:
    static constexpr float kStep = 0.1f;
    // Level-1 products: the first fetched from the juicer, the other served
    // from the counter.
    static constexpr int kFetched = 5;
    static constexpr int kCounterOnly = 20;

    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        CreateGameSession();
        FakeGame_Setup().sessionSpeed = 1;
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        fetchedFacility = FirstFacility(kFetched);
        ASSERT_NE(fetchedFacility, nullptr);
        fetchedFacility->name = u"juicer";
        fetchedFacility->locator = "juicer";
    }
    void TearDown() override {
        scene.reset();
        DestroyGameSession();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    // The level-1 shop with the test's locators; the generated juicer's
    // give way to these, behind the counter beyond the reach that cuts a
    // cleaning walk short.
    void LoadShop(const std::vector<mkdata::ShopLocator>& extra = {}) {
        mkdata::ShopDescription description = mkdata::ShopDescriptionForLevel(1);
        auto& locators = description.locators;
        locators.erase(std::remove_if(locators.begin(), locators.end(),
                                      [](const mkdata::ShopLocator& l) {
                                          return l.name == "juicer" || l.name == "zinnetJuicer";
                                      }),
                       locators.end());
        locators.push_back({"zinnetJuicer", {4 * C, 0.0f, 26 * C}});
        locators.push_back({"juicer", {4 * C, 0.0f, 28 * C}});
        locators.insert(locators.end(), extra.begin(), extra.end());
        WriteShop(description);
        shop = &ShopAt(1);
        scene = std::make_unique<CounterScene>();
        ASSERT_TRUE(scene->Init(shop));
        ASSERT_TRUE(scene->Load(1, false));
        point = scene->servePoints.at(0).get();
    }

    static FacilityDef* FirstFacility(int product) {
        const ProductDef* def = GetProductDef(product);
        return def ? FindFacilityByType(def->GetRequiredFacility(0)) : nullptr;
    }
    // Appliances installed and ingredients stocked.
    void SetMakeable(int product) {
        const ProductDef* def = GetProductDef(product);
        ASSERT_NE(def, nullptr);
        for (int i = 0; i < ProductDef::kFacilitySlots; ++i)
            if (const int type = def->GetRequiredFacility(i); type >= 0)
                shop->slotState.at(size_t(type)) = SlotState::Installed;
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (const int stock = def->GetIngredient(i); stock >= 0) shop->AddStock(stock, 100);
    }
    // A customer for the first serve point who orders the product and is
    // never clumsy.
    Patron* Request(int product) {
        Patron* out = nullptr;
        EXPECT_TRUE(scene->RequestCustomer(0, point, &out, nullptr));
        if (!out) return nullptr;
        out->clumsyA = out->clumsyB = 0;
        out->visitProfile->SetMood(150.0f);
        out->visitProfile->SetMoodAtArrival(150.0f);
        out->favourites = {int16_t(product)};
        return out;
    }
    // Every chair taken, so a customer takes the order away.
    void FillChairs() {
        for (auto& table : scene->tables)
            for (auto& chair : table) chair->SetOccupied(true);
    }
    void Tick(int frames = 1, float dt = kStep) {
        for (int i = 0; i < frames; ++i) scene->Tick(dt);
    }
    bool TickUntil(const std::function<bool()>& done, float seconds, float dt = kStep) {
        for (float t = 0.0f; t < seconds; t += dt) {
            if (done()) return true;
            scene->Tick(dt);
        }
        return done();
    }

    Shop* shop = nullptr;
    std::unique_ptr<CounterScene> scene;
    ServePoint* point = nullptr;
    FacilityDef* fetchedFacility = nullptr;
};

}  // namespace shop_test
