#pragma once

// What the food wholesaler's pages share: the shop it delivers to, the
// cart's cost and the selected shop's standing order, which the browse and
// the checkout page save, load and clear alike.

#include <cstdint>
#include <map>

class Shop;

using FoodCart = std::map<int, int>;

// The organiser's food cart; null without an organiser.
FoodCart* FoodOrder_Cart();

// Stock ids run from 0 to this.
inline constexpr int kLastStockId = 36;

// The shop of the view 0x1fff + number in the current city; null without one.
Shop* FoodOrder_WholesalerShop(int shopNumber);
// Quantity x unit value over the cart, in 64 bits: a large cart cannot wrap
// to a small or negative total. Lines without a record cost nothing.
int64_t FoodOrder_Total(const FoodCart& cart);
// The unit value of a stock, 0 without a record.
int32_t FoodOrder_UnitValue(int stockId);

// On the organiser-wide selected shop; nothing without one.
void SaveStandingOrder(const FoodCart& cart);
// The cart becomes the selected shop's order (emptied first, even without a shop).
void LoadStandingOrder(FoodCart& cart);
void ClearStandingOrder();
// What a page asked the player before it acts on the standing order.
enum class StandingOrderAction : int32_t { None = 0, Save = 1, Load = 2, Clear = 3 };
void FoodOrder_Run(StandingOrderAction action, FoodCart& cart);
