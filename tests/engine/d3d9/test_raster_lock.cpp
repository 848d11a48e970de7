// Raster locks and palettes, clears of the drawing context, and rendering
// one raster into another.

#include <cstring>

#include "driver_fixture.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture_module.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/raster_clear.h"
#include "engine/d3d9/raster_lock.h"
#include "engine/d3d9/raster_render.h"
#include "engine/d3d9/render_states.h"

namespace d3d9_driver_test {
namespace {

// Converted to uint32_t so that the flags combined from it are unsigned integers and not
// enumerators.
constexpr uint32_t kTexture = uint32_t{RW_SURFACE_TEXTURE};
constexpr uint32_t kMipmapped = kTexture | RW_SURFACE_CREATE_MIPMAP;
constexpr uint32_t kAutoMipmapped = kMipmapped | RW_SURFACE_CREATE_AUTO_MIPMAP;
// 0x2000 is the 8-bit palette and 0x600 the 888 pixel format, so the palette needs no alpha
// support from the device.
constexpr uint32_t kPalettised888 = kTexture | 0x2600;

// Counts calls of the hook below. It is a global because the hook is a plain function with no room
// for a test object, and SetUp zeroes it so that tests do not see each other's calls.
int gMipRebuilds = 0;
// Stands in for the real generator: it makes no levels and hands the surface back as if it had
// succeeded.
RwSurface* CountingMipGenerator(RwSurface* surface, RwBitmap*) {
    ++gMipRebuilds;
    return surface;
}

// Tracks both the rasters made and the contexts pushed, since the two have to be undone in a fixed
// order.
class RasterLockTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        gMipRebuilds = 0;
    }

    void TearDown() override {
        // Contexts come off before the rasters are destroyed; otherwise the current context would
        // point to a raster that is gone.
        for (; pushed > 0; --pushed) RwSurface_PopContext();
        for (RwSurface* raster : rasters) RwSurface_Destroy(raster);
        rasters.clear();
        DriverTest::TearDown();
    }

    // Every raster asked for here is meant to exist, so a null is reported as a failure with the
    // flags in hex, but the test goes on.
    RwSurface* Raster(int32_t width, int32_t height, uint32_t flags) {
        RwSurface* raster = RwSurface_Create(width, height, 0, flags);
        EXPECT_NE(raster, nullptr) << std::hex << flags;
        if (raster) rasters.push_back(raster);
        return raster;
    }

    // The 32-bit pixel at (x, y) of level 0.
    static uint32_t Pixel(RwSurface* raster, int32_t x, int32_t y) {
        // Locks and unlocks for each pixel, so the raster must not be locked by the caller. It
        // assumes four bytes a pixel, and a failed lock reads as 0.
        const uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_READ);
        uint32_t value = 0;
        // The stride is only valid while the raster is locked, so the address is worked out before
        // the unlock.
        if (pixels) std::memcpy(&value, pixels + y * raster->stride + x * 4, 4);
        RwSurface_Unlock(raster);
        return value;
    }

    static uint32_t TakeCode() { return TakeFault().code; }

    // Counts successful pushes only, so TearDown pops exactly as many contexts as are on the
    // stack.
    bool Push(RwSurface* raster) {
        if (!RwSurface_PushContext(raster)) return false;
        ++pushed;
        return true;
    }

    std::vector<RwSurface*> rasters;
    int pushed = 0;
};

