// Device creation, its presentation parameters, stop, and the system
// handler's requests.

#include <cstring>

#include "driver_fixture.h"
#include "engine/core/im3d.h"
#include "engine/d3d9/system_handler.h"
#include "golden_logs.h"

namespace d3d9_driver_test {
namespace {

// Start on the default profile: the device, immediate-mode 2D's index buffer
// and declaration, then every sampler state sent at once, the queued render
// and stage states in one flush, the dynamic vertex buffers, and immediate-mode
// 3D's index buffer and declarations when its module opens.
std::string StartLog() {
    // The CreateDevice line ends with the presentation parameters: 640 by 480, format 21
    // (A8R8G8B8), one back buffer, swap effect 3 (copy), windowed, automatic depth buffer, format
    // 75 (D24S8). The first index buffer, 20000 bytes, holds 10000 indices of 16 bits for 2D.
    std::string log =
        "CreateDevice 0 1 0x50 640 480 21 1 3 1 1 75 0 0x80000000\n"
        "CreateIndexBuffer ib1 20000 0x228 101 0\n"
        "CreateVertexDeclaration decl1 0:0:3:0:9:0 0:16:4:0:10:0 0:20:1:0:5:0\n";
    for (int stage = 0; stage < 8; ++stage) log += StageLines(stage);
    // The log is compared as one string, so the order of these states counts as much as their
    // values. The second index buffer has room for 65535 indices of 16 bits. The last three
    // declarations are for 3D: the full 36-byte vertex with its normal, the 24-byte textured one
    // and the 16-byte plain one.
    return log +
           "SetRenderState 28 0\nSetRenderState 35 3\nSetRenderState 140 0\nSetRenderState 9 2\n"
           "SetRenderState 23 4\nSetRenderState 14 1\nSetRenderState 7 1\nSetRenderState 52 0\n"
           "SetRenderState 53 1\nSetRenderState 54 1\nSetRenderState 55 1\nSetRenderState 56 8\n"
           "SetRenderState 57 0\nSetRenderState 58 0xFFFFFFFF\nSetRenderState 59 0xFFFFFFFF\n"
           "SetRenderState 19 5\nSetRenderState 20 6\nSetRenderState 25 5\nSetRenderState 24 0\n"
           "SetRenderState 27 0\nSetRenderState 15 0\nSetRenderState 137 0\nSetRenderState 22 2\n" +
           kLightingLines + CombinerLines() +
           "CreateVertexBuffer vb1 0x40000 0x208 0x0 0\nCreateVertexBuffer vb2 0x40000 0x208 0x0 "
           "0\n"
           "CreateVertexBuffer vb3 0x40000 0x208 0x0 0\nCreateVertexBuffer vb4 0x40000 0x208 0x0 "
           "0\n"
           "CreateIndexBuffer ib2 0x1FFFE 0x208 101 0\n"
           "CreateVertexDeclaration decl2 0:0:2:0:0:0 0:12:2:0:3:0 0:24:4:0:10:0 0:28:1:0:5:0\n"
           "CreateVertexDeclaration decl3 0:0:2:0:0:0 0:12:4:0:10:0 0:16:1:0:5:0\n"
           "CreateVertexDeclaration decl4 0:0:2:0:0:0 0:12:4:0:10:0\n";
}

// Stopping unbinds textures, indices, streams, shaders and declaration, so the device holds no
// reference to them when it goes. The order is part of the comparison.
constexpr char kStopLog[] =
    "SetTexture 0 null\nSetTexture 1 null\nSetTexture 2 null\nSetTexture 3 null\n"
    "SetTexture 4 null\nSetTexture 5 null\nSetTexture 6 null\nSetTexture 7 null\n"
    "SetIndices null\nSetStreamSource 0 null 0 0\nSetStreamSource 1 null 0 0\n"
    "SetStreamSource 2 null 0 0\nSetStreamSource 3 null 0 0\nSetPixelShader null\n"
    "SetVertexDeclaration null\nSetVertexShader null\n";

// Shortens the handler call for requests that need no second pointer. Results come back through
// out, and number carries an index or a switch.
int Request(int32_t code, void* out = nullptr, int32_t number = 0) {
    return RwDxDevice_SystemHandler(code, out, nullptr, number);
}

// The index of the first full-screen mode of a format, or -1.
int32_t FullScreenMode(uint32_t rasterFormat) {
    // The mode list is filled when the driver opens, so a call before Open finds nothing to
    // search.
    const int32_t count = RwKernel_GetVideoModeCount();
    for (int32_t i = 0; i < count; ++i) {
        RwVideoMode mode{};
        RwKernel_GetVideoModeInfo(&mode, i);
        // The desktop entry at index 0 can have the same format but has flags 0, so the flag test
        // is what skips it.
        if (mode.flags == 1 && static_cast<uint32_t>(mode.format) == rasterFormat) return i;
    }
    return -1;
}

// An engine's term puts back every hook the driver installed: the driver
// runs twice in one program, and an engine on the scripted driver between
// the runs never reaches the Direct3D driver's immediate-mode hooks.
TEST_F(DriverTest, EnginesStartAndStopAnyNumberOfTimesInOneProgram) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Start());
        EXPECT_NE(RwInstantDraw_GetDriver(), nullptr);
        // Called by hand to stop the engine inside the test. The framework calls TearDown again
        // after the body, so it has to cope with an engine that is already down.
        TearDown();
        EXPECT_EQ(RwInstantDraw_GetDriver(), nullptr) << "the hooks went with the engine";
        ASSERT_TRUE(test::StartEngine());
        test::StopEngine();
    }
}

