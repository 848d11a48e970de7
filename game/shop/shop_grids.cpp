#include "game/shop/shop_grids.h"

void ShopGrids::ClearLocated() {
    servePoints_.clear();
    entrances_.clear();
    testLocators_.clear();
    tables_.clear();
}
