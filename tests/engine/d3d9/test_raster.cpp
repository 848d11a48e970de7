// Device rasters: format choice, creation and destruction of every type,
// rasters of an explicit Direct3D format, and the default-pool objects
// released and made again around a device reset.

#include "driver_fixture.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/im3d_nodes.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"
#include "engine/d3d9/vertex_buffers.h"

namespace d3d9_driver_test {
namespace {

// The tests compare this with TakeFault().code to show that nothing was raised since the previous
// take; a call that succeeds right after a take reads back exactly this value.
constexpr uint32_t kNoFault = 0x80000000u;

// Keeps a list of the live rasters a test has made, so that each one is destroyed once, while the
// device it belongs to still exists.
class RasterTest : public DriverTest {
protected:
    // Rasters go before the base class tears the driver down. Clearing the list makes this
    // callable twice: some tests call it by hand to start again with another caps profile, and the
    // framework calls it once more at the end.
    void TearDown() override {
        for (RwSurface* raster : rasters) RwSurface_Destroy(raster);
        rasters.clear();
        DriverTest::TearDown();
    }

    // Refused creations come back as null and are not recorded, so a test may expect nullptr here
    // and still tear down normally.
    RwSurface* Create(int32_t width, int32_t height, uint32_t flags) {
        RwSurface* raster = RwSurface_Create(width, height, 0, flags);
        if (raster) rasters.push_back(raster);
        return raster;
    }

    // The same bookkeeping as Create, for rasters whose Direct3D format is given outright instead
    // of being chosen from the flags.
    RwSurface* WithFormat(int32_t width, int32_t height, D3DFORMAT format, uint32_t flags) {
        RwSurface* raster = RwDxSurface_CreateWithFormat(width, height, format, flags);
        if (raster) rasters.push_back(raster);
        return raster;
    }

    // Takes the raster off the list first; left there, it would be destroyed a second time by
    // TearDown.
    void Destroy(RwSurface* raster) {
        std::erase(rasters, raster);
        RwSurface_Destroy(raster);
    }