TEST_F(DriverTest, StartAndStopSendTheGoldenSequences) {
    // With false the log still holds the start-up calls, which are compared here from the first
    // line.
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(Log(), StartLog());
    EXPECT_EQ(RwDx.started, 1);
    EXPECT_EQ(RwDx.mode.width, 640u);  // the client area
    EXPECT_EQ(RwDx.mode.height, 480u);
    EXPECT_NE(RwDx.backBuffer, nullptr);
    EXPECT_NE(RwDx.depthSurface, nullptr);

    ClearLog();
    ASSERT_TRUE(RwKernel_Stop());
    // The log was cleared before Stop, so this is everything that stopping sends to the device.
    EXPECT_EQ(Log(), kStopLog);
    EXPECT_EQ(RwDx.device, nullptr);
    EXPECT_EQ(RwDx.started, 0);
}

TEST_F(DriverTest, DesktopX8R8G8B8GivesAnAlphaBackBufferWhenTheDeviceTakesOne) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(RwDx.present.Windowed, 1);
    // A windowed device copies its back buffer to the window; the full-screen test below expects
    // flipping instead.
    EXPECT_EQ(RwDx.present.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(RwDx.present.AutoDepthStencilFormat, D3DFMT_D24S8);
    // The bit count includes the stencil: 24 of depth and 8 of stencil.
    EXPECT_EQ(RwDx.depthBufferBits, 32);
    EXPECT_EQ(RwDx.depthHasStencil, 1);
}

TEST_F(DriverTest, FullScreenModeGetsTheAlphaBackBufferToo) {
    // Open without Start leaves room to choose the mode, which is refused once the device runs.
    ASSERT_TRUE(Open());
    const int32_t mode = FullScreenMode(0x600);
    ASSERT_GE(mode, 0);
    ASSERT_TRUE(RwKernel_SetVideoMode(mode));
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_EQ(RwDx.present.Windowed, 0);
    EXPECT_EQ(RwDx.present.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_A8R8G8B8);
    // Size and refresh rate come from the chosen mode here, not from the window.
    EXPECT_EQ(RwDx.present.BackBufferWidth, RwDx.modes[mode].width);
    EXPECT_EQ(RwDx.present.FullScreen_RefreshRateInHz, RwDx.modes[mode].refreshRate);
}

TEST_F(DriverTest, RefusedAlphaBackBufferKeepsX8R8G8B8) {
    // Refuses an A8R8G8B8 back buffer on an X8R8G8B8 display, so the choice falls back to the
    // display's own format.
    Recording().script.SetCheckDeviceType(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE);
    ASSERT_TRUE(Start());
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_X8R8G8B8);
}

TEST_F(DriverTest, SixteenBitBackBufferTakesD15S1WhenAccepted) {
    Script(CapsProfileId::depth16);
    // D15S1 has to pass two checks, as a depth format of the device and as a match for the back
    // buffer, so both answers are scripted.
    Recording().script.SetCheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1,
                                            D3D_OK);
    Recording().script.SetCheckDepthStencilMatch(D3DFMT_R5G6B5, D3DFMT_D15S1, D3D_OK);
    ASSERT_TRUE(Open());
    // Called directly after Open: the choice fills RwDx.present and the depth fields without
    // needing a device.
    RwDxDevice_ChoosePresentParams({640, 480, 60, D3DFMT_R5G6B5, 0}, 0, D3DFMT_R5G6B5);
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(RwDx.present.AutoDepthStencilFormat, D3DFMT_D15S1);
    EXPECT_EQ(RwDx.depthHasStencil, 1);
    // 15 bits of depth and 1 of stencil count as 16.
    EXPECT_EQ(RwDx.depthBufferBits, 16);
}

