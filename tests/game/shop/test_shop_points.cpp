/*
 * Checks the entrances and chairs a loaded shop finds by the numbers and letters in its locator
 * names. Tests that need other locators write a changed level 1 shop first, since the names are
 * read when LoadedScene loads it. A gap in the numbering ends a scan without failing the load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/shop/chair.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {
namespace {

using mkdata::ShopDescription;
using mkdata::ShopLocator;

class ShopPointsTest : public ShopTest {
protected:
    // The level-1 shop with its locators of those names renamed.
    void WriteRenamed(const std::vector<std::pair<std::string, std::string>>& renames) {
        ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
        // Renames apply in list order to the name as it then stands, so {a, b} followed by {b, c}
        // would turn a into c. A name that no locator has is passed over.
        for (ShopLocator& locator : shop.locators)
            for (const auto& rename : renames)
                if (locator.name == rename.first) locator.name = rename.second;
        WriteShop(shop);
    }
};

TEST_F(ShopPointsTest, EntrancesStandOnFreeCellsWithTheirPathsInOrder) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Grids().Entrances().size(), 1u);
    const Entrance& entrance = scene->Grids().Entrances()[0];
    const float c = mkdata::kShopCell;
    // The halves are cell middles: column 20, row 1, then the path by row 5 and column 16.
    EXPECT_FLOAT_EQ(entrance.position.x, 20.5f * c);
    EXPECT_FLOAT_EQ(entrance.position.z, 1.5f * c);
    ASSERT_EQ(entrance.path.size(), 2u);
    EXPECT_FLOAT_EQ(entrance.path[0].z, 5.5f * c);
    EXPECT_FLOAT_EQ(entrance.path[1].x, 16.5f * c);
}

TEST_F(ShopPointsTest, TheEntranceScanStopsAtTheFirstMissingNumber) {
    // entrance0 and entrance2: entrance1 is missing, so one entrance.
    ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    shop.locators.push_back({"entrance2", {30 * mkdata::kShopCell, 0.0f, 3 * mkdata::kShopCell}});
    WriteShop(shop);
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Grids().Entrances().size(), 1u);
}

TEST_F(ShopPointsTest, ChairsGroupByTableLetterUntilALetterWithoutChair00) {
    // chair00a, chair01a, chair00b and chair00d: d is never read, c is missing.
    WriteRenamed({{"chair01b", "chair00d"}});
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Grids().Tables().size(), 2u);
    EXPECT_EQ(scene->Grids().Tables()[0].size(), 2u);
    EXPECT_EQ(scene->Grids().Tables()[1].size(), 1u);
    EXPECT_EQ(scene->Grids().Tables()[0][0]->Locator(), scene->FindLocator("chair00a"));
    EXPECT_EQ(scene->Grids().Tables()[1][0]->Locator(), scene->FindLocator("chair00b"));
}

TEST_F(ShopPointsTest, AShopWithoutChairsLoads) {
    // chair01a and the chairs of b are still in the file, but without chair00a the scan ends at
    // letter a, before any table.
    WriteRenamed({{"chair00a", "seat00a"}});
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->Grids().Tables().empty());
}

}  // namespace
}  // namespace shop_test
