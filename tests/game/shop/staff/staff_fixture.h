#pragma once
// A real general staff member placed at the counter shop's first serve
// point from its record; the fryer's locators stand beside the juicer's.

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
#include "tests/game/shop/counter_shop_fixture.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {

class StaffTest : public CounterShopTest {
protected:
    static constexpr int kStaffId = 200;
    // Level-1 products fetched from their appliances are of types 5 and 0.
    static constexpr int kFetchedAtZero = 0;

    void SetUp() override {
        CounterShopTest::SetUp();
        ASSERT_NE(FirstFacility(kCounterOnly), nullptr);
        ASSERT_NE(FirstFacility(kCounterOnly)->type, fetchedFacility->type);
        FacilityDef* atZero = FirstFacility(kFetchedAtZero);
        ASSERT_NE(atZero, nullptr);
        ASSERT_EQ(atZero->type, 0);
        atZero->name = u"fryer";
        atZero->locator = "fryer";
        LoadShop({{"zinnetFryer", {18 * C, 0.0f, 26 * C}}, {"fryer", {18 * C, 0.0f, 28 * C}}});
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
        CounterShopTest::TearDown();
    }

    // Placed by the scene at the first serve point from its record.
    GeneralStaff* PostStaff(StaffDef* staff) {
        staff->shop = shop;
        staff->duty = 0;
        if (!scene->AddGeneralStaff(staff->id) || scene->Staff().General().empty()) {
            ADD_FAILURE() << "staff member " << staff->id << " is not placed";
            return nullptr;
        }
        GeneralStaff* placed = scene->Staff().General().back();
        EXPECT_EQ(placed->AssignedServePoint(), point);
        return placed;
    }

    // The member greets the customer and takes the order, as the customer
    // sends them.
    void Order(Customer* customer, int product) {
        const ActorMessage greet = ActorMessage::WithActor(MsgGreet, customer);
        member->OnMessage(&greet);
        const ActorMessage order = ActorMessage::Number(MsgTakeOrder, product);
        member->OnMessage(&order);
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

    StaffDef* record = nullptr;
    GeneralStaff* member = nullptr;  // the scene's
};

}  // namespace shop_test
