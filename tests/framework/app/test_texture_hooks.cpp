/*
 * Tests the hooks that stand between the engine's texture lookup and the functions registered
 * before them. Recording callbacks are put underneath, and the tests read from the shared list
 * which names, texture sets and search paths reached them. Finding falls back from the full name
 * to the bare one, and reading moves the name's folder into the search path for the length of the
 * call. Further tests cover the message for a missing picture, the style guide's settings and the
 * ownership of the cursor texture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/app/main_framework.h"
#include "framework/app/texture_hooks.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/services/load_failures.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

// What the hooks underneath were asked, with the set current at the time
// and the search path.
struct Asked {
    // A find leaves the search path empty and a read leaves the set null, as each records only
    // what matters to it.
    std::string name;
    RwTexSet* set;
    std::string searchPath;
};
std::vector<Asked> gAsked;
RwTex gFound{};
std::string gFindable;

RwTex* RecordFind(const char* name) {
    gAsked.push_back({name, RwTexSet_GetCurrent(), ""});
    // Succeeds only while no set is current, so a lookup has to go through all its fallbacks
    // before it gets the texture.
    return gFindable == name && !RwTexSet_GetCurrent() ? &gFound : nullptr;
}

RwTex* RecordRead(const char* name, const char*) {
    gAsked.push_back({name, nullptr, RwBitmap_GetSearchPath()});
    return nullptr;
}

class TextureHooksTest : public VideoShellTest {
protected:
    void SetUp() override {
        VideoShellTest::SetUp();
        gAsked.clear();
        // The recorders must be in place before the hooks are installed, because installing takes
        // the callbacks it finds as those underneath.
        RwTex_SetFindCallback(RecordFind);
        RwTex_SetReadCallback(RecordRead);
        InstallTextureHooks();
        InstallTextureHooks();  // a second boot keeps the hooks underneath
    }
};

TEST_F(TextureHooksTest, FindRetriesWithoutFolderAndExtensionThenInEverySet) {
    RwTexSet* set = RwTexSet_Create();
    RwTexSet_MakeCurrent(set);
    gFindable = "competitor1";
    EXPECT_EQ(FindTextureFallback("Menus/City/competitor1.png"), &gFound);
    // The order is the full name, the bare name in the current set, and the bare name with no set
    // current.
    ASSERT_EQ(gAsked.size(), 3u);
    EXPECT_EQ(gAsked[0].name, "Menus/City/competitor1.png");
    EXPECT_EQ(gAsked[1].name, "competitor1");
    EXPECT_EQ(gAsked[1].set, set);
    EXPECT_EQ(gAsked[2].name, "competitor1");
    EXPECT_EQ(gAsked[2].set, nullptr);
    EXPECT_EQ(RwTexSet_GetCurrent(), set);  // restored
    // The set is taken out of use before it is destroyed, so that no later lookup goes to a freed
    // one.
    RwTexSet_MakeCurrent(nullptr);
    RwTexSet_Destroy(set);

    // Both kinds of slash end a folder, but while .png is cut off, .tiff stays part of the name.
    EXPECT_EQ(TextureBaseName("Menus\\x.tiff"), "x.tiff");
    EXPECT_EQ(TextureBaseName("a/b/x.png"), "x");
    EXPECT_EQ(TextureBaseName("plain"), "plain");
}

TEST_F(TextureHooksTest, ReadUsesTheNamesFolderAndPutsThePathBack) {
    RwBitmap_SetSearchPath("kept/");
    EXPECT_EQ(ReadTextureWithStyle("Menus/LoadBar/LoadBar.png", nullptr), nullptr);
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_EQ(gAsked[0].name, "LoadBar");
    EXPECT_EQ(gAsked[0].searchPath, "Menus/LoadBar/");
    EXPECT_STREQ(RwBitmap_GetSearchPath(), "kept/");
    EXPECT_EQ(RwTex_GetAutoMipEnabled(), 1);
    EXPECT_EQ(RwTex_GetMipLevelsEnabled(), 0);

    ReadTextureWithStyle("noFolder", nullptr);
    // A name without a folder leaves the search path as the caller set it.
    EXPECT_EQ(gAsked[1].searchPath, "kept/");
    RwBitmap_SetSearchPath("");
}

// A missing picture is named where it was looked for: a bare name (a menu
// page's caption) in the search path's folders, the first in the name.
TEST_F(TextureHooksTest, AMissingPictureIsNamedInTheFoldersItWasLookedFor) {
    // The search path is a list separated by semicolons. Its first folder is put before the name
    // and the others follow after "nor in", but a folder in the name itself replaces the list, so
    // kept/ is not mentioned.
    const struct {
        const char* searchPath;
        const char* name;
        const char* said;
    } cases[] = {
        {"Menus/PDA/Main/", "tx8_caption_0badf00d",
         "\"Menus/PDA/Main/tx8_caption_0badf00d\": there is no picture file of that name"},
        {"Shops/Textures/;Menus/x/;", "tex_gone",
         "\"Shops/Textures/tex_gone\": there is no picture file of that name, nor in Menus/x/"},
        {"kept/", "Menus/Gone/gone.png",
         "\"Menus/Gone/gone\": there is no picture file of that name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLoadFailures();
        RwBitmap_SetSearchPath(c.searchPath);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadTextureWithStyle(c.name, nullptr), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot load the picture " + std::string(c.said) + ".\n");
    }
    RwBitmap_SetSearchPath("");
    ForgetLoadFailures();
}

// The texture style guide's current scene decides levels, filter and
// anisotropy of a texture read by name, its name compared ignoring case.
TEST_F(TextureHooksTest, ReadAppliesTheCurrentStyleScenesElementOfTheName) {
    std::ofstream(DataPath("Misc/texturestyleguide.xml"))
        << "<?xml version=\"1.0\"?>\r\n<texturestyleguide><scene name=\"shop\">"
           "<texture name=\"WALL\" filter=\"4\" anisot=\"4\"/></scene></texturestyleguide>\r\n";
    ASSERT_TRUE(TextureStyleGuide::Load());
    ASSERT_NE(TextureStyleGuide::SelectScene("Shops/Models/shop.rws"), nullptr);
    // Static, because a lambda used as a plain function pointer cannot capture a local variable.
    static int32_t mipsEnabled;
    RwTex_SetReadCallback([](const char*, const char*) -> RwTex* {
        mipsEnabled = RwTex_GetMipLevelsEnabled();
        return RwTex_Create(RwSurface_Create(4, 4, 32, RW_SURFACE_TEXTURE));
    });
    // Installed again so that the callback just set becomes the one underneath.
    InstallTextureHooks();
    RwTex* styled = ReadTextureWithStyle("Shops/Textures/wall.png", nullptr);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(mipsEnabled, 1);
    // The low byte holds the filter, here the 4 from the guide.
    EXPECT_EQ(styled->filterAddressing & 0xFF, 4u);
    // The guide counts in sixteenths of the device's maximum: a 4 gives 4 where the maximum is 16,
    // and 2 where it is 8.
    EXPECT_EQ(RpTexAnisotropy_Get(styled), 4 * RpTexAnisotropy_GetDeviceMax() / 16);
    RwTex* plain = ReadTextureWithStyle("floor", nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(mipsEnabled, 0);
    EXPECT_EQ(RpTexAnisotropy_Get(plain), 1);  // filter 1 without an element
    RwTex_Release(styled);
    RwTex_Release(plain);
    RWSfile::ShutdownCache();
}

TEST_F(TextureHooksTest, TheCursorOverrideTakesOverTheCallersReference) {
    MainFramework* app = CreateMainFramework("");
    RwTex* first = RwTex_Create(RwSurface_Create(4, 4, 32, RW_SURFACE_TEXTURE));
    RwTex* second = RwTex_Create(RwSurface_Create(4, 4, 32, RW_SURFACE_TEXTURE));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The count is now 2. SetCursorTexture adds none of its own, so replacing the override
    // releases one and leaves the test's hold of 1.
    ++first->refCount;  // the test's own hold on it
    app->SetCursorTexture(first);
    app->SetCursorTexture(second);
    EXPECT_EQ(first->refCount, 1);  // the previous override was released
    EXPECT_EQ(app->overrideCursor, second);
    RwTex_Release(first);
    // The second texture was handed over as well, so the test must not release it itself.
    app->Shutdown();  // releases the override
    delete app;
}

}  // namespace
}  // namespace app_test
