#include <gtest/gtest.h>

#include "engine/core/image/surface.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/xml_node.h"
#include "scene_fixture.h"
#include "tools/mkdata/scene_files.h"

namespace scene_test {
namespace {

// The data generator's scenes, loaded as the game loads them.
class GeneratedScenesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteScenes(tree.root()));
        ASSERT_TRUE(Mkdata_WriteTextureStyleGuide(tree.root()));
        Script(d3d9::CapsProfileId::hw_vs2);  // the generator's device is gone
        StartEngine();
        ASSERT_TRUE(TextureStyleGuide::Load());
    }
};

TEST_F(GeneratedScenesTest, TheShopSceneHasItsGroupsLocatorsLightAndStyledTextures) {
    RWSfile* shop = RWSfile::Load(kMkdataShopScene, 0);
    ASSERT_NE(shop, nullptr);
    EXPECT_STREQ(GetClumpName(shop->FindClump("door")), "door");
    EXPECT_NE(shop->FindClump("shop"), nullptr);
    EXPECT_EQ(shop->FindClump("locators"), nullptr);
    EXPECT_STREQ(GetClumpName(shop->FindLocatorClump()), "#locators#");
    for (const char* name : {"door", "counter", "spawn"}) EXPECT_NE(shop->FindLocator(name), nullptr) << name;
    EXPECT_EQ(shop->worlds.size(), 1u);

    // The list was read (the device takes DXT), styled by the guide's section.
    ASSERT_EQ(shop->textureSets.size(), 1u);
    RwTex* floor = RwTexSet_FindTex(shop->textureSets[0], "tx1_shop_floor");
    RwTex* glass = RwTexSet_FindTex(shop->textureSets[0], "tx8_shop_glass");
    ASSERT_TRUE(floor && glass);
    EXPECT_TRUE(RwSurface_IsCompressed(floor->surface));
    EXPECT_GT(RwSurface_GetLevelCount(floor->surface), 1);
    EXPECT_EQ(RpTexAnisotropy_Get(floor), 8 * RpTexAnisotropy_GetDeviceMax() / 16);
    EXPECT_EQ(RwSurface_GetLevelCount(glass->surface), 1);

    // The light and camera elements now place frames of the "shop" clump.
    int frames = 0;
    for (XmlNode* e = shop->companion.GetRoot()->GetFirstChildRaw(); e; e = e->GetNextSibling())
        frames += e->GetName() == "frame" && e->GetAttribute("name") == "shop";
    EXPECT_EQ(frames, 2);
    shop->Release();
}

TEST_F(GeneratedScenesTest, TheCityHasItsSiteLocatorsAndTheBlimpSpline) {
    RWSfile* city = RWSfile::Load(kMkdataCityScene, 0);
    ASSERT_NE(city, nullptr);
    for (const char* site : {"site_01", "site_04"}) EXPECT_NE(city->FindLocator(site), nullptr);
    EXPECT_EQ(city->curveMap.count("blimpspline"), 1u);
    ASSERT_EQ(city->textureSets.size(), 1u);
    EXPECT_NE(RwTexSet_FindTex(city->textureSets[0], "city_sky"), nullptr);
    city->Release();
}

}  // namespace
}  // namespace scene_test
