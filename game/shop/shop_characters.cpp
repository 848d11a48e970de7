// What the scene does for its characters as they walk: forgetting one and
// the mess a step leaves.

#include "game/shop/actor.h"
#include "game/shop/shop_scene.h"

void ShopScene::ForgetActor(Actor*) {}

void ShopScene::AddMessAtCell(int col, int row, const RwVec3*) {
    const int32_t column = col & ~1;
    const int32_t blockRow = row & ~1;
    if (floorGrid.Contains(column, blockRow)) floorGrid.Cell(column, blockRow).mark = 1;
}
