/*
 * Boots the shell with the real company's hooks and checks what passes between the two: tables
 * read at boot, shops reached by view id, a loading picture for each city, and a boot ended by a
 * missing table. The fixture installs the hooks before any boot. Boot and ShutDown work on the
 * same app and window fields, so a case that calls the first ends with the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/image/texture.h"
#include "framework/app/main_framework.h"
#include "framework/app/main_window.h"
#include "framework/app/win_main.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/company_hooks.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

// The shell over the real company: step 21 reads the generated tables.
class CompanyBootTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Company_FillGameHooks(hooks);
        SetGameHooks(&hooks);
    }

    // The application booted in its main window.
    void Boot() {
        // A failed ASSERT leaves only this helper and not the case that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        MyRegisterClass(nullptr);
        app = CreateMainFramework("");
        ASSERT_TRUE(CreateMainWindow(nullptr, win32::SW_SHOWNORMAL));
        window = GetMainWindow();
        ASSERT_EQ(app->Main_Entry(window), 1);
    }
    // The window goes first, then the application is shut down and deleted. The app field is not
    // reset, so a case must not use it afterwards.
    void ShutDown() {
        win32::DestroyWindow(window);
        EXPECT_EQ(app->Shutdown(), 0);
        delete app;
    }

    MainFramework* app = nullptr;
    win32::HWND window{};
};

TEST_F(CompanyBootTest, TheBootReadsTheTablesAndShutdownDeletesTheCompany) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NE(GetGame().company, nullptr);
    EXPECT_NE(GetProductDef(43), nullptr);
    EXPECT_FALSE(GetGame().company->GetAvailableGirlIds().empty());

    // The generated city, a shop with its view on the second site, made current.
    ASSERT_TRUE(GetGame().company->LoadCity(0));
    ASSERT_GE(GetGame().company->GetCity()->GetSites().size(), 6u);
    // The view lives on the stack and is only lent to the shop. It outlasts the company, which is
    // gone once ShutDown returns.
    FakeShopScreen view(1);
    ShopSite& site = *GetGame().company->GetCity()->GetSites()[1];
    site.PlaceShop(std::make_unique<Shop>(site.GetIndex(), u"Shop Name", 250));
    site.GetShop()->SetView(&view);
    const GameHooks& shell = GetGameHooks();
    int ids[4] = {};
    // The hook fills at most the four places given and returns how many it used. The shell knows
    // shops by view id alone, and 0 means that no shop is current yet.
    EXPECT_EQ(shell.cityShopViewIds(ids, 4), 1);
    EXPECT_EQ(ids[0], 0x2001);
    EXPECT_EQ(shell.currentShopViewId(), 0);
    shell.setCurrentShopByView(0x2001);
    EXPECT_EQ(GetGame().company->GetCurrentShop(), site.GetShop());
    EXPECT_EQ(shell.currentShopViewId(), 0x2001);

    ShutDown();
    EXPECT_EQ(GetGame().company, nullptr);
}

// Each city opens the loading screen on its own picture (3, 4, 5).
TEST_F(CompanyBootTest, LoadingACityShowsItsPicture) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Without video the screen reads its picture but draws none of its frames.
    VideoSubsystem* video = app->video;
    app->video = nullptr;
    const char* const pictures[] = {"tex_load_seattlescreen", "tex_load_lascreen",
                                    "tex_load_nyscreen"};
    // LoadCity leaves the picture in place and the report of 1.0 ends the screen and drops it, so
    // each round proves its own city's picture and not one left from the round before.
    for (int32_t cityId = 0; cityId < 3; ++cityId) {
        SCOPED_TRACE(cityId);
        ASSERT_TRUE(GetGame().company->LoadCity(cityId));
        ASSERT_NE(app->LoadingPicture(), nullptr);
        EXPECT_NE(std::string(app->LoadingPicture()->name).find(pictures[cityId]),
                  std::string::npos)
            << app->LoadingPicture()->name;
        app->ShowLoadingScreen(1.0f, 0);
        EXPECT_EQ(app->LoadingPicture(), nullptr);
    }
    // Put back before ShutDown, so that the application is taken down with the video it booted
    // with.
    app->video = video;
    ShutDown();
}

TEST_F(CompanyBootTest, AMissingTableFileEndsTheBootWithItsName) {
    for (const char* file : {"Food/productlist.xml", "Girls/accessories.xml"}) {
        SCOPED_TRACE(file);
        // Brings back the file removed in the round before, so that the name in the error can only
        // be this round's.
        ASSERT_TRUE(RestoreData());
        RemoveData(file);
        Shell().boxes.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 2);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(file), std::string::npos) << errors;
        ASSERT_EQ(Shell().boxes.size(), 1u);
        EXPECT_NE(Shell().boxes[0].find(file), std::string::npos) << Shell().boxes[0];
        EXPECT_EQ(GetGame().company, nullptr);
    }
}

}  // namespace
}  // namespace app_test
