// The reset sequences: window resizes, lost devices, a windowed reset that
// lost its display format, and video-mode changes.

#include "camera_fixture.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/video_mode_change.h"

namespace d3d9_driver_test {
namespace {

// Global because the reset hook is a plain function without a context argument. It outlives the
// single test, so ResetTest::SetUp sets it back to zero.
int gHookCalls = 0;
void CountingHook() { ++gHookCalls; }

// The full-screen mode of that size with X8R8G8B8, or -1.
int32_t FullScreenMode(int32_t width, int32_t height) {
    for (int32_t i = 0; i < RwKernel_GetVideoModeCount(); ++i) {
        RwVideoMode mode{};
        RwKernel_GetVideoModeInfo(&mode, i);
        // A flags value of 1 marks a full-screen mode. The format is compared too, since the same
        // size can be listed in several formats.
        if (mode.flags == 1 && mode.format == 0x600 && mode.width == width && mode.height == height)
            return i;
    }
    return -1;
}

bool StartsWith(const std::string& line, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the line, so the rest is
    // not scanned.
    return line.rfind(prefix, 0) == 0;
}

class ResetTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        gHookCalls = 0;
    }
};

TEST_F(ResetTest, ResizedWindowResetsToItsNewSizeAtTheNextUpdateOrClear) {
    ASSERT_TRUE(StartCamera());
    // Resizing the window alone does nothing to the device; the difference from the mode's size is
    // noticed at the next update.
    window.SetSize(800, 600);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(Count("Reset"), 1u);
    EXPECT_GE(LineOf("Reset 800 600 "), 0);
    EXPECT_EQ(RwDx.mode.width, 800u);
    EXPECT_EQ(RwDx.mode.height, 600u);
    RwCamera_EndUpdate(camera);

    window.SetSize(700, 500);
    ClearLog();
    const RwColour32 black = {0, 0, 0, 255};
    // Clear makes the same check by itself, without an update around it.
    ASSERT_EQ(RwCamera_Clear(camera, &black, 1), camera);
    EXPECT_GE(LineOf("Reset 700 500 "), 0);
    EXPECT_EQ(RwDx.mode.width, 700u);

    // Same size again: nothing to do.
    ClearLog();
    ASSERT_EQ(RwCamera_Clear(camera, &black, 1), camera);
    EXPECT_EQ(Count("Reset"), 0u);
}

TEST_F(ResetTest, FailedResizeTakesTheWindowBackToTheModeSize) {
    ASSERT_TRUE(StartCamera());
    window.SetSize(800, 600);
    // Only one failure is queued, so the second Reset, back to the old size, succeeds.
    Recording().script.Queue(ScriptedCall::Reset, D3DERR_INVALIDCALL);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(Count("Reset"), 2u);
    // The old size must come after the failed new one. The update still goes ahead, as the device
    // is usable again.
    EXPECT_GE(LineOf("Reset 640 480 "), LineOf("Reset 800 600 "));
    int32_t width = 0, height = 0;
    window.GetClientSize(width, height);
    // The window has to shrink back as well. Otherwise its size would still differ from the mode
    // and the next update would try the same reset again.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(RwDx.mode.width, 640u);
}

TEST_F(ResetTest, MinimisedOrEmptyWindowDrawsNothingAndTouchesNoDevice) {
    ASSERT_TRUE(StartCamera());
    const RwColour32 black = {0, 0, 0, 255};
    window.SetMinimized(true);
    EXPECT_EQ(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(RwCamera_Clear(camera, &black, 3), nullptr);
    window.SetMinimized(false);
    // A window that is not minimised but has no area is a case of its own, with the same answer.
    window.SetSize(0, 0);
    EXPECT_EQ(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(RwCamera_Clear(camera, &black, 3), nullptr);
    // The empty log shows that the size is checked before any device call.
    EXPECT_EQ(Log(), "");
}

TEST_F(ResetTest, LostDeviceWaitsThenResetsAndRestoresInOrder) {
    ASSERT_TRUE(StartCamera());
    RwDxDevice_SetResetHook(CountingHook);
    // Gives the driver a light to restore, as a reset loses the device's lights.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, 0, 1};
    ASSERT_EQ(RwDxDevice_SetLight(0, &light), 1);
    ASSERT_EQ(RwDxDevice_EnableLight(0, 1), 1);

    const uint32_t live = Recording().liveObjects;
    // Queued twice, once for BeginUpdate and once for EnsureScene below, since each asks the
    // device for its state.
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICELOST, 2);
    EXPECT_EQ(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(RwDxDevice_EnsureScene(), 0);
    EXPECT_EQ(Count("Reset"), 0u);
    EXPECT_EQ(Recording().liveObjects, live);  // nothing freed while it cannot be reset
    EXPECT_EQ(gHookCalls, 0);

    ClearLog();
    // The device can now be reset, so the next update does the whole sequence and goes on to draw.
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(gHookCalls, 1);
    // Rasters (none here), dynamic buffers, render states, lights,
    // immediate-mode 2D, immediate-mode 3D, then the scene.
    const char* order[] = {"Reset ",
                           "CreateVertexBuffer",
                           "SetRenderState",
                           "SetLight 0",
                           "LightEnable 0",
                           "CreateIndexBuffer ib3 20000",
                           "CreateIndexBuffer ib4 0x1FFFE",
                           "BeginScene"};
    int previous = -1;
    for (const char* prefix : order) {
        const int at = LineOf(prefix);
        EXPECT_GT(at, previous) << prefix << "\n" << Log();
        previous = at;
    }
    // The same number as before the loss: what was released for the reset was made again, and
    // nothing twice.
    EXPECT_EQ(Recording().liveObjects, live);
}

TEST_F(ResetTest, WindowedResetRefusedWithInvalidCallRetriesWithTheDisplayFormat) {
    ASSERT_TRUE(StartCamera());
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_A8R8G8B8);
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    // Only the first Reset fails, so the retry with the other format is the one that succeeds.
    Recording().script.Queue(ScriptedCall::Reset, D3DERR_INVALIDCALL);
    RwDxDevice_SetResetHook(CountingHook);
    EXPECT_EQ(RwDxDevice_EnsureScene(), 1);
    ASSERT_EQ(Count("Reset"), 2u);
    // 22 is D3DFMT_X8R8G8B8, the display's format; the refused attempt used A8R8G8B8. The mode
    // takes over the new format, and the hook runs once although there were two Resets.
    EXPECT_GE(LineOf("Reset 640 480 22 "), 0);
    EXPECT_EQ(RwDx.mode.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(gHookCalls, 1);
}

TEST_F(ResetTest, VideoModeChangeRefusesBadIndicesAndIgnoresTheCurrentMode) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwDxDevice_ChangeVideoMode(3), 1);  // not started: nothing to do
    ASSERT_TRUE(RwKernel_Start());
    ClearLog();
    EXPECT_EQ(RwDxDevice_ChangeVideoMode(-1), 0);
    // The mode count is the first index out of range.
    EXPECT_EQ(RwDxDevice_ChangeVideoMode(RwKernel_GetVideoModeCount()), 0);
    // Asking for the current mode succeeds without a Reset, as the empty log shows.
    EXPECT_EQ(RwDxDevice_ChangeVideoMode(RwDx.modeIndex), 1);
    EXPECT_EQ(Log(), "");
}

