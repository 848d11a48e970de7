/*
 * Loads the shop and city scenes made by the data generator and checks the results against the
 * styles its guides ask for. A load reads the file, then the guides set texture, material and
 * atomic data, which the tests read back through the plug-in accessors. The framework's pipelines
 * have to be registered before the engine opens, or the environment map check has no pipeline to
 * find. Each test loads its own file and releases it at the end.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include "engine/core/image/surface.h"
#include "engine/d3d9/surface_bitmap.h"

#include "engine/plugins/key_player.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_scheme.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/uv_step_scheme.h"
#include "framework/scene/xml_node.h"
#include "scene_fixture.h"
#include "tests/tools/mkdata/scenes/shop_files_fixture.h"
#include "tools/mkdata/scene_files.h"

namespace scene_test {
namespace {

// The data generator's scenes, loaded as the game loads them.
class GeneratedScenesTest : public shop_files_test::ShopFilesTest {
protected:
    // The "EnvMapAlpha" pipe needs the framework's pipeline, built at open.
    bool AttachPlugins() override {
        // AttachPlugins runs between the engine's init and start, which is early enough for the
        // pipeline to be built at open. If registering fails, the other plug-ins are not tried.
        return RegisterFrameworkPipelines() && SceneTest::AttachPlugins();
    }

    // The clump's atomics by their first material's name; billboards several.
    static std::multimap<std::string, RpDrawable*> AtomicsByMaterial(RpClump* clump) {
        // A plain map would keep one atomic per name and lose the second "board". The key is taken
        // from material 0, so each atomic's geometry must have at least one material.
        std::multimap<std::string, RpDrawable*> atomics;
        for (RpDrawable* atomic : CollectClumpAtomics(clump))
            atomics.emplace(GetMaterialName(atomic->geometry->matList.materials[0]), atomic);
        return atomics;
    }

    static uint32_t Word(RpDrawable* atomic) {
        return FwMaterialStyle_Of(atomic->geometry->matList.materials[0])->word;
    }
};

TEST_F(GeneratedScenesTest, TheShopSceneHasItsGroupsLocatorsAndStyledTextures) {
    RWSfile* shop = RWSfile::Load(kMkdataShopScene, 0);
    ASSERT_NE(shop, nullptr);
    for (const char* group : {"props", "prop_fan"})
        EXPECT_STREQ(GetClumpName(shop->FindClump(group)), group);
    // This is the scene's own clump; one generated from XML locator elements would be named
    // "#locators#".
    EXPECT_STREQ(GetClumpName(shop->FindLocatorClump()), "locators");
    for (const char* name : {"locator_queue00", "locator_entrance0", "locator_chair00a"})
        EXPECT_NE(shop->FindLocator(name), nullptr) << name;
    EXPECT_EQ(shop->worlds.size(), 1u);

    // The list was read (the device takes DXT), styled by the guide's section.
    ASSERT_EQ(shop->textureSets.size(), 1u);
    RwTex* floor = RwTexSet_FindTex(shop->textureSets[0], "tx1_shop_floor");
    RwTex* glass = RwTexSet_FindTex(shop->textureSets[0], "tx8_shop_glass");
    ASSERT_TRUE(floor && glass);
    EXPECT_TRUE(RwSurface_IsCompressed(floor->surface));
    EXPECT_GT(RwSurface_GetLevelCount(floor->surface), 1);
    // The setting of 8 is on a scale of 16 and is fitted to the device's maximum: 8 on a device
    // that allows 16, 4 on one that allows 8.
    EXPECT_EQ(RpTexAnisotropy_Get(floor), 8 * RpTexAnisotropy_GetDeviceMax() / 16);
    EXPECT_EQ(RwSurface_GetLevelCount(glass->surface), 1);
    shop->Release();
}

// The props the generated material guide styles, read as the game reads them.
TEST_F(GeneratedScenesTest, TheShopsPropsAndWorldTakeTheGuidesStyles) {
    RWSfile* shop = RWSfile::Load(kMkdataShopScene, 0);
    ASSERT_NE(shop, nullptr);
    RpClump* props = shop->FindClump("props");
    ASSERT_NE(props, nullptr);
    const auto atomics = AtomicsByMaterial(props);
    ASSERT_EQ(atomics.count("glass"), 1u);
    ASSERT_EQ(atomics.count("chrome"), 1u);
    ASSERT_EQ(atomics.count("water"), 1u);

    // Glass: blends, alpha test, no depth write, sorted layer.
    RpDrawable* glass = atomics.find("glass")->second;
    // The fields are cleared before the new values go in, because a plain OR would mix them with
    // the default's bits. The new values add up to 0x42B28 (0x28 + 0x300 + 0x2800 + 0x40000). Bit
    // 24 stays clear and all other bits keep their defaults.
    const uint32_t glassWord = (FW_DEFAULT_MATERIAL_STYLE &
                                ~(0xFu << 3 | 0xFu << 7 | 0xFu << 11 | 0xFFu << 15 | 1u << 24)) |
                               5u << 3 | 6u << 7 | 5u << 11 | 8u << 15;
    EXPECT_EQ(Word(glass), glassWord);
    EXPECT_EQ(FwAtomicData_Of(glass)->layerIndex, LAYER_X0);

    // The billboard's two quads apart became two turning atomics.
    const auto boards = atomics.equal_range("board");
    ASSERT_EQ(std::distance(boards.first, boards.second), 2);
    for (auto b = boards.first; b != boards.second; ++b) {
        // Compared with both flags together, as a test for nonzero would pass with just one of
        // them set.
        EXPECT_EQ(
            FwAtomicData_Of(b->second)->flags & (FW_ATOMIC_BILLBOARD | FW_ATOMIC_BILLBOARD_LOCK_Y),
            FW_ATOMIC_BILLBOARD | FW_ATOMIC_BILLBOARD_LOCK_Y);
        // Two triangles make one quad, so neither atomic kept the other's half.
        EXPECT_EQ(b->second->geometry->numTriangles, 2);
    }
    EXPECT_EQ(FindClumpXformByName(props, "board"), nullptr);  // its old frame went with it

    // Chrome: the environment map draws through the framework pipeline.
    RpDrawable* chrome = atomics.find("chrome")->second;
    // Checked first, because two null pipelines would compare equal on the next line.
    ASSERT_NE(GetFrameworkPipeline(), nullptr);
    EXPECT_EQ(chrome->pipeline, GetFrameworkPipeline());
    EXPECT_EQ(GetMaterialPipe(chrome->geometry->matList.materials[0]), FW_PIPE_ENV_MAP_ALPHA);
    // Looks at bits 1 to 3 alone, which must hold 1; the rest of the word is not tested here.
    EXPECT_EQ(FwAtomicData_Of(chrome)->secondWord & 0xE, 0x2);
    EXPECT_NE(RpMatEffect_GetEnvTexture(chrome->geometry->matList.materials[0]), nullptr);

    // Water: its dictionary's animation steps through the framework scheme.
    RpSurfaceMat* water = atomics.find("water")->second->geometry->matList.materials[0];
    // The shift binds tighter than the mask, so this reads the two-bit field at bits 25 and 26.
    EXPECT_EQ(FwMaterialStyle_Of(water)->word >> 25 & 0x3, 2u);
    RtKeyPlayer* player = RpMatUVAnim_GetSlotPlayer(water, 0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->anim->scheme->id, FW_ID_UV_STEP_SCHEME);
    EXPECT_STREQ(RtUVAnim_Data(player->anim)->name, "water_scroll");

    // The scene's glow element reached the world.
    ASSERT_EQ(shop->worlds.size(), 1u);
    // The glow settings are stored on the world, not on the file, so the count is asserted before
    // worlds[0] is read.
    const FwWorldData* glow = FwWorldData_Of(shop->worlds[0]);
    EXPECT_EQ(glow->enable, 1);
    EXPECT_EQ(glow->glow, 64);
    EXPECT_EQ(glow->burnin, 32);
    EXPECT_EQ(glow->alpha, 128);
    EXPECT_EQ(glow->hotspots, 1);
    shop->Release();
}

TEST_F(GeneratedScenesTest, TheCityHasItsSiteLocatorsAndItsTextures) {
    RWSfile* city = RWSfile::Load("Cities/Models/wld_city_seattle.rws", 0);
    ASSERT_NE(city, nullptr);
    // Site locators are found by their full names, hyphens included.
    for (const char* site : {"locator-goodstore-citycentre", "locator-badstore-industrial2"})
        EXPECT_NE(city->FindLocator(site), nullptr);
    ASSERT_EQ(city->textureSets.size(), 1u);
    EXPECT_NE(RwTexSet_FindTex(city->textureSets[0], "tx8_city_shade"), nullptr);
    city->Release();
}

}  // namespace
}  // namespace scene_test
