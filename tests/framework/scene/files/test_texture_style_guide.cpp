/*
 * Checks how an XML guide decides the filter, anisotropy and mip levels of a scene's textures.
 * Load looks for the guide in several folders, SelectScene makes the scene named after a file
 * current, and Apply gives a texture the settings of the matching element. The calls depend on
 * each other in that order, since Styled reads the current scene without checking for null. The
 * results are read back from the texture and its surface, with and without DXT support, and the
 * anisotropy arithmetic has its own table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/image/surface.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/xml_node.h"
#include "framework/services/data_file_system.h"
#include "platform/win32/module.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

// The level is anisot * max / 16, kept between 1 and the device maximum. With anisot 8 and max 8
// that is 4; 4 * 2 / 16 is below one and becomes 1; 64 * 4 / 16 = 16 is held to 4. An anisot of 0
// takes the maximum, and filter 1 yields 1 although 16 is asked for.
TEST(TextureAnisotropyTest, FollowsTheFilterAndTheDeviceMaximum) {
    struct Case {
        int32_t filter, anisot, max, level;
    };
    const Case cases[] = {{1, 16, 16, 1}, {2, 8, 16, 8}, {2, 1, 16, 1}, {4, 0, 16, 16},
                          {2, 0, 4, 4},   {2, 0, 2, 2},  {2, 4, 2, 1},  {2, 64, 4, 4},
                          {2, 8, 8, 4},   {2, 16, 8, 8}, {3, 4, 16, 4}, {2, 1, 8, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TextureAnisotropyLevel(c.filter, c.anisot, c.max), c.level)
            << c.filter << " " << c.anisot << " " << c.max;
}

class StyleGuideTest : public SceneTest {
protected:
    // Leaves the engine stopped, so that a test can choose the device's capabilities before
    // calling StartEngine.
    void SetUp() override { SceneTest::SetUp(); }
    // Puts another scene ahead of "shop", so a lookup that simply took the first scene would be
    // noticed.
    void WriteGuide(const std::string& where, const std::string& textures) {
        tree.write(where,
                   "<?xml version=\"1.0\"?>\r\n<texturestyleguide>\r\n"
                   "<scene name=\"other\"><texture name=\"a\" filter=\"1\"/></scene>\r\n"
                   "<scene name=\"shop\">" +
                       textures + "</scene>\r\n</texturestyleguide>\r\n");
    }
    // A scene must have been selected before this is called. The texture goes into the release
    // list before the guide is applied.
    RwTex* Styled(const char* name, bool mips) {
        RwTex* t = mkdata::BuildTexture(name, 16, 16, 0xFF, mips);
        made.push_back(t);
        TextureStyleGuide::Apply(t, TextureStyleGuide::GetCurrentScene()->GetFirstChildRaw());
        return t;
    }
    void TearDown() override {
        // Textures go first, while the base fixture still has the engine up; then the module name
        // set by a test is withdrawn so that it does not reach the next one.
        for (RwTex* t : made) RwTex_Release(t);
        win32::SetModuleFileNameForTest(nullptr);
        SceneTest::TearDown();
    }
    std::vector<RwTex*> made;
};

TEST_F(StyleGuideTest, LoadsFromTheCurrentFolderAndSelectsScenesByExactBaseName) {
    StartEngine();
    // With no guide written yet, Load reports failure.
    EXPECT_FALSE(TextureStyleGuide::Load());
    WriteGuide(TextureStyleGuide::kFileName, "");
    ASSERT_TRUE(TextureStyleGuide::Load());
    EXPECT_NE(TextureStyleGuide::SelectScene("Shops/Models/shop.rws"), nullptr);
    // Folder and extension are ignored but case is not. The failed selection also clears the
    // current scene instead of leaving "shop" in place.
    EXPECT_EQ(TextureStyleGuide::SelectScene("Shops/Models/SHOP.rws"), nullptr);
    EXPECT_EQ(TextureStyleGuide::GetCurrentScene(), nullptr);
}

// A program run from its own folder: that folder is the data directory, and
// its "GameData" folder the last place the guide is looked for. Each guide
// written names only its own scene, so the one read shows which path won.
TEST_F(StyleGuideTest, FallsBackToTheDataDirectoryThenItsGameDataFolder) {
    StartEngine();
    // The data directory is derived from the program's path, so this makes it the tree's "bin/"
    // folder.
    win32::SetModuleFileNameForTest((tree.root() + "/bin/velloran").c_str());
    std::unique_ptr<DataFileSystem> data(CreateDataFileSystem());
    ASSERT_TRUE(data && data->Open(false));
    ASSERT_EQ(GetDataDirectory(), tree.root() + "/bin/");
    // Listed from the last place searched to the first. The guides are not removed between rounds,
    // so each new one has to win over those already written.
    const struct {
        const char* folder;
        const char* scene;
    } places[] = {{"bin/GameData/", "third"}, {"bin/", "second"}, {"", "first"}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.scene);
        tree.write(place.folder + std::string(TextureStyleGuide::kFileName),
                   std::string("<?xml version=\"1.0\"?>\r\n<guide><scene name=\"") + place.scene +
                       "\"/></guide>");
        ASSERT_TRUE(TextureStyleGuide::Load());
        for (const auto& other : places)
            EXPECT_EQ(TextureStyleGuide::SelectScene(other.scene) != nullptr, &other == &place)
                << other.scene;
    }
}

TEST_F(StyleGuideTest, TheFirstMatchSetsFilterAndAnisotropyAndFitsTheLevels) {
    // Without DXT the surface is not compressed, which leaves the change of mip levels to be
    // checked alone.
    Script(d3d9::CapsProfileId::no_dxt);
    StartEngine();
    WriteGuide(TextureStyleGuide::kFileName,
               "<texture name=\"sharp\" filter=\"1\" anisot=\"16\"/>"
               "<texture name=\"mipped\" filter=\"4\" anisot=\"8\"/>"
               "<texture name=\"mipped\" filter=\"2\" anisot=\"1\"/>"
               "<texture name=\"flat\" filter=\"2\"/>");
    ASSERT_TRUE(TextureStyleGuide::Load());
    ASSERT_NE(TextureStyleGuide::SelectScene("shop.rws"), nullptr);
    const int32_t max = RpTexAnisotropy_GetDeviceMax();

    RwTex* sharp = Styled("sharp", false);
    EXPECT_EQ(RpTexAnisotropy_Get(sharp), 1);
    RwTex* mipped = Styled("mipped", false);
    EXPECT_EQ(mipped->filterAddressing & 0xFF, 4u);
    // The first "mipped" element wins, with filter 4 and anisot 8, which is half the device
    // maximum: 8 when that is 16. The texture was built without levels and gains them.
    EXPECT_EQ(RpTexAnisotropy_Get(mipped), 8 * max / 16);
    EXPECT_GT(RwSurface_GetLevelCount(mipped->surface), 1);
    // The opposite change: built with levels, it is cut to one by filter 2. No anisot is given, so
    // the device maximum applies.
    RwTex* flat = Styled("flat", true);
    EXPECT_EQ(RwSurface_GetLevelCount(flat->surface), 1);
    EXPECT_EQ(RpTexAnisotropy_Get(flat), max);
    // Dictionary textures match their element's name exactly.
    RwTex* other = Styled("SHARP", false);
    EXPECT_EQ(other->filterAddressing & 0xFF, 1u);
    EXPECT_EQ(RpTexAnisotropy_Get(other), 1);
    EXPECT_NE(TextureStyleGuide::FindTextureIgnoringCase("SHARP"), nullptr);
}

TEST_F(StyleGuideTest, OnADxtDeviceAMippedFilterCompressesWithLevels) {
    StartEngine();
    WriteGuide(TextureStyleGuide::kFileName, "<texture name=\"m\" filter=\"4\"/>");
    ASSERT_TRUE(TextureStyleGuide::Load());
    ASSERT_NE(TextureStyleGuide::SelectScene("shop"), nullptr);
    // The same filter as on the device without DXT, but here the raster is compressed as well as
    // given its levels.
    RwTex* m = Styled("m", false);
    EXPECT_TRUE(RwSurface_IsCompressed(m->surface));
    EXPECT_GT(RwSurface_GetLevelCount(m->surface), 1);
}

}  // namespace
}  // namespace scene_test