TEST_F(ResetTest, VideoModeChangeToFullScreenAndBack) {
    ASSERT_TRUE(Start());
    const int32_t full = FullScreenMode(800, 600);
    ASSERT_GE(full, 0);
    RwDxDevice_SetResetHook(CountingHook);
    ASSERT_EQ(RwDxDevice_ChangeVideoMode(full), 1);
    EXPECT_EQ(RwDx.modeIndex, full);
    EXPECT_EQ(RwDx.present.Windowed, 0);
    EXPECT_EQ(RwDx.mode.flags, 1u);
    EXPECT_EQ(RwDx.mode.width, 800u);
    int32_t width = 0, height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // The frame is removed by hand so that the check below proves that going back to a window
    // restores it.
    window.SetFramed(false);
    ASSERT_EQ(RwDxDevice_ChangeVideoMode(0), 1);
    EXPECT_EQ(RwDx.modeIndex, 0);
    EXPECT_EQ(RwDx.present.Windowed, 1);
    EXPECT_TRUE(window.IsFramed());
    // Read again after the change: in a window the mode's size follows the client area, not a
    // fixed entry of the mode list.
    window.GetClientSize(width, height);
    EXPECT_EQ(RwDx.mode.width, uint32_t(width));
    EXPECT_EQ(RwDx.mode.height, uint32_t(height));
    // One call for each direction.
    EXPECT_EQ(gHookCalls, 2);
}

// After another adapter is selected, the windowed mode is that adapter's desktop format.
TEST_F(ResetTest, VideoModeChangeWindowsIntoTheSelectedAdaptersDesktop) {
    RecordingAdapter second = Recording().script.adapters[0];
    // The second adapter differs from the first only in its desktop, so a 16-bit back buffer shows
    // which adapter was asked.
    second.desktop = {640, 480, 60, D3DFMT_R5G6B5};
    Recording().script.adapters.push_back(second);
    ASSERT_TRUE(Open());
    ASSERT_EQ(RwKernel_SetSubSystem(1), 1);
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_R5G6B5);
    const int32_t full = FullScreenMode(800, 600);
    ASSERT_GE(full, 0);
    ASSERT_EQ(RwDxDevice_ChangeVideoMode(full), 1);
    // Going back to a window looks up the desktop format again, and it must do so on the selected
    // adapter.
    ASSERT_EQ(RwDxDevice_ChangeVideoMode(0), 1);
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_R5G6B5);
}

TEST_F(ResetTest, FailedVideoModeChangeKeepsTheOldModeAndAnswersZero) {
    ASSERT_TRUE(Start());
    const int32_t full = FullScreenMode(800, 600);
    ASSERT_GE(full, 0);
    // A copy, because the attempted change works on the driver's own parameters.
    const D3DPRESENT_PARAMETERS before = RwDx.present;
    // One failure only, for the full-screen Reset; the one that restores the window must succeed.
    Recording().script.Queue(ScriptedCall::Reset, D3DERR_INVALIDCALL);
    EXPECT_EQ(RwDxDevice_ChangeVideoMode(full), 0);
    EXPECT_EQ(RwDx.modeIndex, 0);
    EXPECT_EQ(RwDx.present.Windowed, 1);
    EXPECT_EQ(RwDx.present.AutoDepthStencilFormat, before.AutoDepthStencilFormat);
    ASSERT_EQ(Count("Reset"), 2u);
    // LineOf finds the first Reset, the failed attempt at 800 by 600. Format 21 is
    // D3DFMT_A8R8G8B8.
    EXPECT_TRUE(StartsWith(Lines()[size_t(LineOf("Reset"))], "Reset 800 600 21 1 2 0 "));
    // The second Reset put the windowed device back.
    EXPECT_EQ(RwDxDevice_EnsureScene(), 1);
}

}  // namespace
}  // namespace d3d9_driver_test
