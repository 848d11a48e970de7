#pragma once
// The generated level-1 shop with a game session, the juicer's locators
// behind its counter and customers requested for its first serve point;
// the staff tests place their member there. The scene records the messages
// it is sent, the thought pictures and the finished cleaning jobs, answers
// the rest as the real scene does and lets a girl walk out only when told.

#include <algorithm>
#include <utility>
#include <vector>

#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/patron.h"
#include "tests/game/shop/session_shop_fixture.h"
#include "tests/support/shop/customer_test_seam.h"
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

class CounterShopTest : public SessionShopTest<CounterScene> {
protected:
    // Level-1 products: the first fetched from the juicer, the other served
    // from the counter.
    static constexpr int kFetched = 5;
    static constexpr int kCounterOnly = 20;

    void SetUp() override {
        SessionShopTest::SetUp();
        fetchedFacility = FirstFacility(kFetched);
        ASSERT_NE(fetchedFacility, nullptr);
        fetchedFacility->name = u"juicer";
        fetchedFacility->locator = "juicer";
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
        LoadScene(1);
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
            if (const int type = def->GetRequiredFacility(i); type >= 0) shop->InstallSlot(type);
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (const int stock = def->GetIngredient(i); stock >= 0) shop->AddStock(stock, 100);
    }
    // A customer for the first serve point who orders the product and is
    // never clumsy.
    Patron* Request(int product) {
        Patron* out = nullptr;
        EXPECT_TRUE(scene->RequestCustomer(0, point, &out, nullptr));
        if (!out) return nullptr;
        CustomerTestSeam::NotClumsy(*out);
        out->VisitProfile()->SetMood(150.0f);
        out->VisitProfile()->SetMoodAtArrival(150.0f);
        CustomerTestSeam::WishesFor(*out, {int16_t(product)});
        return out;
    }
    FacilityDef* fetchedFacility = nullptr;
};

}  // namespace shop_test
