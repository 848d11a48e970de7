/*
 * Drives the application's input, hotkeys, cursor, frame clock and loading screen by hand, and
 * checks the arithmetic behind the pictures they draw. Tests on the application object feed it key
 * events or move the shell's tick counter, then read the result from the object itself or from the
 * fake game's setup record, which the hotkeys change. The pace test needs only the shell's
 * counter, and the last tests call plain functions that fill vertex arrays or return numbers, so
 * they use no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/image/texture.h"
#include "framework/app/cursor_quad.h"
#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/loading_pace.h"
#include "framework/app/loading_screen.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/frame_timer.h"
#include "game/fakes/shop_view.h"
#include "platform/dinput/dinput.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/platform/dinput/sdl_events.h"

namespace app_test {
namespace {

using namespace dinput_test;

// The application object without a boot: its screens, input and clock only.
class AppServicesTest : public ShellTest {
protected:
    // The application object comes first because the screen manager is given the address of one of
    // its fields, and the receiver is set once both managers exist.
    void SetUp() override {
        ShellTest::SetUp();
        app = CreateMainFramework("");
        app->input = new InputManager(&window);
        app->screens = new ScreenManager(&app->clearColourToo);
        app->input->SetReceiver(app->screens);
        app->input->SetEnabled(true);
        // Cleared last, so that a test finds only the lines its own actions logged.
        FakeLog_Clear();
    }
    // The application is shut down and deleted while the shell beneath it is still up.
    void TearDown() override {
        app->Shutdown();
        delete app;
        ShellTest::TearDown();
    }
    void AddScreen(Screen* screen) { app->screens->AddChild(screen); }
    // One frame in which these keys go down (and come up again after it).
    void Press(std::initializer_list<SDL_Scancode> keys) {
        // Every key goes down before the one update, so the hotkeys see them all as pressed in the
        // same frame.
        for (SDL_Scancode key : keys) dinput::DirectInput_Deliver(KeyEvent(key, true));
        app->input->Update(0.0f);
        app->HandleHotkeys();
        for (SDL_Scancode key : keys) dinput::DirectInput_Deliver(KeyEvent(key, false));
        // Takes in the releases, so that the next call with the same key counts as a new press.
        app->input->Update(0.0f);
    }

    win32::FakeWindow window{800, 600};
    MainFramework* app = nullptr;
};

TEST_F(AppServicesTest, SpaceCyclesTheSpeedUnlessSomethingHoldsTheGame) {
    FakeGameSetup& game = FakeGame_Setup();
    std::vector<int> speeds;
    for (int i = 0; i < 3; ++i) {
        Press({SDL_SCANCODE_SPACE});
        speeds.push_back(game.sessionSpeed);
    }
    // Three presses bring the speed round to 0 again. The checks below rely on that: a press that
    // got through would leave 1.
    EXPECT_EQ(speeds, (std::vector<int>{1, 2, 0}));

    const struct {
        bool FakeGameSetup::*flag;
        const char* what;
    } blockers[] = {{&FakeGameSetup::popupBoxOpen, "popup"},
                    {&FakeGameSetup::tutorialRunning, "tutorial"},
                    {&FakeGameSetup::shopMiniGameActive, "mini-game"},
                    {&FakeGameSetup::sessionHalted, "halted"}};
    for (const auto& blocker : blockers) {
        game.*blocker.flag = true;
        Press({SDL_SCANCODE_SPACE});
        EXPECT_EQ(game.sessionSpeed, 0) << blocker.what;
        // Cleared before the next round, so that each flag is shown to hold the game by itself.
        game.*blocker.flag = false;
    }
    // All flags are clear again here, so only the story mode can hold the speed.
    app->screens->SetMode(GameMode::Story);
    Press({SDL_SCANCODE_SPACE});
    EXPECT_EQ(game.sessionSpeed, 0) << "story";
}

TEST_F(AppServicesTest, ViewKeysEnterTheFirstPressedViewThatExists) {
    FakeGameSetup& game = FakeGame_Setup();
    // Keys count from 1 and views from 0: key 2 picks 0x2001, while key 3 has no view and changes
    // nothing.
    game.cityShopViews = {0x2000, 0x2001};
    AddScreen(new FakeShopScreen(0));
    AddScreen(new FakeShopScreen(1));
    Press({SDL_SCANCODE_3});
    EXPECT_EQ(game.currentShopView, 0);
    EXPECT_NE(app->screens->GetMode(), GameMode::Shop);

    // Key 3 is down as well but is passed over, as it has no view.
    Press({SDL_SCANCODE_2, SDL_SCANCODE_3});
    EXPECT_EQ(game.currentShopView, 0x2001);
    EXPECT_EQ(app->screens->GetMode(), GameMode::Shop);
    const std::vector<std::string>& log = FakeLog_Lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "CloseContextMenu"), log.end());

    // Typing on the loans page, or the end of a day, keeps the view.
    game.currentShopView = 0;
    game.loansPageTyping = true;
    Press({SDL_SCANCODE_1});
    EXPECT_EQ(game.currentShopView, 0);
    // With typing over, only the active end-of-day screen is left to block the key.
    game.loansPageTyping = false;
    auto* endOfDay = new FakeScreen(ScreenId::EndOfDay);
    endOfDay->active = true;
    AddScreen(endOfDay);
    Press({SDL_SCANCODE_1});
    EXPECT_EQ(game.currentShopView, 0);
}

TEST_F(AppServicesTest, ForcedMouseAndHiddenCursorKeepTheirPositions) {
    MouseDevice* mouse = app->input->GetMouse();
    app->ForceMousePosition(10, 10);
    // The first forced position wins: this one comes before the first is applied and is dropped.
    app->ForceMousePosition(20, 20);
    app->ApplyForcedMouse();
    EXPECT_EQ(mouse->GetX(), 10);
    EXPECT_EQ(mouse->GetY(), 10);
    // A position of -1, -1 forces nothing, so the 300 set next survives the apply.
    app->ForceMousePosition(-1, -1);
    mouse->SetX(300);
    app->ApplyForcedMouse();
    EXPECT_EQ(mouse->GetX(), 300);

    mouse->SetY(200);
    // Hiding saves 300, 200, and showing the cursor puts it back there whatever the mouse did in
    // between.
    app->SetCursorVisible(false);
    mouse->SetX(5);
    mouse->SetY(6);
    app->SetCursorVisible(false);  // hidden already: the saved place stays
    app->SetCursorVisible(true);
    EXPECT_EQ(mouse->GetX(), 300);
    EXPECT_EQ(mouse->GetY(), 200);
}

TEST_F(AppServicesTest, TheFpsWindowCountsTheFramesOfEachSecond) {
    // Made before the clock moves, so that the first frame measures 0.25 s like the others.
    app->frameTimer = CreateFrameTimer();
    std::vector<float> fps;
    for (int frame = 0; frame < 9; ++frame) {
        Shell().ticks += 250;
        EXPECT_FLOAT_EQ(app->UpdateTime(), 0.25f);
        fps.push_back(app->framesPerSecond);
    }
    // The fourth frame ends at exactly 1 s and still reads 0; the fifth, at 1.25 s, is the first
    // to show the 4 frames counted. The figure then stays until a later count replaces it.
    EXPECT_EQ(fps, (std::vector<float>{0, 0, 0, 0, 4, 4, 4, 4, 4}));
    EXPECT_FLOAT_EQ(app->totalTime, 2.25f);
}

TEST_F(AppServicesTest, LoadingScreenStartsOnceAndStepsShareTheBar) {
    app->ShowLoadingScreen(0.5f, 0);  // nothing started: no redraw
    // A negative progress means that no loading screen is running; a call with 0 starts one, and a
    // call with 1 ends it.
    EXPECT_LT(app->loadingProgress, 0.0f);
    app->ShowLoadingScreen(0.0f, 0);
    const float angle = app->ringAngle;
    app->ShowLoadingScreen(0.0f, 0);  // started already
    EXPECT_EQ(app->ringAngle, angle);

    app->SetLoadingSteps(4);
    std::vector<float> shown;
    for (int step = 0; step < 4; ++step) {
        app->LoadingProgressCallback(0.5f);
        app->LoadingProgressCallback(1.0f);
        shown.push_back(app->loadingProgress);
    }
    // A finished step shows just below its share, so the last one never ends the load.
    for (int step = 0; step < 4; ++step)
        EXPECT_NEAR(shown[size_t(step)], 0.25f * (step + 1), 1e-6f);
    EXPECT_LT(shown[3], 1.0f);
    app->ShowLoadingScreen(1.0f, 0);
    EXPECT_LT(app->loadingProgress, 0.0f);
    EXPECT_EQ(app->loadingSteps, 0);
}

// The manual counter runs in milliseconds: at 60 Hz a frame is due from
// 17 ms after the last one on.
TEST_F(ShellTest, LoadingFramesAreDueOncePerRefreshOfTheDisplayMode) {
    struct Case {
        int32_t rate;
        int64_t notYet;  // the last millisecond before the period has passed
    };
    // The period is 1000 / rate ms: 20 ms at 50 Hz, so 19 is too early, and about 6.94 ms at 144
    // Hz, so 7 is due. Rates of 0 and -1 are paced as 60 Hz.
    for (const Case c : {Case{60, 16}, Case{50, 19}, Case{144, 6}, Case{0, 16}, Case{-1, 16}}) {
        SCOPED_TRACE(c.rate);
        LoadingPace pace;
        pace.Start(c.rate);
        Shell().ticks += c.notYet;
        EXPECT_FALSE(pace.Due());
        Shell().ticks += 1;
        EXPECT_TRUE(pace.Due());
        // Starts the next period at the current tick, so nothing is due until the clock moves
        // again.
        pace.Presented();
        EXPECT_FALSE(pace.Due());
    }
}

TEST(LoadingScreenTest, PicturesFramesFadeAndRing) {
    EXPECT_EQ(LoadingPictureName(3, 0, 2), "Misc/Textures/tex_load_seattlescreen");
    EXPECT_EQ(LoadingPictureName(4, 0, 2), "Misc/Textures/tex_load_lascreen");
    EXPECT_EQ(LoadingPictureName(5, 0, 2), "Misc/Textures/tex_load_nyscreen");
    // The second argument modulo the third picks the picture, numbered from 1: 7 % 2 = 1 gives
    // screen 2.
    EXPECT_EQ(LoadingPictureName(1, 7, 2), "Misc/Textures/tex_load_shopscreen2");
    // The remainder has to be unsigned: 2147483648 % 3 = 2 gives screen 3, where a signed value
    // would give a negative remainder.
    EXPECT_EQ(LoadingPictureName(2, 0x80000000u, 3), "Misc/Textures/tex_load_shopscreen3");
    // No pictures to choose from gives an empty name, not a division by zero.
    EXPECT_EQ(LoadingPictureName(1, 7, 0), "");
    EXPECT_EQ(LoadingPictureName(6, 7, 2), "");

    EXPECT_EQ(LoadingFramesFor(0.0f).first, 0);
    EXPECT_EQ(LoadingFramesFor(0.0f).last, 90);  // 91 frames
    EXPECT_EQ(LoadingFramesFor(1.0f).first, 92);
    EXPECT_EQ(LoadingFramesFor(1.0f).last, 179);
    EXPECT_EQ(LoadingFramesFor(0.3f).first, 90);
    EXPECT_EQ(LoadingEndStep(0.0f), 1);
    EXPECT_EQ(LoadingEndStep(2.5f / 360.0f), 3);
    EXPECT_EQ(LoadingEndStep(1.0f), 4);

    EXPECT_FLOAT_EQ(LoadingFade(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(LoadingFade(0.0f), 1.0f);
    EXPECT_NEAR(LoadingFade(90.0f), 0.0f, 1e-6f);
    // Past 90 the fade climbs as 1 - cos(angle - 90 degrees): about 0.293 at 135 and 1 at 180.
    EXPECT_NEAR(LoadingFade(135.0f), 1.0f - std::cos(0.25f * kPi), 1e-6f);
    EXPECT_FLOAT_EQ(LoadingFade(180.0f), 1.0f);

    EXPECT_NEAR(NextRingAngle(1.0f), 1.080901705f, 1e-6f);
    // The step is about 0.0809 radians, so from 0.05 below a full turn the angle wraps to about
    // 0.0309.
    EXPECT_NEAR(NextRingAngle(kTwoPi - 0.05f), 0.030901705f, 1e-5f);
}

TEST(LoadingScreenTest, TheRingFadesInBehindItsHead) {
    const RingPlace place{74.0f, 73.5f, 66.0f, 66.5f, 0.25f, 1.0f};
    RwDxIm2DVertex ring[kRingMostVertices];
    const float angle = 2.0f;
    const int32_t count = BuildLoadingRing(ring, place, angle);
    // Stops the test on a wrong count, as the checks below index back from it. The 24 vertices are
    // 12 pairs, outer vertex first, and the head at 2 radians lies at about 114.6 degrees.
    ASSERT_EQ(count, 24);                 // 11 steps of 10 degrees, then one clamped onto the head
    EXPECT_EQ(ring[0].colour >> 24, 0u);  // the tail is clear
    EXPECT_EQ(ring[0].colour & 0xFFFFFF, 0xC7D1EAu);  // in the tail's colour
    EXPECT_EQ(ring[count - 1].colour, 0xFFFFFFFFu);   // the head: opaque white
    // Outer and inner vertices at the head's angle.
    EXPECT_NEAR(ring[count - 2].x, 74.0f + std::sin(angle) * 66.0f * 1.075f, 1e-3f);
    // Angle 0 points up and grows clockwise, since y runs down the screen: hence sine for x and
    // minus cosine for y.
    EXPECT_NEAR(ring[count - 2].y, 73.5f - std::cos(angle) * 66.5f * 1.075f, 1e-3f);
    EXPECT_NEAR(ring[count - 1].x, 74.0f + std::sin(angle) * 66.0f * 0.71225f, 1e-3f);
    EXPECT_EQ(ring[count - 2].u, 0.0f);
    EXPECT_EQ(ring[count - 1].u, 1.0f);
    EXPECT_EQ(ring[1].v, 0.5f);

    RwDxIm2DVertex head[6];
    BuildLoadingRingHead(head, place, angle);
    EXPECT_NEAR(head[2].x, 74.0f + std::sin(angle) * 66.0f * 1.22f, 1e-3f);
    // The head piece reaches 0.2617994 radians, or 15 degrees, beyond the ring's end.
    EXPECT_NEAR(head[5].x, 74.0f + std::sin(angle + 0.2617994f) * 66.0f * 0.6006f, 1e-3f);
    EXPECT_EQ(head[4].v, 1.0f);
    EXPECT_EQ(head[0].colour, 0xFFFFFFFFu);
}

TEST(CursorQuadTest, ASquareFromTheHotSpotInStripOrder) {
    RwDxIm2DVertex quad[4];
    BuildCursorQuad(quad, 100, 50, 0.5f, 2.0f);
    // The hot spot lies 9 right of and 2 below the corner of a 32-pixel square: 100 - 9 = 91 and
    // 50 - 2 = 48, then 91 + 32 = 123 and 48 + 32 = 80. Each left or right edge runs top to
    // bottom, as a triangle strip needs.
    const float expected[4][4] = {{91, 48, 0, 0}, {91, 80, 0, 1}, {123, 48, 1, 0}, {123, 80, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i][0]) << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << i;
        EXPECT_EQ(quad[i].u, expected[i][2]) << i;
        EXPECT_EQ(quad[i].v, expected[i][3]) << i;
        EXPECT_EQ(quad[i].colour, 0xFFFFFFFFu);
        EXPECT_EQ(quad[i].z, 0.5f);
        EXPECT_EQ(quad[i].rhw, 2.0f);
    }
}

}  // namespace
}  // namespace app_test