    std::vector<RwSurface*> rasters;
};

// One row of the format table. The low three bits of flags are the raster type and the higher bits
// the format word, so 0x2604 is type 4 with format 0x2600.
struct FormatCase {
    const char* what;
    CapsProfileId profile;
    uint32_t flags;     // type and format bits
    uint32_t expected;  // the format word asked for
    uint32_t fault;     // the generic code raised, or kNoFault
};

class FormatChoiceTest : public RasterTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatChoiceTest, ChoosesWhatTheDeviceTakes) {
    const FormatCase& c = GetParam();
    Script(c.profile);
    ASSERT_TRUE(Start());
    // Drops any fault left over from starting, so that the code read at the end can only come from
    // the choice itself.
    TakeFault();
    // The type is passed on its own as well as inside the flags: for 0x2604 the call is (4,
    // 0x2604).
    EXPECT_EQ(RwDxSurface_ChooseFormat(c.flags & 7, c.flags), c.expected);
    EXPECT_EQ(TakeFault().code, c.fault);
}

// A fault does not mean that no format comes back: 0x701 on a 32-bit display still yields 0x700,
// with code 0x8000000D raised beside it. Bit 0x8000 is carried through to the result where it was
// asked for, as in 0x8404 giving 0x8400.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatChoiceTest,
    ::testing::Values(
        FormatCase{"palette 888 without P8", CapsProfileId::no_p8_no_l8, 0x2604, 0x600, kNoFault},
        FormatCase{"palette 888 without P8, 16-bit display", CapsProfileId::depth16, 0x2604, 0x2600,
                   kNoFault},
        FormatCase{"luminance without L8", CapsProfileId::no_p8_no_l8, 0x404, 0x600, kNoFault},
        FormatCase{"luminance with L8", CapsProfileId::hw_vs2, 0x8404, 0x8400, kNoFault},
        FormatCase{"4-bit palette becomes 8-bit", CapsProfileId::hw_vs2, 0x4504, 0x2500, kNoFault},
        FormatCase{"palette, no pixel format", CapsProfileId::hw_vs2, 0x2000, 0x2500, kNoFault},
        FormatCase{"palette, no pixel format, no P8", CapsProfileId::no_p8_no_l8, 0x2000, 0x500,
                   kNoFault},
        FormatCase{"no format", CapsProfileId::hw_vs2, 0x8004, 0x8500, kNoFault},
        FormatCase{"565 kept", CapsProfileId::hw_vs2, 0x204, 0x200, kNoFault},
        FormatCase{"z at 32 bits", CapsProfileId::hw_vs2, 0x1, 0x900, kNoFault},
        FormatCase{"z with the matching format", CapsProfileId::hw_vs2, 0x901, 0x900, kNoFault},
        FormatCase{"z with a 16-bit format at 32 bits", CapsProfileId::hw_vs2, 0x701, 0x700,
                   0x8000000Du},
        FormatCase{"z at 16 bits", CapsProfileId::depth16, 0x701, 0x700, kNoFault},
        FormatCase{"camera", CapsProfileId::hw_vs2, 0x2, 0x500, kNoFault},
        FormatCase{"camera with another format", CapsProfileId::hw_vs2, 0x202, 0x200, 0x8000000Du},
        FormatCase{"camera texture", CapsProfileId::hw_vs2, 0x5, 0x600, kNoFault},
        FormatCase{"camera texture 565 at 32 bits", CapsProfileId::hw_vs2, 0x8205, 0x8600,
                   kNoFault},
        FormatCase{"camera texture 8888 at 16 bits", CapsProfileId::depth16, 0x505, 0x300,
                   kNoFault},
        FormatCase{"camera texture, 16-bit depth", CapsProfileId::depth16, 0x5, 0x200, kNoFault},
        FormatCase{"type 3", CapsProfileId::hw_vs2, 0x503, 0x500, 0x8000000Du}),
    [](const ::testing::TestParamInfo<FormatCase>& param) {
        // Test names may hold only letters, digits and underscores, and the descriptions contain
        // spaces and commas, so the cases are named by index.
        return "case" + std::to_string(param.index);
    });

// The profile already lacks P8 and L8. Refusing both 32-bit texture formats as well pushes each
// request one step further down: without these refusals 0x2604 and 0x404 would end at 0x600 on
// this profile.
TEST_F(RasterTest, RefusedChecksDecideTheFallbacks) {
    Script(CapsProfileId::no_p8_no_l8);
    // The first argument is the usage, here 0, so this refuses plain textures of the format and
    // says nothing about render targets.
    Recording().script.SetCheckDeviceFormat(0, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8,
                                            D3DERR_NOTAVAILABLE);
    Recording().script.SetCheckDeviceFormat(0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8,
                                            D3DERR_NOTAVAILABLE);
    ASSERT_TRUE(Start());
    EXPECT_EQ(RwDxSurface_ChooseFormat(4, 0x2604), 0x200u);  // palette 888 -> 565
    EXPECT_EQ(RwDxSurface_ChooseFormat(4, 0x404), 0x200u);   // luminance -> 565
    EXPECT_EQ(RwDxSurface_ChooseFormat(4, 0x504), 0x300u);   // 8888 -> 4444
}

// Splits one word into fields: 0x8684 has type 4 in its low three bits, the flag 0x80 in the rest
// of the low byte, and 0x86 in the second byte, which is stored shifted down by eight. The depth
// of 32 follows from the 0x600 pixel format.
TEST_F(RasterTest, TypeAndFormatFromCreationFlags) {
    ASSERT_TRUE(Start());
    RwSurface raster{};
    EXPECT_EQ(RwDxSurface_SetTypeAndFormat(&raster, 0x8604 | 0x80), 1);
    EXPECT_EQ(raster.type, 4);
    EXPECT_EQ(raster.flags, 0x80);
    EXPECT_EQ(raster.format, 0x86);
    EXPECT_EQ(raster.depth, 32);
}