TEST_F(DriverTest, SixteenBitBackBufferFallsBackToD16Unchecked) {
    Script(CapsProfileId::depth16);
    // Even a refused D16 is taken: it is the last resort.
    Recording().script.SetCheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16,
                                            D3DERR_NOTAVAILABLE);
    ASSERT_TRUE(Open());
    RwDxDevice_ChoosePresentParams({640, 480, 60, D3DFMT_R5G6B5, 0}, 0, D3DFMT_R5G6B5);
    EXPECT_EQ(RwDx.present.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(RwDx.depthHasStencil, 0);
    EXPECT_EQ(RwDx.depthBufferBits, 16);
}

TEST_F(DriverTest, NoThirtyTwoBitDepthFormatDropsToSixteenBits) {
    // Refusing the four 32-bit depth formats moves the search on to the 16-bit ones. The back
    // buffer keeps its 32 bits, so colour and depth sizes need not agree.
    for (D3DFORMAT format : {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32, D3DFMT_D24X8})
        Recording().script.SetCheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format,
                                                D3DERR_NOTAVAILABLE);
    ASSERT_TRUE(Start());
    EXPECT_EQ(RwDx.present.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(RwDx.present.AutoDepthStencilFormat, D3DFMT_D15S1);
    EXPECT_EQ(RwDx.depthBufferBits, 16);
}

TEST_F(DriverTest, ThirtyTwoBitSearchTakesTheFirstFormatThatPassesBothChecks) {
    // D24S8 passes the format check but not the match: D24X4S4 is next.
    Recording().script.SetCheckDepthStencilMatch(D3DFMT_A8R8G8B8, D3DFMT_D24S8,
                                                 D3DERR_NOTAVAILABLE);
    // The refusal above names A8R8G8B8 because the match is made against the back buffer chosen,
    // not the X8R8G8B8 desktop.
    ASSERT_TRUE(Start());
    EXPECT_EQ(RwDx.present.AutoDepthStencilFormat, D3DFMT_D24X4S4);
    EXPECT_EQ(RwDx.depthHasStencil, 1);
}

TEST_F(DriverTest, VertexProcessingFollowsTheCaps) {
    ASSERT_TRUE(Start(false));
    // CreateDevice is the first call logged, and its third number holds the behaviour flags. They
    // are 0x50 on the default profile and 0x20 on the one without hardware transform.
    EXPECT_EQ(Lines().front().rfind("CreateDevice 0 1 0x50 ", 0), 0u) << Lines().front();
    TearDown();

    Script(CapsProfileId::no_tnl);
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(Lines().front().rfind("CreateDevice 0 1 0x20 ", 0), 0u) << Lines().front();
}

TEST_F(DriverTest, QuirkOfOneDeviceClearsStreamOffsets) {
    ASSERT_TRUE(Start());
    // Stream offset support is the lowest bit of DevCaps2, so the masked value is 1 or 0.
    EXPECT_EQ(RwDxDevice_GetCaps()->DevCaps2 & D3DDEVCAPS2_STREAMOFFSET, 1u);
    TearDown();

    Script(CapsProfileId::hw_vs2);
    // The profile is the same as before and just the two identifiers differ, so the missing bit
    // must come from the driver's own rule for this device, applied to its copy of the caps.
    Recording().script.adapters[0].identifier.VendorId = 0x1002;
    Recording().script.adapters[0].identifier.DeviceId = 0x5157;
    ASSERT_TRUE(Start());
    EXPECT_EQ(RwDxDevice_GetCaps()->DevCaps2 & D3DDEVCAPS2_STREAMOFFSET, 0u);
}

TEST_F(DriverTest, FailedCreateDeviceFailsStart) {
    // The failure waits in the queue through Open, which creates no device, and is met by Start.
    Recording().script.Queue(ScriptedCall::CreateDevice, D3DERR_NOTAVAILABLE);
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwKernel_Start(), 0);
    EXPECT_EQ(RwDx.device, nullptr);
    EXPECT_EQ(RwDx.started, 0);
}

TEST_F(DriverTest, OpenFailsWithoutDirect3DOrWithoutCaps) {
    // First Direct3D itself cannot be created; then it can, but its adapter reports no caps. In
    // the second case Open has to give Direct3D back, which the null pointer shows.
    Recording().script.failCreate = true;
    EXPECT_FALSE(Open());
    TearDown();

    Script(CapsProfileId::hw_vs2);
    Recording().script.adapters[0].capsAvailable = false;
    EXPECT_FALSE(Open());
    EXPECT_EQ(RwDx.direct3d, nullptr);
}