TEST_F(RasterLockTest, LockingALockedRasterAndUnlockingAnUnlockedOneFail) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Raster(16, 16, kTexture);
    uint8_t* pixels = nullptr;
    ASSERT_EQ(RwDxSurface_Lock(&pixels, raster, RW_SURFACE_LOCK_WRITE), 1);
    EXPECT_NE(pixels, nullptr);
    // One lock at a time: even a read is refused while a write lock is held, and the refused
    // attempt leaves the first lock in place, as the unlock below shows.
    EXPECT_EQ(RwDxSurface_Lock(&pixels, raster, RW_SURFACE_LOCK_READ), 0);
    EXPECT_EQ(TakeCode(), RW_ERR_NO_LOCK);
    EXPECT_EQ(RwDxSurface_Unlock(nullptr, raster, 0), 1);
    EXPECT_EQ(RwDxSurface_Unlock(nullptr, raster, 0), 0);
    EXPECT_EQ(TakeCode(), RW_ERR_NO_UNLOCK);
    // Z rasters have no pixels to hand out.
    RwSurface* z = Raster(640, 480, RW_SURFACE_DEPTH);
    EXPECT_EQ(RwDxSurface_Lock(&pixels, z, RW_SURFACE_LOCK_READ), 0);
    EXPECT_EQ(TakeCode(), RW_ERR_NO_LOCK);
}

TEST_F(RasterLockTest, MipLevelLockReportsTheLevelsSizeUntilUnlocked) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Raster(64, 32, kMipmapped);
    ClearLog();
    // While level 2 is locked the raster itself takes on that level's size, 64 >> 2 = 16 by 32 >>
    // 2 = 8. Code that reads width or height during a lock sees the level, not the raster.
    ASSERT_NE(RwSurface_Lock(raster, 2, RW_SURFACE_LOCK_READ), nullptr);
    EXPECT_EQ(raster->width, 16);
    EXPECT_EQ(raster->height, 8);
    // At least 16 pixels of 4 bytes; the device may pad its rows, so the exact value is left open.
    EXPECT_GE(raster->stride, 16 * 4);
    // 0x8810 combines D3DLOCK_READONLY, D3DLOCK_NOSYSLOCK and D3DLOCK_NO_DIRTY_UPDATE: a read must
    // not mark the texture as changed.
    EXPECT_EQ(Log(), "LockRect tex1.2 null 0x8810\n");
    RwSurface_Unlock(raster);
    EXPECT_EQ(raster->width, 64);
    EXPECT_EQ(raster->height, 32);
    EXPECT_EQ(raster->stride, 0);
    EXPECT_EQ(raster->pixels, nullptr);
    EXPECT_EQ(raster->privateFlags & (RW_SURFACE_LOCKED_READ | RW_SURFACE_LOCKED_WRITE), 0);
}

TEST_F(RasterLockTest, OnlyWritesToLevelZeroOfAutoMipmappedTexturesRebuildTheLevels) {
    // The device does not make the levels itself.
    Recording().script.SetCheckDeviceFormat(D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE,
                                            D3DFMT_A8R8G8B8, D3DOK_NOAUTOGEN);
    ASSERT_TRUE(Start());
    // With D3DOK_NOAUTOGEN scripted above, the driver has to build the levels through this hook,
    // which makes each rebuild countable.
    RwTex_Module()->mipGenerator = CountingMipGenerator;
    RwSurface* raster = Raster(32, 32, kAutoMipmapped);
    ASSERT_TRUE(raster->format & RW_SURFACE_FORMAT_AUTO_MIPMAP);
    ClearLog();
    ASSERT_NE(RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_READ), nullptr);
    RwSurface_Unlock(raster);
    EXPECT_EQ(gMipRebuilds, 0);
    ASSERT_NE(RwSurface_Lock(raster, 1, RW_SURFACE_LOCK_WRITE), nullptr);
    RwSurface_Unlock(raster);
    EXPECT_EQ(gMipRebuilds, 0);
    ASSERT_NE(RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE), nullptr);
    RwSurface_Unlock(raster);
    EXPECT_EQ(gMipRebuilds, 1);
    EXPECT_EQ(Lines()[0], "LockRect tex1.0 null 0x8810");
    // Unlocks add no line to the log, so index 2 is the third lock, the write to level 0. It drops
    // the read-only and no-dirty flags and keeps D3DLOCK_NOSYSLOCK.
    EXPECT_EQ(Lines()[2], "LockRect tex1.0 null 0x800");
}