TEST_F(RasterTest, TextureOfTheChosenFormat) {
    ASSERT_TRUE(Start());
    // 0x9504 is type 4 with pixel format 0x500, plus 0x8000 for mip levels and 0x1000 for having
    // them generated.
    RwSurface* raster = Create(100, 60, 0x9504);  // mipmapped, generated
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 64);  // mip levels need powers of two here
    EXPECT_EQ(raster->height, 32);
    const RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    EXPECT_EQ(raster->depth, 32);
    EXPECT_EQ(raster->format, 0x95);
    EXPECT_EQ(ext->alpha, 1);
    EXPECT_EQ(ext->mipGen, 1);
    EXPECT_EQ(ext->format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(ext->lockedLevel, RW_DX_NO_LEVEL);
    // The numbers are width, height, levels, usage, format and pool. Level count 0 asks for the
    // full chain, 0x400 is D3DUSAGE_AUTOGENMIPMAP, 21 is D3DFMT_A8R8G8B8 and 1 is the managed
    // pool.
    EXPECT_EQ(Log(), "CreateTexture tex1 64 32 0 0x400 21 1\n");
    EXPECT_FALSE(RwDxSurface_IsListed(raster));  // managed: survives resets
}

TEST_F(RasterTest, SizesFollowTheDeviceRules) {
    Script(CapsProfileId::pow2_square);
    ASSERT_TRUE(Start());
    // Each side is first rounded down to a power of two, 100 to 64 and 300 to 256, and then the
    // larger is cut to the smaller to make a square.
    RwSurface* raster = Create(100, 300, 0x604);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 64);
    EXPECT_EQ(raster->height, 64);

    // The small side decides here too: 3 rounds down to 2, and the width follows it however large
    // it was.
    int32_t width = 5000, height = 3;
    RwDxSurface_FitSize(&width, &height, 0x4);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
}

TEST_F(RasterTest, NonPowerOfTwoSizesStayWhereTheCapsAllowThem) {
    ASSERT_TRUE(Start());
    int32_t width = 100, height = 300;
    RwDxSurface_FitSize(&width, &height, 0x4);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 300);
    // Only the mipmap bit 0x8000 differs from the call above; the sizes go in still unrounded, as
    // the first call left them alone.
    RwDxSurface_FitSize(&width, &height, 0x8004);  // mipmapped textures must be powers of two
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 256);
}

TEST_F(RasterTest, CameraRasterLargerThanTheClientAreaIsRefused) {
    ASSERT_TRUE(Start());
    TakeFault();
    EXPECT_EQ(Create(800, 600, RW_SURFACE_CAMERA), nullptr);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 1u);
    EXPECT_EQ(fault.code, 2u);

    // With RW_SURFACE_DONT_ALLOCATE the size check is skipped, so a camera raster record can be
    // larger than the window it would show in.
    RwSurface* unstored = Create(800, 600, uint32_t{RW_SURFACE_CAMERA} | RW_SURFACE_DONT_ALLOCATE);
    ASSERT_NE(unstored, nullptr);
    EXPECT_EQ(TakeFault().code, kNoFault);

    RwSurface* camera = Create(640, 480, RW_SURFACE_CAMERA);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->depth, 32);
    // The flag was not passed in: creation sets it, because a camera raster owns no device object
    // of its own. The empty log below shows the same.
    EXPECT_EQ(camera->flags, RW_SURFACE_DONT_ALLOCATE);
    EXPECT_EQ(camera->format, 0x05);
    EXPECT_EQ(RwDxSurface_Ext(camera)->format, D3DFMT_A8R8G8B8);
    // It has no storage, yet it is on the list that is walked around a device reset, since its
    // size has to follow the back buffer.
    EXPECT_TRUE(RwDxSurface_IsListed(camera));
    EXPECT_EQ(Log(), "");
}

