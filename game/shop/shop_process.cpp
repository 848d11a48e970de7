/*
 * Holds the one ShopProcess object and hands it out by reference, so its users share the same
 * state.
 */
#include "game/shop/shop_process.h"

#include "framework/app/main_framework.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

namespace {

ShopProcess gShopProcess;

}  // namespace

ShopProcess& GetShopProcess() { return gShopProcess; }

float ShopRealTime() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

Patron* GetHenchman() { return gShopProcess.henchman; }

void ShopProcess_Reset() {
    // Must precede the assignment below, which overwrites the henchman pointer.
    if (gShopProcess.henchman) gShopProcess.henchman->Scene()->RemoveHenchman();
    ReleaseCustomerModels();
    gShopProcess = ShopProcess{};
}