TEST_F(DriverTest, OpenTakesTheFirstAdapterWithCaps) {
    // The copy is taken before the first adapter loses its caps. Done the other way round, both
    // would lack them and Open would fail.
    Recording().script.adapters.push_back(Recording().script.adapters[0]);
    Recording().script.adapters[0].capsAvailable = false;
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwDx.adapter, 1u);
    EXPECT_STREQ(RwDx.name, "D3D9");
    // The current mode after opening is the desktop's, before a mode has been set.
    EXPECT_EQ(RwDx.mode.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(RwDx.mode.depth, 32);
    EXPECT_EQ(RwDx.desktop.Width, 1024u);
}

TEST_F(DriverTest, ModeListFoldsDuplicatesKeepingTheHighestRefreshRate) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(RwKernel_GetVideoModeCount(), 7);  // desktop, then 3 sizes in each of 2 formats
    RwVideoMode desktop{};
    ASSERT_NE(RwKernel_GetVideoModeInfo(&desktop, 0), nullptr);
    EXPECT_EQ(desktop.width, 1024);
    // Flags 0 marks the desktop entry and 1 a full-screen mode.
    EXPECT_EQ(desktop.flags, 0);
    EXPECT_EQ(desktop.depth, 32);
    EXPECT_EQ(desktop.format, 0x600);
    RwVideoMode mode{};
    ASSERT_NE(RwKernel_GetVideoModeInfo(&mode, 2), nullptr);
    EXPECT_EQ(mode.width, 800);
    // This size and format is listed once, with the highest rate the adapter offers for it.
    EXPECT_EQ(mode.refreshRate, 75);
    EXPECT_EQ(mode.format, 0x200);
    EXPECT_EQ(mode.depth, 16);
    EXPECT_EQ(mode.flags, 1);
}

TEST_F(DriverTest, ModeRequestsRefuseBadIndicesAndChangesAfterStart) {
    ASSERT_TRUE(Open());
    RwVideoMode mode{};
    // Valid indices run from 0 to 6, so -1 and 7 are the nearest wrong ones on either side.
    EXPECT_EQ(Request(RW_REQ_MODE_INFO, &mode, -1), 0);
    EXPECT_EQ(Request(RW_REQ_MODE_INFO, &mode, 7), 0);
    EXPECT_EQ(Request(RW_REQ_SET_MODE, nullptr, 7), 0);
    ASSERT_EQ(Request(RW_REQ_SET_MODE, nullptr, 3), 1);
    int32_t current = -1;
    ASSERT_EQ(Request(RW_REQ_CURRENT_MODE, &current), 1);
    EXPECT_EQ(current, 3);
    ASSERT_TRUE(RwKernel_Start());
    // Index 1 is in range, so the refusal comes from the running device. The mode set earlier must
    // stay in place.
    EXPECT_EQ(Request(RW_REQ_SET_MODE, nullptr, 1), 0);
    EXPECT_EQ(RwDx.modeIndex, 3);
}

TEST_F(DriverTest, ShowWindowActsOnlyInFullScreen) {
    // If Open failed, the request would be skipped and this line would pass, but the Start that
    // follows would then end the test.
    EXPECT_FALSE(Open() && Request(RW_REQ_SHOW_WINDOW, nullptr, 1));  // no device yet
    ASSERT_TRUE(RwKernel_Start());
    window.SetVisible(false);
    // The request reports success in a window as well, yet leaves the hidden window hidden.
    EXPECT_EQ(Request(RW_REQ_SHOW_WINDOW, nullptr, 1), 1);
    EXPECT_FALSE(window.IsVisible());
    // The device has to stop before another mode can be set.
    RwKernel_Stop();

    ASSERT_TRUE(RwKernel_SetVideoMode(FullScreenMode(0x600)));
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_EQ(Request(RW_REQ_SHOW_WINDOW, nullptr, 1), 1);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(Request(RW_REQ_SHOW_WINDOW, nullptr, 0), 1);
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(DriverTest, DeviceIdWritesSixteenBitsOnly) {
    ASSERT_TRUE(Open());
    // Filled with ones so that untouched bytes show: a 16-bit write of 2 changes the first word
    // and leaves 0xFFFF in the second.
    uint32_t value = 0xFFFFFFFFu;
    ASSERT_EQ(Request(RW_REQ_DEVICE_ID, &value), 1);
    uint16_t words[2];
    std::memcpy(words, &value, sizeof words);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 0xFFFF);
}

