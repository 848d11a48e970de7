#include "game/shop/mini_game_host.h"

#include "framework/app/main_framework.h"

MiniGameHost* FindMiniGameHost() {
    return dynamic_cast<MiniGameHost*>(GetScreenById(ScreenId::MiniGameHost));
}