TEST_F(RasterTest, WindowSizedZRasterSharesTheDeviceDepthSurface) {
    ASSERT_TRUE(Start());
    IDirect3DSurface9* depth = RwDx.depthSurface;
    // AddRef returns the count including this new reference. If creating and destroying the shared
    // raster leaves the count balanced, the Release below must return exactly one less; a raster
    // that dropped a reference it never took would make it lower.
    const uint32_t before = depth->AddRef();
    RwSurface* shared = Create(640, 480, RW_SURFACE_DEPTH);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(RwDxSurface_Ext(shared)->object, depth);
    EXPECT_EQ(shared->depth, 32);
    EXPECT_EQ(shared->format, 0x09);
    Destroy(shared);
    EXPECT_EQ(depth->Release(), before - 1);  // nothing released it meanwhile
    EXPECT_EQ(Log(), "");

    // Smaller than the window, so it cannot stand for the device's depth buffer and gets its own
    // surface. Managed resources are evicted first, and 75 is D3DFMT_D24S8.
    RwSurface* own = Create(256, 256, RW_SURFACE_DEPTH);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Log(), "EvictManagedResources\nCreateDepthStencilSurface surf1 256 256 75 0 0 0\n");
    EXPECT_TRUE(RwDxSurface_IsListed(own));
}

TEST_F(RasterTest, ZRasterFormatMustMatchTheDepthBuffer) {
    ASSERT_TRUE(Start());
    TakeFault();
    // 0x900 is the format chosen for a 32-bit display, so naming it outright is accepted, while
    // 0x700 belongs to a 16-bit depth buffer and is refused.
    EXPECT_NE(Create(64, 64, RW_SURFACE_DEPTH | 0x900), nullptr);
    EXPECT_EQ(Create(64, 64, RW_SURFACE_DEPTH | 0x700), nullptr);
    EXPECT_EQ(TakeFault().code, 0x8000000Du);
    // Ends the first device by hand so that another profile can be scripted before the second
    // Start. Pointers to earlier rasters are dead from here on.
    TearDown();

    Script(CapsProfileId::depth16);
    ASSERT_TRUE(Start());
    RwSurface* z = Create(64, 64, RW_SURFACE_DEPTH | 0x700);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->depth, 16);
    EXPECT_EQ(RwDxSurface_Ext(z)->format, D3DFMT_D16);
}

// A side of zero is accepted, not refused: the raster record is made, but no call reaches the
// device. One zero side is enough, as the 0 by 16 texture shows.
TEST_F(RasterTest, EmptyRastersHaveNoStorage) {
    ASSERT_TRUE(Start());
    RwSurface* camera = Create(0, 0, RW_SURFACE_CAMERA);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->flags & RW_SURFACE_DONT_ALLOCATE, RW_SURFACE_DONT_ALLOCATE);
    EXPECT_TRUE(RwDxSurface_IsListed(camera));
    RwSurface* texture = Create(0, 16, 0x504);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->stride, 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(RasterTest, MipCounts) {
    ASSERT_TRUE(Start());
    int32_t count = 0;
    // Nothing is allocated, so the count has to be worked out from the size: 256 halves down to 1
    // in 9 levels, and the shorter side stays at 1 once it gets there.
    RwSurface* bare = Create(256, 64, 0x8504 | RW_SURFACE_DONT_ALLOCATE);
    ASSERT_EQ(RwDxSurface_MipCount(&count, bare, 0), 1);
    EXPECT_EQ(count, 9);
    RwSurface* empty = Create(0, 0, 0x8504);
    RwDxSurface_MipCount(&count, empty, 0);
    EXPECT_EQ(count, 0);
    RwSurface* single = Create(256, 64, 0x504);
    RwDxSurface_MipCount(&count, single, 0);
    EXPECT_EQ(count, 1);  // the device texture's levels
    EXPECT_EQ(RwSurface_GetLevelCount(Create(256, 64, 0x8504)), 9);
    // Depth rasters report a single level.
    RwDxSurface_MipCount(&count, Create(64, 64, RW_SURFACE_DEPTH), 0);
    EXPECT_EQ(count, 1);
}