TEST_F(RasterLockTest, CameraRasterLocksGoThroughASystemMemoryCopy) {
    ASSERT_TRUE(Start());
    RwSurface* camera = Raster(640, 480, RW_SURFACE_CAMERA);
    ClearLog();
    // A read fetches the back buffer into the copy, and the unlock sends nothing back.
    ASSERT_NE(RwSurface_Lock(camera, 0, RW_SURFACE_LOCK_READ), nullptr);
    RwSurface_Unlock(camera);
    EXPECT_TRUE(Recording().log.Contains("GetRenderTargetData bb surf1"));
    EXPECT_EQ(Count("UpdateSurface"), 0u);
    ClearLog();
    // A write skips the fetch, and the unlock copies the whole surface to the back buffer, both
    // rectangles being null. The name surf2 shows that each lock made a copy of its own.
    ASSERT_NE(RwSurface_Lock(camera, 0, RW_SURFACE_LOCK_WRITE), nullptr);
    RwSurface_Unlock(camera);
    EXPECT_EQ(Count("GetRenderTargetData"), 0u);
    EXPECT_TRUE(Recording().log.Contains("UpdateSurface surf2 null bb null"));
}

// The copy is the back buffer's size: a camera raster record larger than that
// is refused rather than locked past the copy's end.
TEST_F(RasterLockTest, CameraRasterLargerThanTheBackBufferIsRefused) {
    ASSERT_TRUE(Start());
    // RW_SURFACE_DONT_ALLOCATE lets the record be made wider than the window; without it creation
    // would already refuse.
    RwSurface* camera = Raster(1024, 480, uint32_t(RW_SURFACE_CAMERA) | RW_SURFACE_DONT_ALLOCATE);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(RwSurface_Lock(camera, 0, RW_SURFACE_LOCK_WRITE), nullptr);
    // The size is checked before the copy is created, so the refusal costs no device object.
    EXPECT_EQ(Count("CreateOffscreenPlainSurface"), 0u);
}

TEST_F(RasterLockTest, PaletteLocksAndWrittenEntriesReachTheDevice) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Raster(8, 8, kPalettised888);
    ClearLog();
    // Palettes are locked apart from the pixels. Only a write lock sends the entries to the
    // device, and it does so at the unlock, when they are complete.
    uint8_t* entries = RwSurface_LockPalette(raster, RW_SURFACE_LOCK_READ);
    ASSERT_NE(entries, nullptr);
    RwSurface_UnlockPalette(raster);
    EXPECT_EQ(Count("SetPaletteEntries"), 0u);
    entries = RwSurface_LockPalette(raster, RW_SURFACE_LOCK_WRITE);
    ASSERT_NE(entries, nullptr);
    EXPECT_TRUE(raster->privateFlags & RW_SURFACE_PALETTE_LOCKED_WRITE);
    RwSurface_UnlockPalette(raster);
    EXPECT_EQ(Count("SetPaletteEntries"), 1u);
    EXPECT_EQ(raster->palette, nullptr);
    EXPECT_EQ(raster->privateFlags & (RW_SURFACE_PALETTE_LOCKED | RW_SURFACE_PALETTE_LOCKED_WRITE),
              0);
    // A raster without a palette has none to lock.
    EXPECT_EQ(RwSurface_LockPalette(Raster(8, 8, kTexture), RW_SURFACE_LOCK_READ), nullptr);
}

