#pragma once

// Shop and company situations a test starts from, reached as play reaches
// them: through the shop's and the company's functions for the events, so a
// test never holds books the game could not have written.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/rival_shop.h"
#include "game/model/save_game.h"
#include "game/model/shop.h"
#include "game/model/shop_site.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/save_golden.h"

namespace model_kit {

// Exactly that reputation: all of it lost, then that much gained. A value
// above the company's cap is a fault of the test.
inline void ReachReputation(Shop& shop, float value) {
    shop.AddReputation(-shop.GetReputation());
    shop.AddReputation(value);
    ASSERT_FLOAT_EQ(shop.GetReputation(), value) << "above the reputation cap";
}

// The rival at exactly that reputation, the same way.
inline void ReachRivalReputation(RivalShop& rival, float value) {
    rival.AddReputation(-rival.GetReputation());
    rival.AddReputation(value);
    ASSERT_FLOAT_EQ(rival.GetReputation(), value) << "above the reputation cap";
}

// The purse brought to exactly that amount by one payment in or out.
inline void ReachCash(Company& company, int32_t amount) {
    CompanyTestSeam::Pay(company, amount - company.GetBookedCash());
    ASSERT_EQ(company.GetBookedCash(), amount) << "a cheat doubles what is earned";
}

// One sale at the till for that amount: the first product made, the amount
// paid into the cash and booked as the shop's and the company's takings.
inline void SellFor(Shop& shop, int32_t amount) {
    ASSERT_NE(GetGame().company, nullptr);
    GetGame().company->SellProduct(shop, 0, amount);
}

// The day's takings brought up to that amount by one sale; a day's takings
// only grow, so a lower amount is a fault of the test.
inline void TakeTodayUpTo(Shop& shop, int32_t amount) {
    ASSERT_LE(shop.GetTakingsToday(), amount) << "the day has taken more already";
    SellFor(shop, amount - shop.GetTakingsToday());
}

// The day's sales and visits as leaving customers leave them: the day's
// sales and count cleared, then each unit made and each visit counted.
inline void RecordDay(Shop& shop, const std::map<int32_t, int32_t>& sales, int32_t visits) {
    shop.ClearSales();
    shop.ClearDayCount();
    for (const auto& [productId, units] : sales)
        for (int32_t i = 0; i < units; ++i) shop.MakeProduct(productId);
    for (int32_t i = 0; i < visits; ++i) shop.CountVisit();
}

// Every ingredient of the product table delivered up to `each` held.
inline void StockEveryIngredient(Shop& shop, int32_t each) {
    std::set<int32_t> ingredients;
    for (const auto& [id, product] : GetGameTables().products)
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (product->GetIngredient(i) != -1) ingredients.insert(product->GetIngredient(i));
    for (const int32_t stockId : ingredients) shop.AddStock(stockId, each - shop.GetStock(stockId));
}

// The slot brought to that SlotState by what happens to appliances:
// removed, installed, put to use or broken down.
inline void PutSlotInState(Shop& shop, int32_t slot, int32_t state) {
    switch (state) {
        case SlotState::Empty:
            shop.RemoveSlot(slot);
            break;
        case SlotState::Installed:
            shop.InstallSlot(slot);
            break;
        case SlotState::InUse:
            shop.UseSlot(slot);
            break;
        case SlotState::Broken:
            shop.BreakSlot(slot);
            break;
        default:
            ADD_FAILURE() << "no slot state " << state;
    }
}

// Every appliance taken out: each slot empty and clean.
inline void EmptyEverySlot(Shop& shop) {
    for (int32_t slot = 0; slot < kShopSlots; ++slot) shop.RemoveSlot(slot);
}

// The slot's appliance as new, then worn by that much damage and dirt (they
// stop at 360 and 1.0 as wear does), its state left as it was.
inline void WearSlot(Shop& shop, int32_t slot, int32_t damage, float dirt = 0.0f) {
    shop.ClearSlotWear(slot);
    shop.AddApplianceDamage(slot, damage);
    shop.AddApplianceDirt(slot, dirt);
}

// The order a saved cart leaves: quantity by stock id, nothing else.
inline void SaveOrder(Shop& shop, const std::map<int32_t, int32_t>& order) {
    shop.ClearOrders();
    for (const auto& [stockId, quantity] : order) shop.SetOrderedQuantity(stockId, quantity);
}

// The verdict counters as that many leaving customers of each kind (happy,
// neutral, unhappy) left them since they were cleared.
inline void CountVerdicts(Shop& shop, const std::array<int32_t, kShopEventKinds>& verdicts) {
    shop.ClearCounters();
    for (int32_t kind = 0; kind < kShopEventKinds; ++kind)
        for (int32_t i = 0; i < verdicts[size_t(kind)]; ++i) shop.IncrementCounter(kind);
}

// The site of the running city given the shop a save file stores there, as
// a load gives it: read by the game's reader from a file of city 0 holding
// only that shop, so it holds what the file held (a reputation above the cap
// too). Null, and a failure, when the file does not read.
inline Shop* PlaceStoredShop(int site, const test::GoldenShop& record) {
    test::GoldenGame game;
    game.shops[site] = record;
    const std::vector<uint8_t> bytes = test::GoldenSaveBytes(game);
    SaveImage image;
    if (ParseSaveGame(bytes.data(), bytes.size(), image) != SaveResult::Ok ||
        image.sites.size() <= size_t(site) || !image.sites[size_t(site)].shop) {
        ADD_FAILURE() << "the stored shop does not read";
        return nullptr;
    }
    ShopSite& running = *GetGame().company->GetCity()->GetSites().at(size_t(site));
    running.PlaceShop(std::move(image.sites[size_t(site)].shop));
    return running.GetShop();
}

}  // namespace model_kit
