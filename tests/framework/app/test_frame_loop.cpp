#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/world/drawable.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/win_main.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/messages.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/engine_call_log.h"

namespace app_test {
namespace {

using namespace dinput_test;

// Each frame the session update (just before the screens) notes what the
// steps before it did; it also plays the user between frames.
std::vector<std::string> gNotes;
int gSessionFrame = 0;

void NoteSession(float) {
    MainFramework* app = GetApplication();
    MouseDevice* mouse = app->input->GetMouse();
    ++gSessionFrame;
    gNotes.push_back("frame " + std::to_string(gSessionFrame) + " counted " +
                     std::to_string(app->frameNumber) + " mouse " + std::to_string(mouse->GetX()) +
                     "," + std::to_string(mouse->GetY()));
    switch (gSessionFrame) {
        case 1:
            // Read by the next frame's input update, then its hotkeys.
            dinput::DirectInput_Deliver(KeyEvent(SDL_SCANCODE_SPACE, true));
            dinput::DirectInput_Deliver(MotionEvent(50, 0));
            app->ForceMousePosition(10, 20);
            break;
        case 3:
            // A screen that leaves a camera update open.
            RwCamera_BeginUpdate(app->mainCamera);
            break;
        default:
            break;
    }
}

TEST_F(ShellTest, TheLoopReadsInputThenHotkeysThenForcesTheMouseBeforeTheScreens) {
    gNotes.clear();
    gSessionFrame = 0;
    FakeGame_Setup().quitAtFrame = 5;
    hooks.updateGameSession = NoteSession;
    hooks.setSessionSpeed = [](int speed) { gNotes.push_back("speed " + std::to_string(speed)); };
    SetGameHooks(&hooks);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
    ASSERT_GE(gNotes.size(), 5u);
    EXPECT_EQ(gNotes[0], "frame 1 counted 0 mouse 512,384");
    EXPECT_EQ(gNotes[1], "speed 1");  // the key of frame 1, before frame 2's screens
    EXPECT_EQ(gNotes[2], "frame 2 counted 1 mouse 10,20");
    EXPECT_EQ(gNotes[3], "frame 3 counted 2 mouse 10,20");
    // Frame 3 left its camera open: not counted, not presented.
    EXPECT_EQ(gNotes[4], "frame 4 counted 2 mouse 10,20");
    // Two clearing, the loading screen's 91 of fade-in, 4 of 5 frames.
    EXPECT_EQ(d3d9::Recording().log.Count("Present"), 97u);
}

// The pump callback runs once a frame, in the message step before the
// frame's input and session update: each session update sees exactly one
// more call than the one before.
int gPumpCalls = 0;
std::vector<int> gPumpCallsSeen;

TEST_F(ShellTest, ThePumpCallbackRunsOnceAFrameBeforeTheFrame) {
    gPumpCalls = 0;
    gPumpCallsSeen.clear();
    win32::SetFramePumpCallback([] { ++gPumpCalls; });
    FakeGame_Setup().quitAtFrame = 5;
    hooks.updateGameSession = [](float) { gPumpCallsSeen.push_back(gPumpCalls); };
    SetGameHooks(&hooks);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
    win32::SetFramePumpCallback(nullptr);
    ASSERT_GE(gPumpCallsSeen.size(), 4u);
    EXPECT_GE(gPumpCallsSeen[0], 1);
    for (size_t i = 1; i < gPumpCallsSeen.size(); ++i)
        EXPECT_EQ(gPumpCallsSeen[i], gPumpCallsSeen[i - 1] + 1) << i;
}

// Frames that take 5, 20 and 16 ms of the counter: the pacer sleeps the
// first out to its 60 Hz budget and holds the others no further, and the
// frame times the session sees are the counter's, as without pacing.
std::vector<float> gFrameTimes;

void SpendFrame(float frameTime) {
    static constexpr int64_t kSpent[] = {5, 20, 16};
    gFrameTimes.push_back(frameTime);
    const size_t frame = gFrameTimes.size() - 1;
    Shell().ticks += frame < std::size(kSpent) ? kSpent[frame] : 0;
}

TEST_F(ShellTest, FramesFasterThanTheBudgetSleepItsRestAndKeepTheirFrameTimes) {
    gFrameTimes.clear();
    FakeGame_Setup().quitAtFrame = 4;
    hooks.updateGameSession = SpendFrame;
    SetGameHooks(&hooks);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
    ASSERT_GE(gFrameTimes.size(), 3u);
    EXPECT_FLOAT_EQ(gFrameTimes[1], 0.005f);  // the sleep spends no counter time here
    EXPECT_FLOAT_EQ(gFrameTimes[2], 0.020f);
    ASSERT_GE(Shell().sleeps.size(), 1u);
    EXPECT_EQ(Shell().sleeps[0], 11u);  // 16.7 ms less 5, in whole milliseconds
    for (size_t i = 1; i < Shell().sleeps.size(); ++i) EXPECT_EQ(Shell().sleeps[i], 16u) << i;
    EXPECT_EQ(Shell().sleeps.size(), gFrameTimes.size() - 2);  // not after 20 or 16 ms
    EXPECT_GE(d3d9::Recording().log.Count("Present"), 2u);
}

// Where the device's presents wait for the retrace, they pace the loop: the
// program asks for the wait (with no reset) and nothing sleeps.
TEST_F(ShellTest, PresentsThatWaitForTheRetracePaceTheLoopWithoutSleeps) {
    gFrameTimes.clear();
    d3d9::Recording().script.retraceWait = true;
    FakeGame_Setup().quitAtFrame = 4;
    hooks.updateGameSession = SpendFrame;
    SetGameHooks(&hooks);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
    ASSERT_GE(gFrameTimes.size(), 3u);
    EXPECT_FLOAT_EQ(gFrameTimes[1], 0.005f);
    EXPECT_TRUE(Shell().sleeps.empty());
    EXPECT_TRUE(d3d9::Recording().log.Contains("SetRetraceWait 1"));
}

// A loading screen shown inside a frame presents its own frames, one for
// each progress report a display refresh after the last: they do not wait
// for the retrace, and the loop's presents wait again once it ends.
void LoadInSecondFrame(float) {
    if (++gSessionFrame != 2) return;
    MainFramework* app = GetApplication();
    app->ShowLoadingScreen(1.0f, 0);  // the start's screen
    d3d9::Recording().log.Clear();
    app->ShowLoadingScreen(0.0f, 1);
    Shell().ticks += 17;  // past a 60 Hz refresh, in milliseconds
    app->ShowLoadingScreen(0.5f, 0);
    app->ShowLoadingScreen(1.0f, 0);
}

TEST_F(ShellTest, LoadingScreenFramesDoNotWaitForTheRetrace) {
    gSessionFrame = 0;
    d3d9::Recording().script.retraceWait = true;
    FakeGame_Setup().quitAtFrame = 4;
    hooks.updateGameSession = LoadInSecondFrame;
    SetGameHooks(&hooks);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
    std::vector<std::string> waits;
    size_t loadingPresents = 0;
    for (const std::string& line : d3d9::Recording().log.Lines()) {
        if (line.rfind("SetRetraceWait", 0) == 0) waits.push_back(line);
        if (line.rfind("Present", 0) == 0 && waits.size() == 1) ++loadingPresents;
    }
    EXPECT_EQ(waits, (std::vector<std::string>{"SetRetraceWait 0", "SetRetraceWait 1"}));
    // 91 of fade-in, one for the progress report and 88 of fade-out.
    EXPECT_EQ(loadingPresents, 180u);
    EXPECT_TRUE(Shell().sleeps.empty());
}

// The frames draw through the layers: a quad put into "Layer_2D" by the
// screens is drawn when the main camera's update ends, and the router
// stamps atomics with the loop's frame number.
std::unique_ptr<test::EngineCallLog> gLayerLog;
RpDrawable* gRouted = nullptr;
std::vector<int32_t> gStamps;
std::vector<float> gDrawnX;

RpDrawable* DrawNothing(RpDrawable* atomic) { return atomic; }

void SubmitThroughLayers(float) {
    MainFramework* app = GetApplication();
    ++gSessionFrame;
    if (gSessionFrame == 1) {
        gLayerLog = std::make_unique<test::EngineCallLog>();
        gRouted = RpDrawable_Create();
        FwAtomicData_Of(gRouted)->layerIndex = LAYER_W0;
        FwAtomicData_Of(gRouted)->savedRender = DrawNothing;
    }
    if (gSessionFrame <= 2) {
        RwCamera_BeginUpdate(app->mainCamera);
        auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
        layer->AllocVertices(4, 4)[0] = {123.0f + float(gSessionFrame), 0, 0, 1, 0xFFFFFFFF, 0, 0};
        gRouted->object.flags |= RP_DRAWABLE_RENDER;
        LayerManager::RouteAtomic(gRouted);
        gStamps.push_back(FwAtomicData_Of(gRouted)->frameNumber - app->frameNumber);
        LayerManager::SetHooksEnabled(false);
        RwCamera_EndUpdate(app->mainCamera);
        LayerManager::SetHooksEnabled(true);
    }
    if (gSessionFrame == 3) {
        for (const test::EngineCall* draw : gLayerLog->Draws())
            gDrawnX.push_back(draw->vertices[0].x);
        gLayerLog.reset();
        RpDrawable_Destroy(gRouted);
    }
}

TEST_F(ShellTest, FramesDrawThroughTheLayers) {
    gSessionFrame = 0;
    gStamps.clear();
    FakeGame_Setup().quitAtFrame = 4;
    hooks.updateGameSession = SubmitThroughLayers;
    SetGameHooks(&hooks);
    gDrawnX.clear();
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
    EXPECT_EQ(gStamps, (std::vector<int32_t>{0, 0}));
    // Each frame's quad, then the cursor at the mouse (512 - 9).
    EXPECT_EQ(gDrawnX, (std::vector<float>{124.0f, 503.0f, 125.0f, 503.0f}));
    EXPECT_EQ(gSessionFrame, 4);
}

}  // namespace
}  // namespace app_test
