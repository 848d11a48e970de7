// The program boots in-process on OpenGL at 800 x 600 over the generated
// data without the logo movie, its clock and local time pinned, and shows
// the title: after a few frames the main page's items in their colours over
// the beach's sky, the logo's bare half top right; the pointer on the first
// item lights its roll-over; a click opens the game-type page. Each frame
// read is kept as a PNG beside the test's output.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/widget.h"
#include "game/screens/title_screen.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/local_time.h"
#include "platform/win32/messages.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/shell_fixture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/title_scene_data.h"
#include "tools/mkdata/title_screen_data.h"

namespace {

// Frames the title stands before its picture is read; then the pointer's
// frames: a pointer event reaches the screens in the next frame, which
// draws what it changed, and the frame after reads that.
constexpr int kStandFrames = 4;
constexpr int kFramesToShow = 2;
constexpr int kMostFrames = 40;

enum class Step { Stand, Point, Press, Release, Done };

struct Shots {
    void (*update)(float dt) = nullptr;
    std::vector<uint32_t> (*read)(int32_t* width) = nullptr;
    Step step = Step::Stand;
    int frames = 0;
    int waited = 0;
    int32_t width = 0;
    bool titleShown = false;
    TitleScreen::Page pageAfterClick = TitleScreen::Page::None;
    std::vector<uint32_t> standing, pointed, clicked;
};
Shots gShots;

TitleScreen* Title() { return dynamic_cast<TitleScreen*>(GetScreenById(ScreenId::Title)); }

MouseDevice* Mouse() {
    MainFramework* app = GetApplication();
    return app && app->input ? app->input->GetMouse() : nullptr;
}

bool Waited() {
    if (++gShots.waited < kFramesToShow) return false;
    gShots.waited = 0;
    return true;
}

void ShotsUpdate(float dt) {
    gShots.update(dt);
    TitleScreen* title = Title();
    if (++gShots.frames >= kMostFrames) gShots.step = Step::Done;
    switch (gShots.step) {
        case Step::Stand:
            if (gShots.frames < kStandFrames || !title || !title->active) break;
            gShots.titleShown =
                title->Scene().IsSetUp() && title->CurrentPageId() == TitleScreen::Page::Main;
            gShots.standing = gShots.read(&gShots.width);
            Mouse()->SetX(197);
            Mouse()->SetY(157);
            dinput::DirectInput_Deliver(dinput_test::MotionEvent(1, 0));
            gShots.step = Step::Point;
            break;
        case Step::Point:
            if (!Waited()) break;
            gShots.pointed = gShots.read(&gShots.width);
            dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_LEFT, true));
            gShots.step = Step::Press;
            break;
        case Step::Press:
            dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_LEFT, false));
            gShots.step = Step::Release;
            break;
        case Step::Release:
            if (!Waited()) break;
            gShots.pageAfterClick = title ? title->CurrentPageId() : TitleScreen::Page::None;
            gShots.clicked = gShots.read(&gShots.width);
            gShots.step = Step::Done;
            break;
        case Step::Done:
            break;
    }
    if (gShots.step == Step::Done) win32::PostQuitMessage(0);
}

class TitlePictureTest : public test::ShellFixture {
protected:
    TitlePictureTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        ShellFixture::SetUp();
        // A day without the banner.
        const win32::SYSTEMTIME day{2026, 3, 6, 14, 10, 30, 0, 0};
        win32::SetLocalTimeForTest(&day);
    }
    void TearDown() override {
        win32::SetLocalTimeForTest(nullptr);
        ShellFixture::TearDown();
    }

    void Run() {
        RemoveData("CutScenes/Movies/titlecut_logo.bik");
        std::ofstream(root + "/bin/skorrel.ini", std::ios::binary)
            << "[Video]\r\nFullScreen=0\r\nWinW=800\r\nWinH=600\r\n";
        Program_Install(DeviceFactory());
        gShots = {};
        reading = this;
        gShots.read = &TitlePictureTest::Read;
        EXPECT_EQ(RunProgramUpdatingThrough(ShotsUpdate, &gShots.update), 0);
    }

    static std::vector<uint32_t> Read(int32_t* width) { return reading->ReadMainFrame(width); }

    static inline const TitlePictureTest* reading = nullptr;
    const std::filesystem::path output = std::filesystem::current_path();
};

uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
    const size_t at = size_t(y) * size_t(gShots.width) + size_t(x);
    return x >= 0 && x < gShots.width && at < frame.size() ? frame[at] : 0xFFFFFFFFu;
}

void Save(const std::vector<uint32_t>& frame, const std::string& path) {
    if (gShots.width <= 0 || frame.empty()) return;
    test::WriteFramePng(path, frame, gShots.width, int32_t(frame.size()) / gShots.width);
}

// A point inside an item of the 800 x 600 page: left of its middle, clear
// of the cursor drawn at the pointer.
struct ItemPoint {
    int x, y;
};
const ItemPoint kMainItems[4] = {{110, 157}, {111, 212}, {111, 270}, {111, 330}};
const ItemPoint kGameTypeItems[3] = {{110, 156}, {110, 212}, {110, 270}};

TEST_F(TitlePictureTest, TheTitleShowsItsPageOverTheBeachAndTheFirstItemLeadsOn) {
    Run();
    ASSERT_TRUE(gShots.titleShown) << programStderr;
    ASSERT_EQ(gShots.width, 800);
    Save(gShots.standing, (output / "title_gl.png").string());
    Save(gShots.pointed, (output / "title_pointed_gl.png").string());
    Save(gShots.clicked, (output / "title_game_type_gl.png").string());

    for (int item = 0; item < 4; ++item)
        EXPECT_TRUE(test::RgbNear(At(gShots.standing, kMainItems[item].x, kMainItems[item].y),
                                  Mkdata_TitleItemColour(0, item), 2))
            << "item " << item;
    // The logo's right half, which the mask leaves bare.
    EXPECT_TRUE(test::RgbNear(At(gShots.standing, 780, 50), kMkdataTitleLogoRgb, 2));
    // The page is transparent above its items: the beach's sky.
    EXPECT_TRUE(test::RgbNear(At(gShots.standing, 400, 60), kMkdataTitleSkyRgba >> 8, 2));

    EXPECT_TRUE(test::RgbNear(At(gShots.pointed, kMainItems[0].x, kMainItems[0].y),
                              Mkdata_TitleRollOverColour("titlemenu_003"), 2));
    EXPECT_TRUE(test::RgbNear(At(gShots.pointed, kMainItems[1].x, kMainItems[1].y),
                              Mkdata_TitleItemColour(0, 1), 2));

    EXPECT_EQ(gShots.pageAfterClick, TitleScreen::Page::GameType);
    for (int item = 1; item < 3; ++item)
        EXPECT_TRUE(
            test::RgbNear(At(gShots.clicked, kGameTypeItems[item].x, kGameTypeItems[item].y),
                          Mkdata_TitleItemColour(1, item), 2))
            << "item " << item;
}

}  // namespace
