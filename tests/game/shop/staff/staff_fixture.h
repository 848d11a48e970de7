#pragma once
// The generated level-1 shop with a game session and a real general staff
// member placed at its first serve point from its record, and customers
// requested through the scene. The shop has the stand and
// facility locators of the first product's appliance; the scene records
// the messages, thought pictures and finished cleaning jobs.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {

class StaffScene : public TestShopScene {
public:
    bool OnMessage(const ActorMessage* message) override {
        messages.push_back(*message);
        return false;
    }
    void ShowThoughtIcon(int icon, int, Actor*) override { icons.push_back(icon); }
    void CleaningDone(int key, int kind, Worker*) override { cleaned.emplace_back(key, kind); }

    std::vector<ActorMessage> messages;
    std::vector<int> icons;
    std::vector<std::pair<int, int>> cleaned;
};

class StaffTest : public ShopTest {
protected:
    static constexpr float kStep = 0.1f;
    static constexpr int kStaffId = 200;
    // Level-1 products: the first two are fetched from their appliances
    // (of types 5 and 0), the third is served from the counter.
    static constexpr int kFetched = 5;
    static constexpr int kFetchedAtZero = 0;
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
        ASSERT_NE(FirstFacility(kCounterOnly), nullptr);
        ASSERT_NE(FirstFacility(kCounterOnly)->type, fetchedFacility->type);
        FacilityDef* atZero = FirstFacility(kFetchedAtZero);
        ASSERT_NE(atZero, nullptr);
        ASSERT_EQ(atZero->type, 0);
        fetchedFacility->name = u"juicer";
        fetchedFacility->locator = "juicer";
        atZero->name = u"fryer";
        atZero->locator = "fryer";
        mkdata::ShopDescription description = mkdata::ShopDescriptionForLevel(1);
        // The generated juicer's locators give way to these.
        auto& locators = description.locators;
        locators.erase(std::remove_if(locators.begin(), locators.end(),
                                      [](const mkdata::ShopLocator& l) {
                                          return l.name == "juicer" || l.name == "zinnetJuicer";
                                      }),
                       locators.end());
        // Behind the counter, beyond the reach that cuts a cleaning walk short.
        description.locators.push_back({"zinnetJuicer", {4 * C, 0.0f, 26 * C}});
        description.locators.push_back({"juicer", {4 * C, 0.0f, 28 * C}});
        description.locators.push_back({"zinnetFryer", {18 * C, 0.0f, 26 * C}});
        description.locators.push_back({"fryer", {18 * C, 0.0f, 28 * C}});
        WriteShop(description);
        shop = &ShopAt(1);
        scene = std::make_unique<StaffScene>();
        ASSERT_TRUE(scene->Init(shop));
        ASSERT_TRUE(scene->Load(1, false));
        point = scene->servePoints.at(0).get();
        for (int product : {kFetched, kFetchedAtZero, kCounterOnly}) SetMakeable(product);
        record = FindStaffDef(kStaffId);
        ASSERT_NE(record, nullptr);
        record->delivery = 0;
        record->cooking = 0;
        member = PostStaff(record);
        ASSERT_NE(member, nullptr);
    }
    void TearDown() override {
        member = nullptr;
        scene.reset();
        DestroyGameSession();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    static FacilityDef* FirstFacility(int product) {
        const ProductDef* def = GetProductDef(product);
        return def ? FindFacilityByType(def->GetRequiredFacility(0)) : nullptr;
    }

    // Placed by the scene at the first serve point from its record.
    GeneralStaff* PostStaff(StaffDef* staff) {
        staff->shop = shop;
        staff->duty = 0;
        if (!scene->AddGeneralStaff(staff->id) || scene->generalStaff.empty()) {
            ADD_FAILURE() << "staff member " << staff->id << " is not placed";
            return nullptr;
        }
        GeneralStaff* placed = scene->generalStaff.back();
        EXPECT_EQ(placed->servePoint, point);
        return placed;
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

    // The member greets the customer and takes the order, as the customer
    // sends them.
    void Order(Customer* customer, int product) {
        const ActorMessage greet = ActorMessage::WithActor(MsgGreet, customer);
        member->OnMessage(&greet);
        const ActorMessage order = ActorMessage::Number(MsgTakeOrder, product);
        member->OnMessage(&order);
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

    // A copy of a customer body picture as GeneralStaff/Textures/<name>.png.
    void WriteOverrideTexture(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path target = DataPath("GeneralStaff/Textures");
        fs::create_directories(target);
        for (const auto& entry : fs::directory_iterator(DataPath("Customers/Textures"))) {
            if (entry.path().extension() != ".png") continue;
            fs::copy_file(entry.path(), target / (name + ".png"),
                          fs::copy_options::overwrite_existing);
            return;
        }
        ADD_FAILURE() << "no customer picture to copy";
    }

    Shop* shop = nullptr;
    std::unique_ptr<StaffScene> scene;
    ServePoint* point = nullptr;
    StaffDef* record = nullptr;
    GeneralStaff* member = nullptr;  // the scene's
    FacilityDef* fetchedFacility = nullptr;
};

}  // namespace shop_test
