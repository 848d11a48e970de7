// The program booted in-process by its own boot function, the game's real
// fillings and no fakes, over the data directory mkdata writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/win_main.h"
#include "framework/scene/rws_file.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/radial_menu.h"
#include "game/screens/title_screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/shell_fixture.h"
#include "tools/mkdata/title_screen_data.h"

namespace {

constexpr int kFrames = 60;

int Entry() { return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL); }

// The session's update runs once a frame before the screens: counted, and
// at the last frame the picture the frame before left is kept, then a quit.
struct FrameProbe {
    void (*update)(float dt) = nullptr;
    int frames = 0;
    std::vector<uint32_t> picture;
    int32_t width = 0;
    std::vector<uint32_t> (*read)(int32_t* width) = nullptr;
    // At the last frame: the game mode, whether the title shows its main
    // page over its scene, and the game's settings.
    int mode = 0;
    bool titleShown = false;
    GameSettings settings;
};
FrameProbe gProbe;

void CountedUpdate(float dt) {
    gProbe.update(dt);
    if (++gProbe.frames != kFrames) return;
    gProbe.picture = gProbe.read(&gProbe.width);
    const MainFramework* app = GetApplication();
    gProbe.mode = app && app->screens ? app->screens->GetMode() : 0;
    const auto* title = dynamic_cast<TitleScreen*>(GetScreenById(ScreenId::Title));
    gProbe.titleShown = title && title->active && title->visible && title->Scene().IsSetUp() &&
                        title->CurrentPageId() == TitleScreen::Page::Main;
    if (const Company* company = GetGame().company.get()) gProbe.settings = company->GetSettings();
    win32::PostQuitMessage(0);
}

class ProgramBootTest : public test::ShellFixture,
                        public ::testing::WithParamInterface<test::ShellBackend> {
protected:
    ProgramBootTest() : ShellFixture(GetParam()) {}

    // Program_Install's records, the session's update counted.
    void InstallProgram() {
        Program_Install(DeviceFactory());
        GameHooks hooks = GetGameHooks();
        gProbe = {};
        gProbe.update = hooks.updateGameSession;
        gProbe.read = &ReadFrame;
        hooks.updateGameSession = CountedUpdate;
        SetGameHooks(&hooks);
    }

    static std::vector<uint32_t> ReadFrame(int32_t* width) {
        return gReading ? gReading->ReadMainFrame(width) : std::vector<uint32_t>{};
    }
    static inline ProgramBootTest* gReading = nullptr;
};

