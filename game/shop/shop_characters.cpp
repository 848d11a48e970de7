// What the scene does for its characters as they walk: the
// mess a step leaves, and what a customer drops or brings up.

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/model/game_services.h"
#include "game/shop/actor.h"
#include "game/shop/shop_scene.h"

bool ShopScene::ContextMenuIsAbout(const void* who) {
    return who && GetGameServices().contextMenuTarget() == who;
}

void ShopScene::TakeOutOfWorld(Actor* actor) {
    if (RpWorld* in = actor->clump ? RpClump_GetWorld(actor->clump) : nullptr)
        RpWorld_RemoveClump(in, actor->clump);
}

void ShopScene::AddMessAtCell(int col, int row, const RwVec3*) {
    const int32_t column = col & ~1;
    const int32_t blockRow = row & ~1;
    if (floorGrid.Contains(column, blockRow)) floorGrid.Cell(column, blockRow).mark = 1;
}

void ShopScene::DropTrash(const RwVec3*, bool) {}

void ShopScene::AddMessAhead(const RwXformMatrix* actor, float, int, int) {
    int32_t column = 0;
    int32_t row = 0;
    floorGrid.WorldToCell(&actor->pos, &column, &row);
    column &= ~1;
    row &= ~1;
    if (!floorGrid.Contains(column, row)) return;
    PathCell& block = floorGrid.Cell(column, row);
    if (block.mark || block.decalMark) return;
    block.mark = 1;
    block.decalMark = 1;
}
