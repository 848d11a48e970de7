#pragma once

// What the wholesale pages share across the organiser: the food and the
// clothing cart (item id -> quantity, ordered by id) and the shop each
// wholesaler delivers to.

#include <map>

struct WholesaleCarts {
    std::map<int, int> foodCart;
    std::map<int, int> clothingCart;
    int foodShopNumber = 0;
    int clothingShopNumber = 0;

    void SetFoodShopNumber(int shop) { foodShopNumber = shop; }
    void SetClothingShopNumber(int shop) { clothingShopNumber = shop; }
    void EmptyBoth() {
        foodCart.clear();
        clothingCart.clear();
    }
};
