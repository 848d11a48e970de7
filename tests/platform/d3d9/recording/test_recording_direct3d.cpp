/*
 * Checks what Direct3DCreate9 returns and how the resulting object answers questions about
 * adapters, modes and formats before a device exists, ending with device creation itself. The
 * answers come from the script held by Recording(), which is read at the time of each call, so
 * tests change it while the object is alive and see the next answer follow. A profile supplies the
 * general behaviour and the script can override single answers. The backend has to be selected
 * before Direct3DCreate9, and the object has to exist before CreateDevice.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "recording_fixture.h"

namespace d3d9_test {
namespace {

TEST_F(RecordingTest, CreateAnswersNullForWrongVersionOrScriptedFailure) {
    // Selecting a working backend first means the null below comes from the version number and not
    // from having no factory.
    test::RecordingBackend_Use();
    EXPECT_EQ(Direct3DCreate9(30), nullptr);
    // The version is now right, so the scripted failure is what makes the result null.
    Recording().script.failCreate = true;
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST_F(RecordingTest, OnlyTheSelectedFactoryMakesTheObject) {
    // The factory lambda captures nothing, so it can pass as a plain function, and can count only
    // in a static. It is set to zero separately because a static keeps its value if the test is
    // repeated in one process.
    static int made;
    made = 0;
    Direct3DSetFactory([]() -> IDirect3D9* {
        ++made;
        return nullptr;
    });
    // The factory's own null is handed on to the caller, and the count shows it was asked exactly
    // once.
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    EXPECT_EQ(made, 1);
    // With no backend chosen there is no object, rather than one that draws nowhere.
    Direct3DSetFactory(nullptr);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    // Still 1: the replaced factory was not called again.
    EXPECT_EQ(made, 1);
    // Puts the recording backend back, so the object kept in d3d is a real one.
    test::RecordingBackend_Use();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(d3d, nullptr);
}

TEST_F(RecordingTest, AdaptersModesAndIdentifiers) {
    OpenDirect3D();
    RecordingRig& rig = Recording();
    // The second adapter starts as a copy of the first, and the two are then made to differ. The
    // object already exists at this point, so the count of 2 below shows that it does not keep an
    // adapter list from its creation.
    rig.script.adapters.push_back(rig.script.adapters[0]);
    rig.script.adapters[0].capsAvailable = false;
    std::strcpy(rig.script.adapters[1].identifier.Description, "Second");
    rig.script.adapters[1].desktop = {800, 600, 75, D3DFMT_R5G6B5};

    EXPECT_EQ(d3d->GetAdapterCount(), 2u);
    D3DCAPS9 caps;
    // An adapter that exists but has no capabilities answers D3DERR_NOTAVAILABLE, while index 2,
    // past the end of the list, answers D3DERR_INVALIDCALL.
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // The ordinal follows the adapter asked about, not the one its entry was copied from.
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    EXPECT_EQ(d3d->GetDeviceCaps(2, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);

    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Second");

    EXPECT_EQ(d3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 4u);
    EXPECT_EQ(d3d->GetAdapterModeCount(1, D3DFMT_A2R10G10B10), 0u);
    // A count has no room for an error code, so an unknown adapter gives 0, just like a format
    // without modes.
    EXPECT_EQ(d3d->GetAdapterModeCount(7, D3DFMT_X8R8G8B8), 0u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 2, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.RefreshRate, 75u);
    // An enumerated mode carries the format asked for, although this adapter's desktop is R5G6B5.
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // With four modes the valid indices are 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 4, &mode), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3D_OK);
    // The current mode, by contrast, is the scripted desktop with its own format.
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(mode.RefreshRate, 75u);
}

// One question for CheckDeviceFormat and the answer the profile must give. The display format is
// not part of the row, because it is taken from the profile.
struct FormatCheck {
    CapsProfileId profile;
    uint32_t usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
};

TEST_F(RecordingTest, CheckDeviceFormatPerProfile) {
    constexpr uint32_t rt = D3DUSAGE_RENDERTARGET, ds = D3DUSAGE_DEPTHSTENCIL,
                       autogen = D3DUSAGE_AUTOGENMIPMAP;
    // D3DOK_NOAUTOGEN is a success code: such a texture can be created, but its mip levels are not
    // generated. That is why DXT1 and P8 give it under autogen yet plain D3D_OK without it. The
    // rows for the lesser profiles pair refusals with a near neighbour that still works, such as
    // A8L8 beside L8.
    const FormatCheck cases[] = {
        {CapsProfileId::hw_vs2, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {CapsProfileId::hw_vs2, 0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3D_OK},
        {CapsProfileId::hw_vs2, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {CapsProfileId::hw_vs2, rt, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
        {CapsProfileId::hw_vs2, rt, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {CapsProfileId::hw_vs2, ds, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {CapsProfileId::hw_vs2, ds, D3DRTYPE_TEXTURE, D3DFMT_D16, D3D_OK},
        {CapsProfileId::hw_vs2, ds, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {CapsProfileId::hw_vs2, autogen, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {CapsProfileId::hw_vs2, autogen | rt, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {CapsProfileId::hw_vs2, autogen, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DOK_NOAUTOGEN},
        {CapsProfileId::hw_vs2, autogen, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DOK_NOAUTOGEN},
        {CapsProfileId::hw_vs2, 0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {CapsProfileId::no_dxt, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {CapsProfileId::no_dxt, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3DERR_NOTAVAILABLE},
        {CapsProfileId::no_p8_no_l8, 0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {CapsProfileId::no_p8_no_l8, 0, D3DRTYPE_TEXTURE, D3DFMT_L8, D3DERR_NOTAVAILABLE},
        {CapsProfileId::no_p8_no_l8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8L8, D3D_OK},
        {CapsProfileId::depth16, ds, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {CapsProfileId::depth16, ds, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
        {CapsProfileId::depth16, ds, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
    };
    for (const FormatCheck& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.profile) << " usage " << c.usage
                                        << " format " << c.format);
        // Has to come before the display format is read, since that belongs to the profile just
        // loaded. With another profile's display format the call could be refused before the row's
        // own format is considered.
        Recording().script.Reset(c.profile);
        const D3DFORMAT display = Recording().script.profile.displayFormat;
        // The object is opened on the first row and then reused; later rows change its answers
        // through the script alone.
        if (d3d == nullptr) OpenDirect3D(c.profile);
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, c.usage, c.type, c.format),
                  c.expected);
    }
}

TEST_F(RecordingTest, DisplayPairingsAndDepthMatchPerProfile) {
    OpenDirect3D(CapsProfileId::hw_vs2);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 1), D3D_OK);
    // The same pairing that succeeds for the hardware device is unavailable for the reference
    // device.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 1),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
                                          D3DFMT_D16),
              D3D_OK);
    // The adapter format is a display format: one with alpha is refused.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                     D3DFMT_A8R8G8B8),
              D3DERR_INVALIDCALL);

    // Swaps the profile under the live object: the 32-bit display pairing accepted above is now
    // refused, and a 16-bit one takes its place.
    Recording().script.Reset(CapsProfileId::depth16);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 1),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, 1), D3D_OK);
    EXPECT_EQ(
        d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D16),
        D3D_OK);
    // D16 matches on this display with an R5G6B5 target, so it is the A8R8G8B8 target that causes
    // the refusal.
    EXPECT_EQ(
        d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, D3DFMT_D16),
        D3DERR_NOTAVAILABLE);
}

TEST_F(RecordingTest, ScriptedCheckAnswersReplaceTheProfile) {
    OpenDirect3D();
    RecordingScript& script = Recording().script;
    // Each override is keyed by the formats, usage and type given to it. This one takes no
    // windowed flag, and the query below asks with windowed set to 0.
    script.SetCheckDeviceType(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE);
    script.SetCheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8,
                                D3DERR_NOTAVAILABLE);
    script.SetCheckDepthStencilMatch(D3DFMT_X8R8G8B8, D3DFMT_D32, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 0),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    // D24X8 differs from the overridden D24S8 in the format alone and still gets the profile's
    // answer, so an override does not spread to similar questions.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_D24X8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8,
                                          D3DFMT_D32),
              D3DERR_NOTAVAILABLE);
}

TEST_F(RecordingTest, CreateDeviceWritesBackTheWindowedSize) {
    OpenDirect3D();
    Recording().script.clientSizeQuery = [](HWND window, uint32_t* width, uint32_t* height) {
        // Answering for one window handle alone proves which handle is asked about: CreateDevice
        // gets a null focus window, so 320 x 200 can only come through hDeviceWindow.
        if (window != reinterpret_cast<HWND>(0x10)) return false;
        *width = 320;
        *height = 200;
        return true;
    };
    params = WindowedParams();
    // An unknown format in windowed mode asks for the desktop's, which must be written back into
    // params along with the size.
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.hDeviceWindow = reinterpret_cast<HWND>(0x10);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                &params, &device),
              D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 320u);
    EXPECT_EQ(params.BackBufferHeight, 200u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);  // the desktop's
    IDirect3DSurface9* back = nullptr;
    // Checks that the surface really made has the size reported in params, and not just that the
    // structure was filled in.
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    // GetRenderTarget handed out a reference of its own, which has to be given back.
    back->Release();
    // The line holds the settled values, 320 200 and format 22 (X8R8G8B8), rather than the unknown
    // format passed in. The getters called since creation add no line.
    EXPECT_EQ(Log(), "CreateDevice 0 1 0x40 320 200 22 1 3 1 1 75 0 0x80000000\n");
}

// One CreateDevice attempt and its result. Width and height of 0 go with the windowed rows, where
// the size is left to the window.
struct DeviceRefusal {
    CapsProfileId profile;
    uint32_t behavior;
    bool windowed;
    uint32_t width, height;
    D3DFORMAT depth;
    HRESULT expected;
};

TEST_F(RecordingTest, CreateDeviceRefusesWhatTheAdapterCannotDo) {
    constexpr uint32_t hw = D3DCREATE_HARDWARE_VERTEXPROCESSING,
                       sw = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Hardware vertex processing needs an adapter that offers it, a pure device needs hardware
    // processing, and hardware and software exclude each other. The two accepted rows at the end
    // keep the test from passing if creation were simply refused throughout.
    const DeviceRefusal cases[] = {
        {CapsProfileId::no_tnl, hw, true, 0, 0, D3DFMT_D24S8, D3DERR_INVALIDCALL},
        {CapsProfileId::no_tnl, sw | D3DCREATE_PUREDEVICE, true, 0, 0, D3DFMT_D24S8,
         D3DERR_INVALIDCALL},
        {CapsProfileId::hw_vs2, hw | sw, true, 0, 0, D3DFMT_D24S8, D3DERR_INVALIDCALL},
        {CapsProfileId::hw_vs2, hw, false, 1280, 1024, D3DFMT_D24S8,
         D3DERR_INVALIDCALL},  // no such mode
        {CapsProfileId::hw_vs2, hw, true, 0, 0, D3DFMT_A8R8G8B8,
         D3DERR_INVALIDCALL},  // not a depth format
        {CapsProfileId::no_tnl, sw, true, 0, 0, D3DFMT_D24S8, D3D_OK},
        {CapsProfileId::hw_vs2, hw | D3DCREATE_PUREDEVICE, false, 800, 600, D3DFMT_D24S8, D3D_OK},
    };
    for (const DeviceRefusal& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.profile) << " behavior " << c.behavior);
        // Every row selects its backend afresh and uses a local object, so nothing carries over
        // from the row before.
        test::RecordingBackend_Use(c.profile);
        IDirect3D9* object = Direct3DCreate9(D3D_SDK_VERSION);
        // Rebuilt for each row because CreateDevice writes into the structure it is given.
        D3DPRESENT_PARAMETERS p = WindowedParams();
        p.Windowed = c.windowed;
        p.BackBufferWidth = c.width;
        p.BackBufferHeight = c.height;
        p.AutoDepthStencilFormat = c.depth;
        IDirect3DDevice9* made = nullptr;
        EXPECT_EQ(object->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, c.behavior, &p, &made),
                  c.expected);
        // A refusal must leave the output pointer null, and a success must set it.
        EXPECT_EQ(made != nullptr, c.expected == D3D_OK);
        // The device goes before the object that created it.
        if (made != nullptr) made->Release();
        object->Release();
    }
}

}  // namespace
}  // namespace d3d9_test