// Palette numbers come from a pool shared by both palette formats. A number is unique among live
// rasters and goes back when its raster is destroyed.
TEST_F(RasterTest, PalettisedTexturesReusePaletteNumbers) {
    ASSERT_TRUE(Start());
    RwSurface* first = Create(16, 16, 0x2504);
    RwSurface* second = Create(16, 16, 0x2604);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->depth, 8);
    EXPECT_EQ(RwDxSurface_Ext(first)->format, D3DFMT_P8);
    EXPECT_TRUE(RwDxSurface_IsListed(first));
    // Copied out before Destroy, because the palette record cannot be read through the raster
    // afterwards.
    const uint32_t number = RwDxSurface_Ext(first)->palette->number;
    EXPECT_NE(RwDxSurface_Ext(second)->palette->number, number);
    Destroy(first);
    RwSurface* third = Create(16, 16, 0x2504);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(RwDxSurface_Ext(third)->palette->number, number);
}

TEST_F(RasterTest, PaletteNeedsP8AndAnAlphaPaletteFor8888) {
    Script(CapsProfileId::hw_vs2);
    // The caps are changed before Start so that the driver comes up with them. P8 itself stays
    // available; only palettes with alpha are taken away.
    Recording().script.profile.caps.TextureCaps &= ~D3DPTEXTURECAPS_ALPHAPALETTE;
    ASSERT_TRUE(Start());
    // 0x2500 is the palette with alpha and is refused, while 0x2600, the one without, still works.
    EXPECT_EQ(Create(16, 16, 0x2504), nullptr);
    RwSurface* opaque = Create(16, 16, 0x2604);
    ASSERT_NE(opaque, nullptr);
    // The format choice would answer with an 8-bit palette, but creation does not quietly accept
    // that substitute: the caller gets null and a fault.
    EXPECT_EQ(Create(16, 16, 0x4604), nullptr);  // a 4-bit palette is never made
    EXPECT_EQ(TakeFault().code, 0x8000000Du);
    RwSurface* chosen = Create(16, 16, 0x2004);  // no pixel format: 888 without alpha palettes
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->format, 0x26);
}

TEST_F(RasterTest, FailedTextureCreationRaises) {
    ASSERT_TRUE(Start());
    TakeFault();
    // Fails the next CreateTexture only. A palettised raster is used because it has already taken
    // a palette number when the texture fails, and that number must be returned.
    Recording().script.Queue(ScriptedCall::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(16, 16, 0x2504), nullptr);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 1u);
    EXPECT_EQ(fault.code, 2u);
    // The palette number went back.
    RwSurface* next = Create(16, 16, 0x2504);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(RwDxSurface_Ext(next)->palette->number, 0u);
}

TEST_F(RasterTest, CameraTextureIsADefaultPoolRenderTarget) {
    ASSERT_TRUE(Start());
    RwSurface* target = Create(128, 128, RW_SURFACE_CAMERA_TEXTURE);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->format, 0x06);
    EXPECT_EQ(target->depth, 32);
    EXPECT_TRUE(RwDxSurface_IsListed(target));
    // Usage 0x1 is D3DUSAGE_RENDERTARGET, 22 is D3DFMT_X8R8G8B8 and pool 0 is the default pool,
    // whose contents do not survive a reset; hence the place on the list.
    EXPECT_EQ(Log(), "EvictManagedResources\nCreateTexture tex1 128 128 1 0x1 22 0\n");

    ClearLog();
    EXPECT_EQ(RwDxDevice_SetRenderTargetRaster(0, target), 1);
    // Setting the target that is already set succeeds without a device call, so the log holds a
    // single line for both.
    EXPECT_EQ(RwDxDevice_SetRenderTargetRaster(0, target), 1);
    EXPECT_EQ(Log(), "SetRenderTarget 0 tex1.0\n");
    // Puts the back buffer back so that the raster is no longer the render target when TearDown
    // destroys it.
    EXPECT_EQ(RwDxDevice_SetRenderTarget(0, RwDx.backBuffer), 1);
}

