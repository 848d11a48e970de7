#pragma once
// The generated level-1 shop with a game session and a real girl placed at
// its first serve point from her record, dressed in her outfit; customers
// requested through the scene. The scene records the messages and thought
// pictures, answers message 8 as the real scene does and takes message 26
// only when told to.

#include <functional>
#include <memory>
#include <vector>

#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "game/shop/zinnet.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {

class GirlScene : public TestShopScene {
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

class FranchiseTest : public ShopTest {
protected:
    static constexpr float kStep = 0.1f;
    static constexpr int kGirlId = 0;
    // Level-1 products: fetched from the appliance of the juicer locator,
    // and served from the counter.
    static constexpr int kFetched = 5;
    static constexpr int kCounterOnly = 20;

    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        CreateGameSession();
        FakeGame_Setup().sessionSpeed = 1;
        GetGame().company->settings.personality = 1;  // losses count in full
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        fetchedFacility = FirstFacility(kFetched);
        ASSERT_NE(fetchedFacility, nullptr);
        fetchedFacility->name = u"juicer";
        fetchedFacility->locator = "juicer";
        mkdata::ShopDescription description = mkdata::ShopDescriptionForLevel(1);
        description.locators.push_back({"zinnetJuicer", {4 * C, 0.0f, 26 * C}});
        description.locators.push_back({"juicer", {4 * C, 0.0f, 28 * C}});
        WriteShop(description);
        shop = &ShopAt(1);
        scene = std::make_unique<GirlScene>();
        ASSERT_TRUE(scene->Init(shop));
        ASSERT_TRUE(scene->Load(1, false));
        point = scene->servePoints.at(0).get();
        for (int product : {kFetched, kCounterOnly}) SetMakeable(product);
        record = GetGirlDef(kGirlId);
        ASSERT_NE(record, nullptr);
        record->SetMorale(150.0f);
        record->SetSecondGauge(150.0f);
        girl = Place(*record, 0);
        ASSERT_NE(girl, nullptr);
    }
    void TearDown() override {
        girl = nullptr;
        scene.reset();
        DestroyGameSession();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    static FacilityDef* FirstFacility(int product) {
        const ProductDef* def = GetProductDef(product);
        return def ? FindFacilityByType(def->GetRequiredFacility(0)) : nullptr;
    }
    // Placed by the scene from her record at her duty's post.
    Zinnet* Place(GirlDef& girlRecord, int duty) {
        girlRecord.SetShop(shop);
        girlRecord.duty = duty;
        if (!scene->AddFranchiseStaff(girlRecord.id)) return nullptr;
        return static_cast<Zinnet*>(scene->FindWorker(girlRecord.id));
    }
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
    // Her serving's cash and whether the change was miscounted.
    static int32_t Cash() { return GetGame().company->cash; }

    Shop* shop = nullptr;
    std::unique_ptr<GirlScene> scene;
    ServePoint* point = nullptr;
    GirlDef* record = nullptr;
    Zinnet* girl = nullptr;  // the scene's
    FacilityDef* fetchedFacility = nullptr;
};

}  // namespace shop_test