TEST_F(RasterLockTest, PalettisedClearWritesTheNearestEntry) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Raster(8, 8, kPalettised888);
    uint8_t* entries = RwSurface_LockPalette(raster, RW_SURFACE_LOCK_WRITE);
    ASSERT_NE(entries, nullptr);
    for (int i = 0; i < 256; ++i) {  // a grey ramp
        // Entry i is the grey i, so the index that a clear writes can be read directly as the grey
        // it picked.
        entries[i * 4] = entries[i * 4 + 1] = entries[i * 4 + 2] = uint8_t(i);
        entries[i * 4 + 3] = 255;
    }
    RwSurface_UnlockPalette(raster);
    ASSERT_TRUE(Push(raster));
    // The colour is turned into a palette index: 0xFF070707 is exactly entry 7, so every pixel
    // byte becomes 7.
    EXPECT_EQ(RwDxSurface_Clear(nullptr, nullptr, int32_t(0xFF070707u)), 1);
    // Bytes 100, 102, 104, 255: nearest to grey 102.
    const RwRect rect = {2, 3, 4, 2};
    // Entry 102 is off by 2, 0 and 2 from the three colour bytes, while 101 and 103 are off by 3,
    // 1 and 1 in some order, so 102 wins.
    EXPECT_EQ(RwDxSurface_ClearRect(nullptr, const_cast<RwRect*>(&rect), int32_t(0xFF686664u)), 1);
    const uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_READ);
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The rectangle is x, y, width, height, so it covers columns 2 to 5 and rows 3 to 4.
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(pixels[y * raster->stride + x], inside ? 102 : 7) << x << "," << y;
        }
    RwSurface_Unlock(raster);
}

TEST_F(RasterLockTest, ClearRectIsClippedToTheContext) {
    ASSERT_TRUE(Start());
    RwSurface* raster = Raster(16, 16, kTexture);
    ASSERT_EQ(raster->depth, 32);
    ASSERT_TRUE(Push(raster));
    EXPECT_EQ(RwDxSurface_Clear(nullptr, nullptr, 0x11111111), 1);
    // Hangs over the left and bottom edges: columns -4 to 3 are cut to 0 to 3, and rows 12 to 19
    // to 12 to 15.
    const RwRect across = {-4, 12, 8, 8};
    EXPECT_EQ(RwDxSurface_ClearRect(nullptr, const_cast<RwRect*>(&across), int32_t(0xAABBCCDDu)),
              1);
    // Starts at column 16, just past the last one. Nothing is left after clipping, and that counts
    // as success.
    const RwRect outside = {16, 0, 4, 4};
    EXPECT_EQ(RwDxSurface_ClearRect(nullptr, const_cast<RwRect*>(&outside), 0x22222222), 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(raster, x, y), x < 4 && y >= 12 ? 0xAABBCCDDu : 0x11111111u)
                << x << "," << y;
}

TEST_F(RasterLockTest, CameraAndDepthContextsClearThroughTheDevice) {
    ASSERT_TRUE(Start());
    RwSurface* camera = Raster(640, 480, RW_SURFACE_CAMERA);
    RwSurface* z = Raster(320, 240, RW_SURFACE_DEPTH);
    const RwRect rect = {10, 20, 30, 40};
    ASSERT_TRUE(Push(camera));
    ClearLog();
    EXPECT_EQ(RwDxSurface_ClearRect(nullptr, const_cast<RwRect*>(&rect), int32_t(0xFF00FF00u)), 1);
    // Direct3D takes corners, so 10, 20, 30, 40 becomes 10, 20, 10 + 30, 20 + 40. Flag 0x1 clears
    // the colour target.
    EXPECT_TRUE(Recording().log.Contains("Clear 1 10,20,40,60 0x1 0xFF00FF00 1 0")) << Log();
    // Pushed on top of the camera raster, so the next clear goes to the depth raster.
    ASSERT_TRUE(Push(z));
    ClearLog();
    EXPECT_EQ(RwDxSurface_ClearRect(nullptr, const_cast<RwRect*>(&rect), 0), 1);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << Log();
    // Flag 0x2 clears depth only. The raster's surface has to be bound for that, and the device's
    // own depth surface is bound again afterwards, as the last line shows.
    EXPECT_EQ(lines[1], "Clear 1 10,20,40,60 0x2 0x0 1 0");
    EXPECT_EQ(lines[2], "SetDepthStencilSurface ds");
}

TEST_F(RasterLockTest, DepthRasterIsNoRenderSource) {
    ASSERT_TRUE(Start());
    RwSurface* z = Raster(640, 480, RW_SURFACE_DEPTH);
    const int32_t at[2] = {0, 0};
    // Texture and camera contexts are drawn into in different ways, so the refusal is checked for
    // both. The contexts stay pushed until TearDown.
    for (uint32_t type : {kTexture, uint32_t{RW_SURFACE_CAMERA}}) {
        ASSERT_TRUE(Push(Raster(64, 64, type)));
        EXPECT_EQ(RwDxSurface_Render(z, const_cast<int32_t*>(at), 0), 0);
        const RwFault fault = TakeFault();
        EXPECT_EQ(fault.owner, RW_OWNER_CORE);
        EXPECT_EQ(fault.code, uint32_t{RW_CORE_RASTER});
    }
}

