/*
 * Fills the customer models, then empties them through the release function that
 * Shop_FillGameServices puts in the service table.
 */
#include <gtest/gtest.h>

#include "game/model/game_services.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_services.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {
namespace {

using ShopServicesTest = ShopTest;

TEST_F(ShopServicesTest, TheShutdownReleaseEmptiesTheCustomerModels) {
    GameServices services = GameServices_Absent();
    Shop_FillGameServices(services);
    ASSERT_TRUE(ShopScene::PrepareCustomerModels());
    // Checked first, since an already empty cache would pass the checks after the release too.
    ASSERT_NE(GetShopProcess().customerModels.customersFile, nullptr);
    services.releaseShopSceneResources();
    EXPECT_EQ(GetShopProcess().customerModels.customersFile, nullptr);
    EXPECT_TRUE(GetShopProcess().customerModels.textureVariantsByType.empty());
}

}  // namespace
}  // namespace shop_test
