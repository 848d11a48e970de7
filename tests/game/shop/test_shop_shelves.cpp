// The generated shop's shelves stocked at load from what the shop can make,
// and the product models looked up by id and by name.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop_site.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {
namespace {

constexpr int kPlain = kMkdataShelfProducts[0];
constexpr int kCrisps = kMkdataChipsProduct;
// Two boards of 4 x 2 of the sample products' boxes.
constexpr int kShelfRoom = 16;

class ShopShelvesTest : public ShopTest {
protected:
    // Both shelf products' facilities installed (or not the second), and
    // that much of each of their ingredients.
    void Supply(Shop& shop, int plain, int crisps, bool secondFacility) {
        for (const int id : kMkdataShelfProducts) {
            const ProductDef* product = GetProductDef(id);
            ASSERT_NE(product, nullptr);
            ASSERT_EQ(product->GetRequiredFacility(0), 1);
            // Products with a second model are kept off the shelves, so both samples must have
            // none.
            ASSERT_TRUE(product->clump2.empty());
            // Facility 0 is type 1 for both products and is installed either way; the loop starts
            // at 1 and so deals with the others alone. A negative type is an unused place.
            shop.InstallSlot(1);
            for (int i = 1; i < ProductDef::kFacilitySlots; ++i) {
                const int type = product->GetRequiredFacility(i);
                if (type >= 0 && secondFacility) shop.InstallSlot(type);
                // Removed rather than just not installed, so the shop lacks it whatever it began
                // with.
                if (type >= 0 && !secondFacility) shop.RemoveSlot(type);
            }
            // A negative ingredient is an unused place too; the rest get the amount meant for
            // their product.
            for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
                if (const int stock = product->GetIngredient(i); stock >= 0)
                    shop.AddStock(stock, id == kPlain ? plain : crisps);
        }
    }
    // How many of each product stand on the shelves, by model name.
    std::map<int, int> Shelved(TestShopScene& scene) {
        // A product that stands nowhere gets no entry; callers read the count with [], which then
        // adds a 0.
        std::map<int, int> count;
        for (const Shelf& shelf : scene.Assets().Shelves().All())
            for (const ShelfProduct& product : shelf.products)
                for (const int id : kMkdataShelfProducts)
                    if (GetClumpNameOrEmpty(product.clump) == GetProductDef(id)->clump) ++count[id];
        return count;
    }
};

TEST_F(ShopShelvesTest, TheLoadStandsUpToTenOfEachMakeableProductOnTheBoards) {
    struct Case {
        const char* what;
        int plain, crisps;
        bool secondFacility;
        int plainShelved, crispsShelved;
    };
    // Stock 3 makes 3, so 50 would make 50 and meets the limit of 10. The third case has that
    // stock for both products and comes to 0 for want of a facility alone.
    const Case cases[] = {
        {"as many as the stock makes", 3, 0, true, 3, 0},
        {"ten at most", 50, 0, true, 10, 0},
        {"nothing without every facility", 50, 50, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Facilities and stock live in the shop, so the old one has to go before ShopAt gives a
        // new one. The scene of the case before is already gone, its pointer having ended with the
        // loop body.
        DeleteSiteShop(*GetGame().company->GetCity()->GetSites().at(0));  // a new shop each case
        Shop& shop = ShopAt(1);
        // The shelves are stocked during Load, so the supplies come first.
        Supply(shop, c.plain, c.crisps, c.secondFacility);
        std::unique_ptr<TestShopScene> scene = MakeScene(shop);
        ASSERT_TRUE(scene->Load(1, false));
        // The shelves are there in every case, stocked or not.
        ASSERT_EQ(scene->Assets().Shelves().All().size(), 2u);
        std::map<int, int> shelved = Shelved(*scene);
        EXPECT_EQ(shelved[kPlain], c.plainShelved);
        EXPECT_EQ(shelved[kCrisps], c.crispsShelved);
    }
}

// Twenty wanted, sixteen fit: every product inside its board, standing on
// it, the crisps leaning back; nothing with a second model, of another
// group, or kept after the unload.
TEST_F(ShopShelvesTest, FullBoardsHoldOnlyTheirGroupsProductsWithinTheBoards) {
    Shop& shop = ShopAt(1);
    Supply(shop, 50, 50, true);
    std::unique_ptr<TestShopScene> scene = MakeScene(shop);
    ASSERT_TRUE(scene->Load(1, false));
    ASSERT_EQ(scene->Assets().Shelves().All().size(), 2u);
    std::map<int, int> shelved = Shelved(*scene);
    // Each product may bring ten, and 20 meet 16 places. How they share them is left open: with at
    // most 10 of either, the other has at least 6.
    EXPECT_EQ(shelved[kPlain] + shelved[kCrisps], kShelfRoom);
    EXPECT_LE(shelved[kPlain], 10);
    EXPECT_LE(shelved[kCrisps], 10);
    for (int s = 0; s < 2; ++s) {
        const Shelf& shelf = scene->Assets().Shelves().All()[size_t(s)];
        SCOPED_TRACE(s);
        EXPECT_EQ(shelf.group, 1);
        EXPECT_EQ(shelf.products.size(), size_t(kShelfRoom / 2));
        // The generator counts its boards from 1, the shelf list from 0.
        const RwBounds3 board = mkdata::ShopShelfBoard(s + 1);
        for (const ShelfProduct& product : shelf.products) {
            EXPECT_EQ(RpClump_GetWorld(product.clump), scene->World());
            EXPECT_EQ(product.owned, 1);
            RwBounds3 box{};
            // The box is compared on x and z only, as a product rises above its board; its height
            // is checked by its origin below.
            GetClumpWorldBox(product.clump, &box);
            EXPECT_GE(box.minimum.x, board.minimum.x);
            EXPECT_LE(box.maximum.x, board.maximum.x);
            EXPECT_GE(box.minimum.z, board.minimum.z);
            EXPECT_LE(box.maximum.z, board.maximum.z);
            const RwXformMatrix& placed = *RwXform_GetWorldMatrix(product.clump->xform);
            EXPECT_NEAR(placed.pos.y, board.minimum.y, 1e-3f) << "its base on the board";
            const bool crisps = GetClumpNameOrEmpty(product.clump) == GetProductDef(kCrisps)->clump;
            // 0.31415927 radians is 18 degrees, which brings the up vector's y to about 0.951; an
            // upright product keeps 1.
            EXPECT_NEAR(placed.up.y, crisps ? std::cos(0.31415927f) : 1.0f, 1e-4f);
        }
    }
    scene->Unload(true);
    EXPECT_TRUE(scene->Assets().Shelves().All().empty());
}

TEST_F(ShopShelvesTest, ModelsAreFoundByIdAndByTheirNamesBeginning) {
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_EQ(scene->FindProductModel(kPlain), scene->Assets().ProductModels().at(kPlain).get());
    // Ids run from 0 to kMkdataProductCount - 1, so the count itself is already outside.
    EXPECT_EQ(scene->FindProductModel(-1), nullptr);
    EXPECT_EQ(scene->FindProductModel(kMkdataProductCount), nullptr);
    // A name matches when a model's name begins with it, and the lowest id wins: "prod_1" passes
    // over prod_01 and finds prod_10, "prod_3" finds prod_30, and "prod_" fits the first of all.
    // "prod_b37" begins no name.
    struct Case {
        const char* name;
        int id;  // -1: none
    };
    // Models are "prod_NN" from "prod_00", 34 the crisps.
    const Case cases[] = {{"prod_01", 1},        {"prod_1", 10},   {"prod_", 0}, {"prod_3", 30},
                          {"obj_food", kCrisps}, {"prod_b37", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene->FindProductModelByName(c.name),
                  c.id < 0 ? nullptr : scene->Assets().ProductModels().at(c.id).get());
    }
    EXPECT_EQ(scene->FindProductModelByName(nullptr), nullptr);
}

}  // namespace
}  // namespace shop_test
