#include "game/minigames/mini_game_factory.h"

#include "game/minigames/mini_game.h"
#include "game/minigames/staff_walk_out.h"
#include "game/shop/mini_game_host.h"

std::unique_ptr<MiniGameFrame> MiniGames_Make(int type) {
    switch (type) {
        case MiniGameHost::kStaffWalkOut:
            return std::make_unique<StaffWalkOut>();
        default:
            return nullptr;
    }
}