TEST_F(RasterTest, CameraTextureFallsBackToTheBackBufferFormat) {
    ASSERT_TRUE(Start());
    TakeFault();
    // D3DERR_NOTAVAILABLE is answered by a second attempt in the back buffer's format. The failed
    // attempt used up no name, so the texture that is made is still tex1.
    Recording().script.Queue(ScriptedCall::CreateTexture, D3DERR_NOTAVAILABLE);
    RwSurface* target = Create(64, 64, RW_SURFACE_CAMERA_TEXTURE | 0x200);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(Lines().back(), "CreateTexture tex1 64 64 1 0x0 21 0");
    // The record describes what was really made, not what was asked: 0x200 went in and 0x05 comes
    // out, with the depth to match.
    EXPECT_EQ(target->format, 0x05);
    EXPECT_EQ(target->depth, 32);
    EXPECT_EQ(RwDxSurface_Ext(target)->format, D3DFMT_A8R8G8B8);

    // Running out of memory is not retried. Only one failure is queued, so a second attempt would
    // have succeeded and returned a raster.
    Recording().script.Queue(ScriptedCall::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(64, 64, RW_SURFACE_CAMERA_TEXTURE), nullptr);
    EXPECT_EQ(TakeFault().code, 2u);
    // A palettised format cannot be a render target and is refused.
    EXPECT_EQ(Create(64, 64, RW_SURFACE_CAMERA_TEXTURE | 0x2000), nullptr);
}

TEST_F(RasterTest, CompressedFormatsAndTheirAlpha) {
    ASSERT_TRUE(Start());
    struct Case {
        // The pixel byte is the nearest uncompressed format, 0x02 for DXT1 and 0x03 for the two
        // with alpha; the mipmap bit is added to it, so DXT1 reads back as 0x82.
        D3DFORMAT format;
        uint8_t alpha;
        uint8_t pixel;
    };
    for (const Case& c :
         {Case{D3DFMT_DXT1, 0, 0x02}, Case{D3DFMT_DXT3, 1, 0x03}, Case{D3DFMT_DXT5, 1, 0x03}}) {
        RwSurface* raster = WithFormat(64, 64, c.format, RW_SURFACE_TEXTURE | 0x8000);
        ASSERT_NE(raster, nullptr);
        const RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
        EXPECT_EQ(ext->alpha, c.alpha);
        // Only the high half of mipGen is compared here; the low half carries the setting for
        // generated levels.
        EXPECT_EQ(ext->mipGen & 0xF0, 0x10);
        EXPECT_EQ(raster->format, 0x80 | c.pixel);
        EXPECT_EQ(raster->depth, 16);
        EXPECT_EQ(raster->flags & RW_SURFACE_DONT_ALLOCATE, 0);
        EXPECT_FALSE(RwDxSurface_IsListed(raster));
    }
    // Starts over with a device that has no compressed textures; the same request must then fail.
    TearDown();
    Script(CapsProfileId::no_dxt);
    ASSERT_TRUE(Start());
    EXPECT_EQ(WithFormat(64, 64, D3DFMT_DXT1, RW_SURFACE_TEXTURE), nullptr);
}

