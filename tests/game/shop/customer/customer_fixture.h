#pragma once
// The generated level-1 shop with a game session, a girl stand-in posted at
// its first serve point and customers requested through the scene, so a
// visit runs on the real spawn, walking and tick. The scene records the
// messages customers send it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "tests/game/shop/session_shop_fixture.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {

class RecordingShopScene : public TestShopScene {
public:
    bool OnMessage(const ActorMessage* message) override {
        messages.push_back(*message);
        return message->type == MsgStartPatronPounding && acceptPounding;
    }
    int Count(int type) const {
        int n = 0;
        for (const ActorMessage& m : messages) n += m.type == type ? 1 : 0;
        return n;
    }

    std::vector<ActorMessage> messages;
    bool acceptPounding = false;
};

class CustomerTest : public SessionShopTest<RecordingShopScene> {
protected:
    static constexpr int kGirl = 0;

    void SetUp() override {
        SessionShopTest::SetUp();
        LoadScene(1);
        PostGirl();
    }
    void TearDown() override {
        girl = nullptr;
        SessionShopTest::TearDown();
    }

    // A stand-in girl bound to the figure (its "greeting" lasts 0.8 s), idle
    // at the first serve point; the tick runs her.
    void PostGirl() {
        girl = new FakeZinnet;
        ASSERT_TRUE(girl->BindModel(GetShopProcess().customerModels.customersFile,
                                    GetShopProcess().customerModels.modelGroupByType.at(0)));
        WorkerTestSeam::GiveRecordId(*girl, kGirl);
        scene->AttachActor(girl, false);
        RwVec3 at{};
        scene->Grids().Floor().CellToWorld(11, 24, &at);
        girl->TeleportTo(&at, nullptr);
        scene->Staff().Add(girl);
        point->Post(girl);
        point->Take();
        GirlDef& record = *GetGirlDef(kGirl);
        record.stats[kStatCharisma] = 0;
        record.bonuses[kStatCharisma] = 0;
        record.outfit.clear();
        record.morale = 150.0f;
    }

    // A customer of the scene for the first serve point, in state 0 at an
    // entrance, whose favourites the shop can all make and who is never clumsy.
    Patron* Request() {
        Patron* out = nullptr;
        EXPECT_TRUE(scene->RequestCustomer(0, point, &out, nullptr));
        EXPECT_NE(out, nullptr);
        if (!out) return nullptr;
        CustomerTestSeam::NotClumsy(*out);
        out->VisitProfile()->SetMood(150.0f);
        out->VisitProfile()->SetMoodAtArrival(150.0f);
        CustomerTestSeam::WishesFor(*out, {kFood, kDrink, kOther});
        for (int product : CustomerTestSeam::Favourites(*out)) SetMakeable(product, true);
        return out;
    }

    // Installs the product's appliances and stocks its ingredients, or
    // empties its first appliance's slot.
    void SetMakeable(int product, bool makeable) {
        const ProductDef* def = GetProductDef(product);
        ASSERT_NE(def, nullptr);
        for (int16_t facility : def->requiredFacilities) {
            if (facility < 0) continue;
            if (makeable)
                shop->InstallSlot(facility);
            else
                shop->RemoveSlot(facility);
        }
        for (int16_t ingredient : def->ingredients)
            if (ingredient >= 0 && makeable) shop->AddStock(ingredient, 100);
        if (!makeable) {
            ASSERT_EQ(shop->CountMakeable(product, false), 0) << product;
        }
    }

    bool TickUntilState(Customer* c, CustomerState state, float seconds) {
        return TickUntil([&] { return c->State() == state; }, seconds);
    }

    static GameSession& Session() { return *GetGame().session; }

    // The comment texts of the ids, each reading as its own number.
    static void LoadTexts(const std::vector<int>& ids) {
        std::u16string table;
        for (int id : ids) {
            const std::string line = std::to_string(id / 256) + " " + std::to_string(id % 256) +
                                     " t" + std::to_string(id) + " " + std::to_string(id) + "\r\n";
            table += std::u16string(line.begin(), line.end());
        }
        Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    }

    // Products of the generated tables: level-1 foods and a drink, and one
    // of level 2.
    static constexpr int kFood = 0;
    static constexpr int kOther = 5;
    static constexpr int kDrink = 20;
    static constexpr int kLevelTwo = 1;

    FakeZinnet* girl = nullptr;  // the scene's
};

}  // namespace shop_test
