// What the scene does for its characters: whether the context menu is about
// one, and taking one out of its world.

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
