/*
 * Checks the models a shop works with, on two levels: the clones a scene takes when it is made,
 * and the customer models, which belong to the process and not to a scene. PrepareCustomerModels
 * or a scene's Load fills that cache, ReleaseCustomerModels empties it, and the tests look into it
 * directly in between. Model files that are hidden or missing have to leave gaps, not failures.
 * FindBaseTexture is tried apart from these, on small groups built in memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/xml_node.h"
#include "game/model/customer_profile.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/customer_models.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

class ShopModelsTest : public ShopTest {
protected:
    // A reference to the cache itself, so each look shows its present state.
    static CustomerModels& Cache() { return GetShopProcess().customerModels; }
};

TEST_F(ShopModelsTest, InitClonesEachProductsModelAndTheSharedModels) {
    // No Load is needed: the clones are there once the scene is made.
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_EQ(scene->Customers().ParticipantId(), -1);
    ASSERT_EQ(scene->Assets().ProductModels().size(), static_cast<size_t>(kMkdataProductCount));
    for (const auto& entry : scene->Assets().ProductModels()) {
        SCOPED_TRACE(entry.first);
        // A clone keeps the clump name of its product definition.
        EXPECT_EQ(GetClumpNameOrEmpty(entry.second.get()), GetProductDef(entry.first)->clump);
    }
    EXPECT_NE(scene->Assets().TrayModel(), nullptr);
    EXPECT_NE(scene->Assets().BagModel(), nullptr);
    EXPECT_NE(scene->Assets().MopModel(), nullptr);
    EXPECT_NE(scene->Ufo().Clump(), nullptr);
    EXPECT_TRUE(scene->Ufo().TakePopupClose());
}

TEST_F(ShopModelsTest, InitWithoutTheOptionalFilesLeavesEachModelOut) {
    // Hidden before MakeScene, since that is when the models are taken. A missing file costs only
    // its own models: the products leave an empty map, the others a null.
    for (const char* file :
         {"Food/Models/obj_food_products.rws", "MiniGames/Models/obj_mini_ufo.rws",
          "Misc/Models/obj_misc_foodtray.rws", "Misc/Models/obj_misc_takeoutbag.rws",
          "Girls/Models/obj_girl_mop.rws"})
        HideData(OnDisk(file));
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_TRUE(scene->Assets().ProductModels().empty());
    EXPECT_EQ(scene->Assets().TrayModel(), nullptr);
    EXPECT_EQ(scene->Assets().BagModel(), nullptr);
    EXPECT_EQ(scene->Assets().MopModel(), nullptr);
    EXPECT_EQ(scene->Ufo().Clump(), nullptr);
}

TEST_F(ShopModelsTest, TheCacheHoldsEachTypesGroupAndItsVariantsInOrder) {
    const int lastType = kMkdataCustomerCount - 1;
    // A model file that does not exist, set before the cache is filled: type 0 keeps its place
    // with a null group and the call still succeeds.
    GetGameTables().customers.at(0)->modelPath = "Customers/Models/chr_cu99_nobody.rws";
    // Only PrepareCustomerModels runs under the capture, so that the text searched below comes
    // from it.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ShopScene::PrepareCustomerModels());
    // The first number without a picture ends a run: nothing failed to load.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Customers/Textures/"), std::string::npos) << said;
    ASSERT_NE(Cache().customersFile, nullptr);
    EXPECT_EQ(Cache().modelGroupByType.at(0), nullptr);
    ASSERT_NE(Cache().modelGroupByType.at(lastType), nullptr);
    EXPECT_EQ(Cache().modelGroupByType.at(lastType)->name, Mkdata_CustomerModel(lastType));
    // "tex_cu08" has pictures 2 and 3 beside it, not 4.
    const std::vector<RwTex*>& variants = Cache().textureVariantsByType.at(lastType);
    // Index 0 holds picture 2 and index 1 picture 3; the base picture is not among its variants.
    ASSERT_EQ(variants.size(), 2u);
    const std::string base = Mkdata_CustomerTexture(lastType);
    EXPECT_NE(std::string(variants[0]->name).find(base + "2"), std::string::npos);
    EXPECT_NE(std::string(variants[1]->name).find(base + "3"), std::string::npos);
    EXPECT_TRUE(Cache().textureVariantsByType[1].empty());

    // The guide's element of variant 2 takes only the base's filter; 3 is
    // a copy of the base's element.
    XmlNode* section = FindSceneElement(
        TextureStyleGuide::SelectScene(kMkdataCustomersFile)->GetParent(), kMkdataCustomersFile);
    ASSERT_NE(section, nullptr);
    const XmlNode* baseElement = FindTextureElement(section, base.c_str());
    const XmlNode* second = FindTextureElement(section, (base + "2").c_str());
    const XmlNode* third = FindTextureElement(section, (base + "3").c_str());
    ASSERT_TRUE(baseElement && second && third);
    EXPECT_EQ(second->GetAttribute("filter"), baseElement->GetAttribute("filter"));
    EXPECT_EQ(second->GetAttribute("anisot"), "0");
    EXPECT_EQ(third->GetAttribute("filter"), baseElement->GetAttribute("filter"));
    EXPECT_EQ(third->GetAttribute("anisot"), baseElement->GetAttribute("anisot"));

    // The tables lose their entries as well, rather than keeping them with nulls.
    ReleaseCustomerModels();
    EXPECT_EQ(Cache().customersFile, nullptr);
    EXPECT_TRUE(Cache().modelGroupByType.empty());
    EXPECT_TRUE(Cache().textureVariantsByType.empty());
}

TEST_F(ShopModelsTest, EveryLoadFillsAnEmptiedCacheFirst) {
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    ASSERT_TRUE(scene->Load(1, false));
    EXPECT_NE(Cache().customersFile, nullptr);
    // Emptied while the scene lives on: the second Load has to notice and fill the cache again.
    ReleaseCustomerModels();
    EXPECT_TRUE(scene->Load(1, false));
    EXPECT_NE(Cache().customersFile, nullptr);
}

// A drawable framed "chr_" wearing "tex_": nothing is left to compare.
TEST_F(ShopModelsTest, NamesShorterThanTheComparedCharactersNeverMatch) {
    struct Case {
        const char* frame;
        const char* texture;
        bool base;
    };
    // Four characters after the four-character prefix are compared without regard to case: "cu08"
    // matches "CU08" and "_mimi" is ignored. "cu0" is equal on both sides but one too short, and
    // "cu08" differs from "cu09" in the fourth.
    for (const Case c : {Case{"chr_cu08_mimi", "tex_CU08", true}, Case{"chr_", "tex_", false},
                         Case{"chr_cu0", "tex_cu0", false}, Case{"chr_cu08", "tex_cu09", false}}) {
        SCOPED_TRACE(c.frame);
        RwTex* texture = mkdata::BuildTexture(c.texture, 1, 1, 0xFFFFFFFF, false);
        RpClump* clump = mkdata::BuildClump({"model", {}, {}, {}});
        ASSERT_TRUE(texture && clump);
        ASSERT_NE(
            mkdata::AddQuadAtomic(
                clump, {c.frame, 0, 0, 0, {{0, 0, 1, 1, 0}}, "body", texture, nullptr, nullptr}),
            nullptr);
        RWSfile::Group group{"model", {{RWSfile::kClump, clump}}, {}};
        EXPECT_EQ(FindBaseTexture(&group), c.base ? texture : nullptr);
        // The test built both and gives both back, the clump first because its material still uses
        // the texture.
        RpClump_Destroy(clump);
        RwTex_Release(texture);
    }
}

}  // namespace
}  // namespace shop_test
