#pragma once

// A company in GetGame().company over small tables built in the test, and the
// engine's generator started afresh so a test knows what it will draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/world/random.h"
#include "framework/app/app_context.h"
#include "game/fakes/fake_services.h"
#include "game/model/cheat_flags.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "tests/support/scripted_driver.h"

namespace model_test {

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGame_InstallGameServices();
        GetGame().company.reset(new Company(u"Test company", false));
        InstallGameTables(std::make_unique<GameTables>());
    }
    void TearDown() override {
        SetGameServices(nullptr);
        GetGame().cheatFlags = 0;
        DestroyCompany();
        AppContext_Reset();  // texts a test read
        if (engineStarted_) test::StopEngine();
    }

    // The next count draws of a freshly started generator, which is then
    // started again so the code under test draws the same.
    std::vector<uint32_t> Draws(int count) {
        if (engineStarted_) test::StopEngine();
        engineStarted_ = true;
        EXPECT_TRUE(test::StartEngine(0, nullptr, RpRandGen_AttachPlugin));
        std::vector<uint32_t> draws;
        for (int i = 0; i < count; ++i) draws.push_back(RpRandGen_Next());
        test::StopEngine();
        EXPECT_TRUE(test::StartEngine(0, nullptr, RpRandGen_AttachPlugin));
        return draws;
    }

    // A product of that id and base price, with its facility types and
    // ingredient stock ids.
    static ProductDef& AddProduct(int id, int32_t price, std::vector<int16_t> facilities = {},
                                  std::vector<int16_t> ingredients = {}) {
        auto product = std::make_unique<ProductDef>();
        product->id = static_cast<int16_t>(id);
        product->price = price;
        for (size_t i = 0; i < facilities.size(); ++i)
            product->requiredFacilities[i] = facilities[i];
        for (size_t i = 0; i < ingredients.size(); ++i) product->ingredients[i] = ingredients[i];
        product->facilityCount = static_cast<int16_t>(facilities.size());
        product->ingredientCount = static_cast<int16_t>(ingredients.size());
        ProductDef& made = *product;
        GetGameTables().products[id] = std::move(product);
        return made;
    }
    static GirlDef& AddGirl() {
        GameTables& tables = GetGameTables();
        tables.girls.push_back(std::make_unique<GirlDef>());
        tables.girls.back()->id = static_cast<int32_t>(tables.girls.size()) - 1;
        return *tables.girls.back();
    }
    static StaffDef& AddStaff(int32_t id) {
        GameTables& tables = GetGameTables();
        tables.staff.push_back(std::make_unique<StaffDef>());
        tables.staff.back()->id = id;
        return *tables.staff.back();
    }
    static void AddAccessories(int count) {
        GameTables& tables = GetGameTables();
        for (int i = 0; i < count; ++i) {
            tables.accessories.push_back(std::make_unique<AccessoryDef>());
            tables.accessories.back()->id = static_cast<int16_t>(i);
        }
    }

private:
    bool engineStarted_ = false;
};

// A site of the given cost for tests that need only the site.
inline std::unique_ptr<ShopSite> MakeSite(int32_t index, int32_t cost, uint8_t size = 1) {
    return std::make_unique<ShopSite>(index, "site", u"Site", "site_01", cost, 0, 0, 0, 0, size, 0,
                                      0, 0, "", "");
}

}  // namespace model_test