TEST_F(RasterTest, ExplicitFormatsTakeTheirTableEntries) {
    ASSERT_TRUE(Start());
    // 0x9000 is the mipmap and generation bits together, seen in the log as level count 0 and
    // usage 0x400. They also appear in the format byte, 0x94.
    RwSurface* luminance = WithFormat(32, 32, D3DFMT_L8, RW_SURFACE_TEXTURE | 0x9000);
    ASSERT_NE(luminance, nullptr);
    EXPECT_EQ(luminance->format, 0x94);
    EXPECT_EQ(luminance->depth, 8);
    EXPECT_EQ(RwDxSurface_Ext(luminance)->mipGen, 1);
    EXPECT_EQ(Lines().back(), "CreateTexture tex1 32 32 0 0x400 50 1");

    RwSurface* palettised = WithFormat(32, 32, D3DFMT_P8, RW_SURFACE_TEXTURE);
    ASSERT_NE(palettised, nullptr);
    EXPECT_NE(RwDxSurface_Ext(palettised)->palette, nullptr);
    EXPECT_EQ(palettised->format, 0x20);

    RwSurface* depth = WithFormat(32, 32, D3DFMT_D24S8, RW_SURFACE_TEXTURE | 0x8000);
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(RwDxSurface_IsListed(depth));
    // The name counts the textures made so far, the palettised one being tex2. Usage 0x2 is
    // D3DUSAGE_DEPTHSTENCIL, which requires the default pool, so this raster is listed for resets
    // although its type is a plain texture.
    EXPECT_EQ(Lines().back(), "CreateTexture tex3 32 32 0 0x2 75 0");

    RwSurface* target = WithFormat(32, 32, D3DFMT_A8R8G8B8, RW_SURFACE_CAMERA_TEXTURE);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(RwDxSurface_IsListed(target));

    // Normal rasters never have mip levels.
    ASSERT_NE(WithFormat(32, 32, D3DFMT_A8R8G8B8, RW_SURFACE_NORMAL | 0x9000), nullptr);
    // Both mip bits were asked for and both are dropped: one level and no generation usage. The
    // texture is managed like an ordinary one.
    EXPECT_EQ(Lines().back(), "CreateTexture tex5 32 32 1 0x0 21 1");
    EXPECT_EQ(WithFormat(32, 32, D3DFMT_D32, RW_SURFACE_TEXTURE), nullptr);  // no depth texture
    // 21 + 100 is 121, which names no Direct3D format; such a value is refused like an unsupported
    // one.
    EXPECT_EQ(WithFormat(32, 32, D3DFMT_A8R8G8B8 + 100, RW_SURFACE_TEXTURE), nullptr);
}

// The stages hold plain pointers to their raster, so destruction has to clear every stage that
// still shows it, here 0 and 3, or a later draw would use a dead texture.
TEST_F(RasterTest, DestroyUnbindsTheRasterFromItsStages) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Create(16, 16, 0x504);
    RwDxStates_SetStageRaster(raster, 0);
    RwDxStates_SetStageRaster(raster, 3);
    ClearLog();
    Destroy(raster);
    EXPECT_EQ(RwDxStates_GetStageRaster(0), nullptr);
    EXPECT_EQ(RwDxStates_GetStageRaster(3), nullptr);
    EXPECT_EQ(Log(), "SetTexture 0 null\nSetTexture 3 null\n");
    // Starts at 1 so that the 0 expected below must have been written by the getter.
    uint32_t blending = 1;
    RwDxStates_GetRender(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, 0u);
}

TEST_F(RasterTest, SubRastersShareTheirParentsSetting) {
    ASSERT_TRUE(Start());
    RwSurface* parent = Create(64, 64, 0x504);
    // Created empty and without storage; the size, depth and format come from MakeSubSurface,
    // which ties it to the parent.
    RwSurface* sub = Create(0, 0, 0x504 | RW_SURFACE_DONT_ALLOCATE);
    const RwRect rect = {8, 8, 16, 16};
    ASSERT_NE(RwSurface_MakeSubSurface(sub, parent, &rect), nullptr);
    EXPECT_EQ(sub->parent, parent);
    EXPECT_EQ(sub->depth, 32);
    EXPECT_EQ(sub->format, parent->format);
    int32_t count = 0;
    RwDxSurface_MipCount(&count, sub, 0);
    EXPECT_EQ(count, 1);
}

TEST_F(RasterTest, CubeFaceAndAlphaSettings) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Create(16, 16, 0x504);
    EXPECT_EQ(RwDxSurface_IsCube(raster), 0);
    // Set by hand because Create makes flat textures. The low bit marks a cube and the high half
    // holds the face, so face 3 gives 0x30 | 1 = 0x31.
    RwDxSurface_Ext(raster)->cube = 1;
    RwDxSurface_SetCubeFace(raster, 3);
    EXPECT_EQ(RwDxSurface_Ext(raster)->cube, 0x31);
    EXPECT_EQ(RwDxSurface_IsCube(raster), 1);
    EXPECT_TRUE(RwDxSurface_CanMipCube());
}

