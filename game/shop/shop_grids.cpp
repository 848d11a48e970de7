#include "game/shop/shop_grids.h"

#include <cstdlib>
#include <utility>

void ShopGrids::ShuffleTables() {
    // The runtime's own generator, not the engine's: tests seed it with srand.
    for (size_t i = 1; i < tables_.size(); ++i)
        std::swap(tables_[i], tables_[size_t(std::rand()) % (i + 1)]);
}

void ShopGrids::ClearLocated() {
    ClearServePoints();
    ClearEntrances();
    testLocators_.clear();
    ClearTables();
}
