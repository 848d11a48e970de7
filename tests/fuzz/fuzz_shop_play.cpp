// Fuzz target: a shop scene file or its companion XML in the game's data
// folder (the input's first byte chooses which, of which level), the shop
// loaded at that level in a game session with its girl at the counter, then
// played: a customer requested every second at the serve points in turn and
// the scene ticked for ten seconds.

#include <iterator>
#include <string_view>

#include "game_files.h"
#include "game_shell.h"
#include "game_world.h"
#include "harness.h"
#include "played_shop.h"

namespace {

constexpr float kShopStep = 0.1f;
constexpr int kShopFrames = 100;
constexpr int kShopFramesPerCustomer = 10;

void playShop(fuzz::GameShell& shell, std::string_view input) {
    const fuzz::ShopFile& chosen =
        fuzz::kShopFiles[fuzz::TakeKind(input, std::size(fuzz::kShopFiles))];
    shell.WriteData(chosen.file, input);
    fuzz::GameWorld world({});
    if (!world.Ready()) return;
    world.UseFakeServices();
    const fuzz::PlayedShop shop(chosen.level);
    shop_test::TestShopScene* scene = shop.Scene();
    if (!scene) return;
    for (int frame = 0; frame < kShopFrames; ++frame) {
        const size_t points = scene->Grids().Points().size();
        if (frame % kShopFramesPerCustomer == 0 && points > 0) {
            ServePoint* point =
                scene->Grids().Points()[size_t(frame / kShopFramesPerCustomer) % points].get();
            scene->RequestCustomer(0, point);
        }
        scene->Tick(kShopStep);
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(shop_play) { return fuzz::RunGame(data, size, playShop); }