// The other default-pool objects a Reset needs gone (none is logged).
void ReleaseImmediateBuffers() {
    RwDxIm2D_Close();
    RwDxIm3D_Close();
    RwDxBuffers_ReleaseForReset();
}

// Follows the order a reset needs: release everything in the default pool, Reset, fetch the
// device's new surfaces, then restore the rasters. Direct3D 9 refuses to Reset while a
// default-pool object is alive.
TEST_F(RasterTest, ReleaseAndRestoreAroundAResetMakeExactlyTheListedObjects) {
    ASSERT_TRUE(Start());
    Create(64, 64, 0x504);                                   // managed: kept
    RwSurface* palettised = Create(16, 16, 0x2504);          // palette entries sent again
    WithFormat(32, 32, D3DFMT_D24S8, RW_SURFACE_TEXTURE);    // depth texture
    Create(128, 128, RW_SURFACE_CAMERA_TEXTURE);             // render target
    Create(256, 256, RW_SURFACE_DEPTH);                      // its own depth surface
    RwSurface* shared = Create(640, 480, RW_SURFACE_DEPTH);  // the device's
    RwSurface* camera = Create(320, 240, RW_SURFACE_CAMERA);
    // Failed creations are not recorded, so seven entries prove that every raster above was made.
    ASSERT_EQ(rasters.size(), 7u);
    ClearLog();

    ReleaseImmediateBuffers();
    ASSERT_EQ(RwDxSurface_ReleaseForReset(), 1);
    window.SetSize(800, 600);
    // With zero sizes a windowed Reset takes the back buffer size from the client area, here the
    // new 800 by 600.
    RwDx.present.BackBufferWidth = RwDx.present.BackBufferHeight = 0;
    ASSERT_EQ(RwDx.device->Reset(&RwDx.present), D3D_OK);  // nothing left in the default pool
    // Must come before the restore: the window-sized depth raster takes its surface from
    // RwDx.depthSurface, which is a new object after the Reset.
    RwDxDevice_FetchSurfaces();
    ASSERT_EQ(RwDxSurface_RestoreAfterReset(), 1);
    const std::string number = std::to_string(RwDxSurface_Ext(palettised)->palette->number);
    // Restoring runs from the newest raster to the oldest: depth surface, render target, depth
    // texture, palette. The managed texture, the shared depth raster and the camera raster add no
    // line, having nothing of their own to make again.
    EXPECT_EQ(Log(),
              "Reset 800 600 21 1 3 1 1 75 0 0x80000000\n"
              "EvictManagedResources\nCreateDepthStencilSurface surf2 256 256 75 0 0 0\n"
              "EvictManagedResources\nCreateTexture tex5 128 128 1 0x1 22 0\n"
              "CreateTexture tex6 32 32 1 0x2 75 0\n"
              "SetPaletteEntries " +
                  number + "\n");
    EXPECT_EQ(RwDxSurface_Ext(shared)->object, RwDx.depthSurface);
    EXPECT_EQ(shared->width, 800);
    EXPECT_EQ(shared->height, 600);
    EXPECT_EQ(camera->width, 400);  // half the back buffer, as before
    EXPECT_EQ(camera->height, 300);
    RwDx.mode.width = 800;
    RwDx.mode.height = 600;
}

TEST_F(RasterTest, FailedRestoreAnswersZero) {
    ASSERT_TRUE(Start());
    Create(128, 128, RW_SURFACE_CAMERA_TEXTURE);
    ReleaseImmediateBuffers();
    ASSERT_EQ(RwDxSurface_ReleaseForReset(), 1);
    ASSERT_EQ(RwDx.device->Reset(&RwDx.present), D3D_OK);
    RwDxDevice_FetchSurfaces();
    // Queued after the Reset so that the failure hits the restore and nothing earlier.
    Recording().script.Queue(ScriptedCall::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(RwDxSurface_RestoreAfterReset(), 0);
    // The raster stays on the list after the failure, so calling again is enough to finish the
    // job.
    EXPECT_EQ(RwDxSurface_RestoreAfterReset(), 1);  // the next attempt makes it
}

}  // namespace
}  // namespace d3d9_driver_test
