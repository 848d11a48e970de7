#include <gtest/gtest.h>

#include "game/shop/shop_scene.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {
namespace {

using ShopLoadTest = ShopTest;

TEST_F(ShopLoadTest, Smoke) {
    Shop& shop = ShopAt(1);
    auto scene = MakeScene(shop);
    const bool loaded = scene->Load(1, false);
    std::printf("loaded %d level %d world %p grid %d x %d serve %zu entrances %zu cams %zu\n", loaded,
                scene->level, (void*)scene->world, scene->floorGrid.columnCount,
                scene->floorGrid.rowCount, scene->servePoints.size(), scene->entrances.size(),
                scene->shopCameras.size());
}

}  // namespace
}  // namespace shop_test