TEST_P(ProgramBootTest, TheProgramBootsAndRunsSixtyFrames) {
    InstallProgram();
    gReading = this;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Entry(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    gReading = nullptr;
    EXPECT_TRUE(test::Shell().boxes.empty());
    EXPECT_EQ(gProbe.frames, kFrames);
    ASSERT_NE(MainWindowMade(), nullptr);
    EXPECT_TRUE(MainWindowMade()->everShown);
    // The popup queue, the title, the heads-up display, the radial menu, the
    // icon overlay, the country map, the city view, the tutorial, the story
    // and the newspaper are real: none is named as not built.
    for (const char* built : {"screen 1 ", "screen 2 ", "screen 3 ", "screen 5 ", "screen 6 ",
                              "screen 8 ", "screen 10 ", "screen 13 ", "screen 14 ", "screen 15 "})
        EXPECT_EQ(errors.find(built), std::string::npos) << built << errors;
    // The title waits on its main page, no game chosen yet.
    EXPECT_EQ(gProbe.mode, GameMode::Title);
    EXPECT_TRUE(gProbe.titleShown);
    EXPECT_EQ(gProbe.settings.gameType, -1);
    EXPECT_EQ(gProbe.settings.campaignLength, -1);
    EXPECT_EQ(GetApplication(), nullptr);
    if (GetParam() != test::ShellBackend::OpenGl) return;

    // The cursor's white arrow at the mouse, the middle of the window, and
    // not a quarter of the window away: over the beach's sky the box holds
    // the arrow's top rows and nothing else.
    ASSERT_EQ(gProbe.width, 1024);
    ASSERT_EQ(gProbe.picture.size(), size_t{1024 * 768});
    const auto whiteAround = [](int32_t cx, int32_t cy) {
        int white = 0;
        for (int32_t y = cy - 16; y < cy + 16; ++y)
            for (int32_t x = cx - 16; x < cx + 16; ++x)
                white += (gProbe.picture[size_t(y * 1024 + x)] & 0xF0F0F0) == 0xF0F0F0;
        return white;
    };
    EXPECT_GT(whiteAround(512, 384), 90);
    EXPECT_EQ(whiteAround(256, 192), 0);
    // The main page's first item in its colour, the page centred.
    EXPECT_TRUE(test::RgbNear(gProbe.picture[size_t((84 + 157) * 1024 + 112 + 197)],
                              Mkdata_TitleItemColour(0, 0), 3));
}

INSTANTIATE_TEST_SUITE_P(Backends, ProgramBootTest,
                         ::testing::Values(test::ShellBackend::Recording,
                                           test::ShellBackend::OpenGl),
                         [](const auto& param) {
                             return param.param == test::ShellBackend::Recording ? "Recording"
                                                                                 : "OpenGl";
                         });

class ProgramDataTest : public test::ShellFixture {
protected:
    // The boot over the data without that file: it stops with one box and
    // no application; the box's text, empty when there is not just one.
    std::string BootBoxWithout(const std::string& file) {
        EXPECT_TRUE(RestoreData());
        RemoveData(file);
        Program_Install(DeviceFactory());
        test::Shell().boxes.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Entry(), 2);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(GetApplication(), nullptr);
        EXPECT_EQ(test::Shell().boxes.size(), 1u);
        return test::Shell().boxes.size() == 1 ? test::Shell().boxes[0] : std::string();
    }
};

// A tutorial document that cannot be read stops the boot naming it.
TEST_F(ProgramDataTest, AnUnreadableTutorialDocumentStopsTheBootWithItsName) {
    for (const char* file : {"Zedizovo/tutorial.xml", "Zedizovo/events.xml"}) {
        SCOPED_TRACE(file);
        const std::string box = BootBoxWithout(file);
        EXPECT_NE(box.find(std::string("\"") + file + "\""), std::string::npos) << box;
    }
}

// The radial menu cannot start without its animation, nor the program.
TEST_F(ProgramDataTest, WithoutTheRadialMenuAnimationTheBootStops) {
    const std::string box = BootBoxWithout(RWSfile::MakeSceneFileName(RadialMenu::kAnimation));
    EXPECT_NE(box.find("screen 3."), std::string::npos) << box;
    ASSERT_TRUE(RestoreData());
}

class ProgramRecordsTest : public test::ShellFixture {
protected:
    void TearDown() override {
        SetGameServices(nullptr);
        ShellFixture::TearDown();
    }
};

// The program leaves no entry to the absent set: every game service is
// answered by a built class, and every hook, the optional ones too, is
// filled.
TEST_F(ProgramRecordsTest, TheProgramLeavesNoEntryAbsent) {
    Program_Install(DeviceFactory());
    EXPECT_EQ(GameServices_AbsentEntries(GetGameServices()), std::vector<std::string>{});
    EXPECT_STREQ(GameHooks_FirstEmpty(GetGameHooks()), nullptr);

    // An entry left absent is named, an optional hook too.
    GameServices services = GetGameServices();
    services.tutorialSetAdvertDialog = nullptr;
    SetGameServices(&services);
    EXPECT_EQ(GameServices_AbsentEntries(GetGameServices()),
              std::vector<std::string>{"tutorialSetAdvertDialog"});
    GameHooks hooks = GetGameHooks();
    hooks.closePageHelp = nullptr;
    EXPECT_STREQ(GameHooks_FirstEmpty(hooks), "closePageHelp");
}