TEST_F(DriverTest, StandardSlotsWithoutAnOperationFail) {
    ASSERT_TRUE(Open());
    // Slots without an operation hold a function that returns 0 rather than a null pointer, so a
    // caller can call a slot without testing it.
    EXPECT_EQ(RwEngine->standard[0](nullptr, nullptr, 0), 0);
    EXPECT_EQ(RwEngine->standard[22](nullptr, nullptr, 0), 0);
    EXPECT_NE(RwEngine->standard[RW_STD_CREATE_SURFACE], RwEngine->standard[0]);

    // The array starts out null, so a null one[1] shows that filling stopped at the count.
    RwStandardFn one[RW_STANDARD_FN_COUNT] = {};
    RwDxDevice_FillStandardFunctions(one, 1);  // a count of 1 fills nothing but failures
    EXPECT_EQ(one[0](nullptr, nullptr, 0), 0);
    EXPECT_EQ(one[1], nullptr);
}

TEST_F(DriverTest, DriverBlockCarriesTheHandlerAndTheDepthRange) {
    // Open is enough here, as the block is filled before a device exists.
    ASSERT_TRUE(Open());
    const RwDriver& block = RwEngine->driver;
    EXPECT_EQ(block.gamma, 1.0f);
    EXPECT_EQ(block.systemHandler, RwDxDevice_SystemHandler);
    EXPECT_EQ(block.depthNear, 0.0f);
    EXPECT_EQ(block.depthFar, 1.0f);
    EXPECT_NE(block.setRenderState, nullptr);
    EXPECT_NE(block.getRenderState, nullptr);
}

TEST_F(DriverTest, AdapterRequests) {
    RecordingAdapter second = Recording().script.adapters[0];
    // 200 characters are more than the name buffer takes, so the name must be cut with room left
    // for its terminator.
    std::memset(second.identifier.Description, 'x', 200);
    Recording().script.adapters.push_back(second);
    ASSERT_TRUE(Open());

    EXPECT_EQ(RwKernel_GetCurrentSubSystem(), 0);
    char name[RW_SUBSYSTEM_NAME_SIZE];
    ASSERT_NE(RwKernel_GetSubSystemInfo(name, 0), nullptr);
    EXPECT_STREQ(name, "Recording adapter");
    ASSERT_NE(RwKernel_GetSubSystemInfo(name, 1), nullptr);
    EXPECT_EQ(std::strlen(name), RW_SUBSYSTEM_NAME_SIZE - 1u);  // cut to the buffer

    // Adapter numbers past the last are refused.
    EXPECT_EQ(Request(RW_REQ_SET_SUBSYSTEM, nullptr, 2), 0);
    EXPECT_EQ(RwDx.adapter, 0u);
    EXPECT_EQ(Request(RW_REQ_SET_SUBSYSTEM, nullptr, 1), 1);
    EXPECT_EQ(RwDx.adapter, 1u);
    // The second adapter is a copy of the first and has the same modes. A count of 7 again shows
    // that the list was rebuilt on the switch and not extended.
    EXPECT_EQ(RwKernel_GetVideoModeCount(), 7);
}

TEST_F(DriverTest, TextureMemoryAndLargestTexture) {
    ASSERT_TRUE(Open());
    int32_t value = 0;
    EXPECT_EQ(Request(RW_REQ_TEXTURE_MEMORY, &value), 0);  // no device yet
    ASSERT_TRUE(RwKernel_Start());
    ASSERT_EQ(Request(RW_REQ_TEXTURE_MEMORY, &value), 1);
    // The answer is in bytes: 256 << 20 is 268435456.
    EXPECT_EQ(value, 256 << 20);
    ASSERT_EQ(Request(19, &value), 1);
    EXPECT_EQ(value, 4096);
    // Codes 9 and 23 return 0, although the device runs by now.
    EXPECT_EQ(Request(9, &value), 0);
    EXPECT_EQ(Request(23, &value), 0);
}

TEST_F(DriverTest, CompressedTexturesFollowTheProfile) {
    // Support for compressed textures is known from Open on, without a device. Changing the
    // profile therefore takes a tear-down and a new Open.
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwDxDevice_SupportsCompressed(), 1);
    TearDown();
    Script(CapsProfileId::no_dxt);
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwDxDevice_SupportsCompressed(), 0);
}

}  // namespace
}  // namespace d3d9_driver_test