TEST_F(RasterLockTest, TextureIntoTextureIsADeviceCopy) {
    ASSERT_TRUE(Start());
    RwSurface* target = Raster(32, 32, kTexture);
    RwSurface* source = Raster(8, 8, kTexture);
    // The source is made current just to fill it; pushing the target on top afterwards makes that
    // the destination of the render.
    ASSERT_TRUE(Push(source));
    RwDxSurface_Clear(nullptr, nullptr, int32_t(0xFF123456u));
    ASSERT_TRUE(Push(target));
    RwDxSurface_Clear(nullptr, nullptr, 0);
    const int32_t at[2] = {4, 6};
    EXPECT_EQ(RwDxSurface_Render(source, const_cast<int32_t*>(at), 0), 1);
    // An 8 by 8 source at (4, 6) ends at (11, 13). Both corners are checked, and (12, 6) is the
    // first column outside.
    EXPECT_EQ(Pixel(target, 4, 6), 0xFF123456u);
    EXPECT_EQ(Pixel(target, 11, 13), 0xFF123456u);
    EXPECT_EQ(Pixel(target, 12, 6), 0u);
}

TEST_F(RasterLockTest, TexturedQuadDrawsAStripAndPutsTheStatesBack) {
    ASSERT_TRUE(Start());
    RwSurface* camera = Raster(640, 480, RW_SURFACE_CAMERA);
    RwSurface* source = Raster(32, 32, kTexture);
    ASSERT_TRUE(Push(camera));
    // Read before the draw, since the quad changes states of its own and must leave the caller's
    // values behind.
    uint32_t zEnable = 0, cull = 0;
    RwDxStates_GetRender(D3DRS_ZENABLE, &zEnable);
    RwDxStates_GetRender(D3DRS_CULLMODE, &cull);
    ClearLog();
    const RwRect rect = {10, 10, 64, 64};
    EXPECT_EQ(RwDxSurface_RenderScaled(source, const_cast<RwRect*>(&rect), 0), 1);
    // 5 is D3DPT_TRIANGLESTRIP, and two triangles from vertex 0 make the quad. The state 7 set to
    // 0 below is D3DRS_ZENABLE being switched off.
    EXPECT_TRUE(Recording().log.Contains("DrawPrimitive 5 0 2")) << Log();
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 7 0"));
    EXPECT_EQ(RwDxStates_GetStageRaster(0), nullptr);
    uint32_t value = 0;
    RwDxStates_GetRender(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, zEnable);
    RwDxStates_GetRender(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, cull);
}

TEST_F(RasterLockTest, TexturedQuadPutsTheTargetsBackWhenTheSceneCannotOpen) {
    ASSERT_TRUE(Start());
    RwSurface* target = Raster(128, 128, RW_SURFACE_CAMERA_TEXTURE);
    RwSurface* source = Raster(32, 32, kTexture);
    ASSERT_TRUE(Push(target));
    ClearLog();
    // Reports the device as lost on the next check, so the scene cannot be opened after the render
    // target has already been switched.
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICELOST);
    const int32_t at[2] = {0, 0};
    EXPECT_EQ(RwDxSurface_Render(source, const_cast<int32_t*>(at), 0), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SetRenderTarget 0 tex1.0");
    // The last two calls put back the back buffer and the device's depth surface, so a failed
    // render leaves the device bound as it was.
    EXPECT_EQ(lines[lines.size() - 2], "SetRenderTarget 0 bb");
    EXPECT_EQ(lines.back(), "SetDepthStencilSurface ds");
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
}

}  // namespace
}  // namespace d3d9_driver_test