class RequiredHookTest : public test::ShellFixture {};

// Every required entry, emptied in the program's records, stops the boot
// with its name (exit 2, as a screen that cannot start).
TEST_F(RequiredHookTest, AnEmptyRequiredHookStopsTheBootWithItsName) {
    using GameEntry = void (*)(GameHooks&);
    using UiEntry = void (*)(AppUiHooks&);
    const struct {
        const char* name;
        GameEntry game;
        UiEntry ui;
    } cases[] = {
        {"createScreen", [](GameHooks& h) { h.createScreen = nullptr; }, nullptr},
        {"createCompanyAndTables", [](GameHooks& h) { h.createCompanyAndTables = nullptr; },
         nullptr},
        {"companyFailure", [](GameHooks& h) { h.companyFailure = nullptr; }, nullptr},
        {"destroyCompany", [](GameHooks& h) { h.destroyCompany = nullptr; }, nullptr},
        {"cityShopViewIds", [](GameHooks& h) { h.cityShopViewIds = nullptr; }, nullptr},
        {"currentShopViewId", [](GameHooks& h) { h.currentShopViewId = nullptr; }, nullptr},
        {"setCurrentShopByView", [](GameHooks& h) { h.setCurrentShopByView = nullptr; }, nullptr},
        {"gameType", [](GameHooks& h) { h.gameType = nullptr; }, nullptr},
        {"createGameSession", [](GameHooks& h) { h.createGameSession = nullptr; }, nullptr},
        {"destroyGameSession", [](GameHooks& h) { h.destroyGameSession = nullptr; }, nullptr},
        {"updateGameSession", [](GameHooks& h) { h.updateGameSession = nullptr; }, nullptr},
        {"sessionHalted", [](GameHooks& h) { h.sessionHalted = nullptr; }, nullptr},
        {"sessionSpeed", [](GameHooks& h) { h.sessionSpeed = nullptr; }, nullptr},
        {"setSessionSpeed", [](GameHooks& h) { h.setSessionSpeed = nullptr; }, nullptr},
        {"shopMiniGameActive", [](GameHooks& h) { h.shopMiniGameActive = nullptr; }, nullptr},
        {"tipsOn", [](GameHooks& h) { h.tipsOn = nullptr; }, nullptr},
        {"setTextScale", nullptr, [](AppUiHooks& h) { h.setTextScale = nullptr; }},
        {"createUiContext", nullptr, [](AppUiHooks& h) { h.createUiContext = nullptr; }},
        {"destroyUiContext", nullptr, [](AppUiHooks& h) { h.destroyUiContext = nullptr; }},
        {"drawTexturedRect", nullptr, [](AppUiHooks& h) { h.drawTexturedRect = nullptr; }},
        {"clearPopupQueue", nullptr, [](AppUiHooks& h) { h.clearPopupQueue = nullptr; }},
        {"popupBoxOpen", nullptr, [](AppUiHooks& h) { h.popupBoxOpen = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program_Install(DeviceFactory());
        GameHooks game = GetGameHooks();
        AppUiHooks ui = GetAppUiHooks();
        if (c.game) c.game(game);
        if (c.ui) c.ui(ui);
        SetGameHooks(&game);
        SetAppUiHooks(&ui);
        test::Shell().boxes.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Entry(), 2);
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string named = std::string("\"") + c.name + "\"";
        EXPECT_NE(errors.find(named), std::string::npos) << errors;
        ASSERT_EQ(test::Shell().boxes.size(), 1u);
        EXPECT_NE(test::Shell().boxes[0].find(named), std::string::npos);
        ASSERT_NE(MainWindowMade(), nullptr);
        EXPECT_FALSE(MainWindowMade()->everShown);
        EXPECT_EQ(GetApplication(), nullptr);
    }
}

}  // namespace
