/*
 * Withdraws the shop process's borrowed pointer when the host it names is destroyed, and looks the
 * host up by screen id.
 */
#include "game/shop/mini_game_host.h"

#include "framework/app/main_framework.h"
#include "game/shop/shop_process.h"

MiniGameHost::~MiniGameHost() {
    ShopProcess& process = GetShopProcess();
    if (process.runningHost == this) process.runningHost = nullptr;
}

MiniGameHost* FindMiniGameHost() {
    return dynamic_cast<MiniGameHost*>(GetScreenById(ScreenId::MiniGameHost));
}
