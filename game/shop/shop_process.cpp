#include "game/shop/shop_process.h"

#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

namespace {

ShopProcess gShopProcess;

}  // namespace

ShopProcess& GetShopProcess() { return gShopProcess; }

Patron* GetHenchman() { return gShopProcess.henchman; }

void ShopProcess_Reset() {
    if (gShopProcess.henchman) gShopProcess.henchman->scene->RemoveHenchman();
    ReleaseCustomerModels();
    gShopProcess = ShopProcess{};
}
