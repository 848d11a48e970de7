/*
 * Gives the wholesaler's pages one way to reach the cart, price it and exchange it with the
 * selected shop's standing order. A page passes the confirmed action to FoodOrder_Run; Save copies
 * cart to shop, Load copies shop to cart, and Clear touches only the shop.
 */
#include "game/screens/organiser/food_order.h"

#include "framework/ui/menu_globals.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/selected_shop.h"
#include "game/screens/organiser/wholesale_carts.h"
#include "game/screens/organiser/wholesale_page.h"

FoodCart* FoodOrder_Cart() {
    WholesaleCarts* carts = Wholesale_Carts();
    return carts ? &carts->foodCart : nullptr;
}

// Shop numbers start at 1 and the city's view index at 0, so shop 1 is looked up as 0. The 0 of an
// unset number gives null.
Shop* FoodOrder_WholesalerShop(int shopNumber) {
    Company* company = GetGame().company.get();
    if (!company || !company->GetCity() || shopNumber < 1) return nullptr;
    return company->GetCity()->FindShopByView(shopNumber - 1);
}

int32_t FoodOrder_UnitValue(int stockId) {
    const StockDef* def = FindStockDef(stockId);
    return def ? def->value : 0;
}

int64_t FoodOrder_Total(const FoodCart& cart) {
    int64_t total = 0;
    for (const auto& [stockId, quantity] : cart)
        total += int64_t(quantity) * FoodOrder_UnitValue(stockId);
    return total;
}

void SaveStandingOrder(const FoodCart& cart) {
    Shop* shop = SelectedShopToChange();
    if (!shop) return;
    // Without this, stocks no longer in the cart would stay ordered: an order of stocks 3 and 5
    // saved over by a cart of 3 alone must lose 5.
    shop->ClearOrders();
    for (const auto& [stockId, quantity] : cart) shop->SetOrderedQuantity(stockId, quantity);
}

void LoadStandingOrder(FoodCart& cart) {
    cart.clear();
    const Shop* shop = GetSelectedShop();
    if (!shop) return;
    // Zero quantities are skipped, so the loaded cart has no empty lines to show.
    for (int stockId = 0; stockId <= kLastStockId; ++stockId)
        if (const int32_t quantity = shop->GetOrderedQuantity(stockId)) cart[stockId] = quantity;
}

void ClearStandingOrder() {
    if (Shop* shop = SelectedShopToChange()) shop->ClearOrders();
}

void FoodOrder_Run(StandingOrderAction action, FoodCart& cart) {
    switch (action) {
        case StandingOrderAction::Save:
            SaveStandingOrder(cart);
            return;
        case StandingOrderAction::Load:
            LoadStandingOrder(cart);
            return;
        case StandingOrderAction::Clear:
            ClearStandingOrder();
            return;
        case StandingOrderAction::None:
            return;
    }
}
