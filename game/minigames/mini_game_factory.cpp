/*
 * Turns a type number into a newly made game that the caller owns. Only the constructor runs here:
 * the launching screen sets the scene and the girl afterwards.
 */
#include "game/minigames/mini_game_factory.h"

#include "game/minigames/chopper_game.h"
#include "game/minigames/dice_gamble.h"
#include "game/minigames/food_frenzy.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/patron_pounding.h"
#include "game/minigames/pda_virus.h"
#include "game/minigames/rat_siege.h"
#include "game/minigames/robbery.h"
#include "game/minigames/staff_walk_out.h"
#include "game/shop/mini_game_host.h"

// A new type needs its case here, and one in the launching screen's IntroText if it opens with a
// message.
std::unique_ptr<MiniGameFrame> MiniGames_Make(int type) {
    switch (type) {
        case MiniGameHost::kRatSiege:
            return std::make_unique<RatSiege>();
        case MiniGameHost::kRobbery:
            return std::make_unique<Robbery>();
        case MiniGameHost::kFoodFrenzy:
            return std::make_unique<FoodFrenzy>();
        case MiniGameHost::kPatronPounding:
            return std::make_unique<PatronPounding>();
        case MiniGameHost::kPdaVirus:
            return std::make_unique<PdaVirus>();
        case MiniGameHost::kChopper:
            return std::make_unique<ChopperGame>();
        case MiniGameHost::kGeezerGamble:
            return std::make_unique<GeezerGamble>();
        case MiniGameHost::kStaffWalkOut:
            return std::make_unique<StaffWalkOut>();
        default:
            // Launch tests for this null before it freezes anything, so an unknown type leaves the
            // shop as it was.
            return nullptr;
    }
}
