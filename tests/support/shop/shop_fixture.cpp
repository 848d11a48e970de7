/*
 * Builds the world around a shop test, takes it down again, and hands out shops and scenes in it.
 * SetUp stops at its first failed ASSERT, yet TearDown still runs, so it has to cope with a
 * half-built world. LoadedScene chains the helpers: ShopAt sets the level of the site's shop,
 * MakeScene initialises a scene for it, and the scene then loads that same level.
 */
#include "tests/support/shop/shop_fixture.h"

#include "framework/app/texture_hooks.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_context.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/ui/ui_context.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_process.h"

namespace shop_test {

void ShopTest::SetUp() {
    VideoShellTest::SetUp();
    ASSERT_TRUE(video->CreateRasters());
    ASSERT_TRUE(video->Resize(1024, 768));
    // As the boot does: textures read by name follow the style guide.
    InstallTextureHooks();
    ASSERT_TRUE(TextureStyleGuide::Load());
    ASSERT_NE(MaterialStyleGuide::Load("Misc/materialstyleguide.xml"), nullptr);
    ASSERT_TRUE(CreateCompanyAndTables());
    // Before the application exists, so the city shows no loading screen.
    ASSERT_TRUE(GetGame().company->LoadCity(0));
    app = CreateMainFramework("");
    app->video = video.get();
    ShopProcess_Reset();
}

void ShopTest::TearDown() {
    ShopProcess_Reset();
    DestroyCompany();
    SceneContext_Reset();
    // Null when SetUp stopped early. The fixture keeps the video, so the application lets go of it
    // before shutting down.
    if (app) {
        app->video = nullptr;
        app->Shutdown();
        delete app;
    }
    // The fake hooks' shutdown keeps the UI context: its fonts (the tip's
    // too) go while their textures' engine still runs.
    UiContext_Reset();
    video->DestroyRasters();
    VideoShellTest::TearDown();
}

Shop& ShopTest::ShopAt(int level, int site) {
    ShopSite& shopSite = *GetGame().company->GetCity()->GetSites().at(site);
    // A shop already there is kept, so a second call for the site only changes its level.
    if (!shopSite.GetShop())
        shopSite.PlaceShop(std::make_unique<Shop>(shopSite.GetIndex(), u"Test Shop", 250));
    shopSite.GetShop()->SetLevel(level);
    return *shopSite.GetShop();
}

std::unique_ptr<TestShopScene> ShopTest::MakeScene(Shop& shop) {
    auto scene = std::make_unique<TestShopScene>();
    // EXPECT, since ASSERT cannot leave a function that returns a value; a scene whose Init failed
    // is still handed back.
    EXPECT_TRUE(scene->Init(&shop));
    return scene;
}

std::unique_ptr<TestShopScene> ShopTest::LoadedScene(int level, int site) {
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(level, site));
    if (scene->Load(level, false)) return scene;
    // Fails the test without ending it, so callers check for null.
    ADD_FAILURE() << "level " << level << " does not load";
    return nullptr;
}

std::string ShopTest::OnDisk(const std::string& sceneFile) {
    return RWSfile::MakeSceneFileName(sceneFile);
}

void ShopTest::WriteShop(const mkdata::ShopDescription& shop) {
    ASSERT_TRUE(mkdata::WriteShopScene(DataPath(""), shop));
}

void ShopTest::HideData(const std::string& relative) { RemoveData(relative); }

}  // namespace shop_test
