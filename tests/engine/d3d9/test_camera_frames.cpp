// Camera begin and end update, camera clears, presenting, and cameras drawn
// into other windows through their own swap chains.

#include <cstring>

#include "camera_fixture.h"
#include "engine/d3d9/camera_frames.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/window_fitting.h"

namespace d3d9_driver_test {
namespace {

// Runs a camera through begin update, clear, end update and present on the recording backend, and
// checks the device calls that come out. Most tests start from StartCamera, which attaches the
// frame and rasters and empties the log, so the counts that follow cover the test's own calls. A
// scene stays open across updates until the raster is shown, and a reset drops what the driver
// remembers of the viewport. Failures and capabilities are scripted in advance, so lost devices,
// refused formats and refused textures follow the same path as a normal frame. The last test swaps
// the camera's rasters for those of a second window's chain.
bool Logged(const std::string& line) { return Recording().log.Contains(line); }

TEST_F(CameraTest, BeginUpdateSendsTheCameraAndOpensOneScenePerFrame) {
    ASSERT_TRUE(StartCamera());
    const RwVec3 offset = {1, 2, 3};
    RwXform_Translate(frame, &offset, 0);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(RwDx.currentCamera, camera);

    // The frame sits at (1, 2, 3), so its inverse translates by (-1, -2, -3); mirroring x turns
    // that into the 1, -2, -3 of the last row and puts -1 in the first diagonal entry.
    D3DMATRIX view;
    RwDxDevice_GetTransform(D3DTS_VIEW, &view);
    // The inverse of the frame with x mirrored.
    const float expected[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, -2, -3, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(view.m[r][c], expected[r][c]) << r << c;
    D3DMATRIX projection;
    RwDxDevice_GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_FLOAT_EQ(projection.m[0][0], camera->recipViewWindow.x);
    EXPECT_FLOAT_EQ(projection.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(projection.m[3][3], 0.0f);
    // With w equal to z, these two terms map the near plane to depth 0 and the far plane to 1: at
    // z = far, far / (far - near) * (far - near) / far is 1.
    EXPECT_FLOAT_EQ(projection.m[2][2], camera->farClip / (camera->farClip - camera->nearClip));
    EXPECT_FLOAT_EQ(projection.m[3][2], -projection.m[2][2] * camera->nearClip);
    uint32_t fogEnd = 0;
    RwDxStates_GetRender(D3DRS_FOGEND, &fogEnd);
    // Render states are 32-bit words, so the fog end travels as the bits of a float and is
    // compared bit for bit, not as a number.
    EXPECT_EQ(std::memcmp(&fogEnd, &camera->farClip, 4), 0);
    EXPECT_TRUE(Logged("SetViewport 0 0 640 480 0 1"));
    EXPECT_EQ(Count("BeginScene"), 1u);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    EXPECT_EQ(RwDx.currentCamera, nullptr);

    // A second update before the present shares the scene and the viewport.
    ClearLog();
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    RwCamera_EndUpdate(camera);
    // The scene opened by the first update is still open here; showing the surface is what ends
    // it, as the counts of EndScene and Present below confirm.
    EXPECT_EQ(Count("BeginScene"), 0u);
    EXPECT_EQ(Count("SetViewport"), 0u);
    ASSERT_EQ(RwCamera_ShowSurface(camera, nullptr, 0), camera);
    EXPECT_EQ(Count("EndScene"), 1u);
    EXPECT_EQ(Count("Present"), 1u);

    // The next frame's clear and update send no viewport the device has; a
    // reset forgets it.
    ClearLog();
    const RwColour32 black = {0, 0, 0, 255};
    RwCamera_Clear(camera, &black, RW_CLEAR_FRAME_BUFFER);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    RwCamera_EndUpdate(camera);
    EXPECT_EQ(Count("SetViewport"), 0u);
    ASSERT_EQ(RwCamera_ShowSurface(camera, nullptr, 1), camera);  // the retrace wait resets
    ClearLog();
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    RwCamera_EndUpdate(camera);
    EXPECT_EQ(Count("SetViewport"), 1u);
}

// Flags 7 ask for colour, depth and stencil together, but with no z raster just the colour bit may
// reach the device.
TEST_F(CameraTest, CameraTextureWithoutZRasterNeverClearsDepthOrStencil) {
    ASSERT_TRUE(StartCamera(RW_SURFACE_CAMERA_TEXTURE, 256, 256, false));
    const RwColour32 colour = {1, 2, 3, 4};
    ASSERT_EQ(RwCamera_Clear(camera, &colour, 7), camera);
    EXPECT_TRUE(Logged("SetRenderTarget 0 tex1.0"));
    // The RGBA bytes {1, 2, 3, 4} become the ARGB word 0x04010203, logged without its leading
    // zero.
    EXPECT_TRUE(Logged("Clear 0 0x1 0x4010203 1 0"));
}

TEST_F(CameraTest, CameraTextureThatIsNoTargetGetsTheBackBufferCopied) {
    ASSERT_TRUE(Start());
    // The render-target texture is refused: a plain one of the back buffer's format.
    Recording().script.Queue(ScriptedCall::CreateTexture, D3DERR_INVALIDCALL);
    camera = RwCamera_Create();
    frame = RwXform_Create();
    RwAttachable_SetXform(&camera->object, frame);
    camera->frameBuffer = RwSurface_Create(128, 64, 0, RW_SURFACE_CAMERA_TEXTURE);
    ASSERT_NE(camera->frameBuffer, nullptr);
    ClearLog();
    // Drawing goes to the back buffer here. Begin update marks the copy as pending, and end update
    // carries it out and clears the mark, so a begin without its end would leave the texture
    // without the picture.
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(RwDx.copyPending, 1);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    EXPECT_EQ(RwDx.copyPending, 0);
    // The prefix ends before the filter argument, which is therefore not checked; LineOf gives -1
    // when no line matches.
    EXPECT_GE(LineOf("StretchRect bb 0,0,128,64 tex1.0 0,0,128,64 "), 0) << Log();
}

// One clear request and the start of the device call it must become. The space that ends each
// prefix keeps 0x6 from also matching a longer number such as 0x60.
struct StencilCase {
    bool stencilFormat;
    uint32_t flags;
    const char* clear;
};

class StencilTest : public CameraTest, public ::testing::WithParamInterface<StencilCase> {};

TEST_P(StencilTest, StencilIsClearedOnlyWhereTheDepthFormatHasIt) {
    const StencilCase& c = GetParam();
    if (!c.stencilFormat) {
        // The refusals have to be scripted before StartCamera, because the depth format is settled
        // while the engine starts.
        for (D3DFORMAT format : {D3DFMT_D24S8, D3DFMT_D24X4S4})
            Recording().script.SetCheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format,
                                                    D3DERR_NOTAVAILABLE);
    }
    ASSERT_TRUE(StartCamera());
    EXPECT_EQ(RwDx.depthHasStencil, c.stencilFormat ? 1 : 0);
    const RwColour32 black = {0, 0, 0, 0};
    RwCamera_Clear(camera, &black, c.flags);
    EXPECT_GE(LineOf(c.clear), 0) << Log();
}

// With stencil in the format, a depth clear (2) takes the stencil along and becomes 0x6. Without
// it the stencil bit is dropped: 6 shrinks to 0x2, and 4 alone leaves a clear of nothing, 0x0.
INSTANTIATE_TEST_SUITE_P(Formats, StencilTest,
                         ::testing::Values(StencilCase{true, 2, "Clear 0 0x6 "},
                                           StencilCase{true, 4, "Clear 0 0x4 "},
                                           StencilCase{true, 1, "Clear 0 0x1 "},
                                           StencilCase{false, 4, "Clear 0 0x0 "},
                                           StencilCase{false, 6, "Clear 0 0x2 "}));

TEST_F(CameraTest, VerticalSyncChangesResetOncePerChange) {
    ASSERT_TRUE(StartCamera());
    const int32_t waits[] = {1, 1, 0, 0, 1};
    // Running totals, since the log is not cleared inside the loop. The waits 1, 1, 0, 0, 1 change
    // at the first, third and fifth present, which gives 1, 1, 2, 2, 3.
    const size_t resets[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        RwCamera_EndUpdate(camera);
        EXPECT_EQ(RwDxDevice_ShowRaster(camera->frameBuffer, nullptr, waits[i]), 1) << i;
        EXPECT_EQ(Count("Reset"), resets[i]) << i;
    }
    EXPECT_EQ(Count("Present"), 5u);
    EXPECT_EQ(RwDx.present.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
}

// The retrace wait set on its own resets nothing, and answers what the
// device can do: a wait only where its presents can wait.
TEST_F(CameraTest, RetraceWaitIsSetWithoutAResetAndAnswersWhatTheDeviceCan) {
    ASSERT_TRUE(StartCamera());
    struct Case {
        bool deviceCan;
        bool wait;
        int answer;
    };
    // The answer is 1 just where a wait is both asked for and possible; the middle case asks for
    // one the device cannot do and gets 0.
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        Recording().script.retraceWait = c.deviceCan;
        Recording().log.Clear();
        EXPECT_EQ(RwDxDevice_SetRetraceWait(c.wait), c.answer) << c.deviceCan << c.wait;
        // The whole log is compared, not searched, so a Reset or any other extra call would fail
        // the test.
        EXPECT_EQ(Recording().log.Lines(),
                  std::vector<std::string>{c.wait ? "SetRetraceWait 1" : "SetRetraceWait 0"});
    }
}

TEST_F(CameraTest, LostPresentResetsOnlyOnceTheDeviceCanBeReset) {
    ASSERT_TRUE(StartCamera());
    // Each queued result answers one call. The present fails, the device then reports that it is
    // still lost, and so the driver gives up with 0 and tries no reset.
    Recording().script.Queue(ScriptedCall::Present, D3DERR_DEVICELOST);
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICELOST);
    EXPECT_EQ(RwDxDevice_ShowRaster(camera->frameBuffer, nullptr, 0), 0);
    EXPECT_EQ(Count("Reset"), 0u);
    Recording().script.Queue(ScriptedCall::Present, D3DERR_DEVICELOST);
    // Now the device reports that it can be reset, so the same failed present leads to one reset
    // and the answer 1.
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    EXPECT_EQ(RwDxDevice_ShowRaster(camera->frameBuffer, nullptr, 0), 1);
    EXPECT_EQ(Count("Reset"), 1u);
}

TEST_F(CameraTest, CameraInAnotherWindowDrawsThroughItsOwnSwapChain) {
    win32::FakeWindow other(320, 240);
    ASSERT_TRUE(StartCamera());
    EXPECT_EQ(RwDxDevice_CreateWindowChain(camera, &window), 0);  // not the main window
    ASSERT_EQ(RwDxDevice_CreateWindowChain(camera, &other), 1);
    // Read after the chain is made, because the camera's 640 x 480 rasters have given way to a
    // pair of the other window's size.
    RwSurface* raster = camera->frameBuffer;
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 320);
    EXPECT_EQ(raster->height, 240);
    EXPECT_NE(RwDxSurface_Ext(raster)->swapChain, nullptr);
    ASSERT_NE(camera->depthBuffer, nullptr);
    EXPECT_EQ(camera->depthBuffer->width, 320);

    ClearLog();
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_TRUE(Logged("SetRenderTarget 0 chain1.bb"));
    RwCamera_EndUpdate(camera);

    // The other window grows: the next update makes its chain again.
    other.SetSize(400, 300);
    ClearLog();
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(Count("CreateAdditionalSwapChain"), 1u);
    // Sizes are read through the camera again, since remaking the chain may have replaced the
    // raster saved above.
    EXPECT_EQ(camera->frameBuffer->width, 400);
    EXPECT_EQ(camera->depthBuffer->height, 300);
    RwCamera_EndUpdate(camera);
    EXPECT_EQ(RwDxDevice_ShowRaster(camera->frameBuffer, nullptr, 0), 1);

    // An empty client area draws nothing.
    other.SetSize(0, 0);
    // A null answer means that no update was begun, so no end update follows it.
    EXPECT_EQ(RwCamera_BeginUpdate(camera), nullptr);
}

}  // namespace
}  // namespace d3d9_driver_test
