#pragma once

// What the clothing wholesaler's pages share: which items a tab lists, the
// atlas each type's icons are cut from, and what a cart costs.

#include <cstdint>
#include <map>

struct AccessoryDef;

using ClothingCart = std::map<int, int>;

// The organiser's clothing cart; null without an organiser.
ClothingCart* ClothingItems_Cart();

// Accessory ids the wholesaler offers run from 0 to this.
inline constexpr int kLastClothingId = 170;

// Whether the record is listed on the tab of that type (1 clothing,
// 2 swimsuits, 3 accessories, 4 shoes); the default clothes and shoes
// are never sold.
bool ClothingItems_Lists(const AccessoryDef& item, int type);
// The icon atlas of a type 1..4; null for any other.
const char* ClothingItems_Atlas(int type);
// The price of an id, 0 without a record.
int32_t ClothingItems_Price(int accessoryId);
// Quantity x price over the cart in 64 bits: a large cart cannot wrap to a
// small or negative total.
int64_t ClothingItems_Total(const ClothingCart& cart);
