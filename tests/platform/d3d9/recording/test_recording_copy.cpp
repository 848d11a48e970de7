/*
 * Writes known colours, depth words or block bytes into the recording device's surfaces through
 * Clear, StretchRect, ColorFill and UpdateSurface, then reads the memory back and compares it.
 * Each test opens its own small device, performs the accepted calls, checks the result, and most
 * go on to arguments that must be refused with D3DERR_INVALIDCALL. Reading back goes through
 * Pixels, a locked surface, or the memory surface's own bits, depending on what the format and
 * pool allow. Two tests also check the text the log keeps for a call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/memory_surface.h"
#include "recording_fixture.h"

namespace d3d9_test {
namespace {

using RecordingCopyTest = RecordingTest;

TEST_F(RecordingCopyTest, ClearFillsTheViewportAndRects) {
    OpenSmall();
    // With the viewport not yet narrowed this paints the whole target, so a pixel the second clear
    // misses shows blue rather than something unknown.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    const D3DVIEWPORT9 view = {2, 2, 4, 4, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&view), D3D_OK);
    const D3DRECT rects[] = {{0, 0, 3, 8}, {5, 5, 6, 6}};  // the first is cut by the viewport
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 1.0f, 0), D3D_OK);
    Ref<IDirect3DSurface9> back = BackBuffer();
    const std::vector<uint32_t> pixels = Pixels(back.get());
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Right and bottom edges are exclusive. The viewport spans 2 to 5 on both axes, so
            // {0,0,3,8} shrinks to column 2, rows 2 to 5, and {5,5,6,6} is the single pixel (5,5).
            const bool red = (x == 2 && y >= 2 && y < 6) || (x == 5 && y == 5);
            EXPECT_EQ(pixels[y * 8 + x], red ? kRed : kBlue) << x << "," << y;
        }
    }
    // Index 2 is the third call after opening: Clear, SetViewport, Clear. The rectangles are
    // logged as passed, not as cut by the viewport, and 0x3 is the target and depth flags
    // together.
    EXPECT_EQ(Recording().log.Lines()[2], "Clear 2 0,0,3,8 5,5,6,6 0x3 0xFFFF0000 1 0");
}

TEST_F(RecordingCopyTest, ClearWritesDepthAndStencilBits) {
    OpenSmall();
    IDirect3DSurface9* made = nullptr;
    // The lockable D16 format lets the test read the depth words through LockRect below.
    ASSERT_EQ(device->CreateDepthStencilSurface(8, 8, D3DFMT_D16_LOCKABLE, D3DMULTISAMPLE_NONE, 0,
                                                0, &made, nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> depth(made);
    ASSERT_EQ(device->SetDepthStencilSurface(depth.get()), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 1),
              D3DERR_INVALIDCALL);  // D16 has none
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(depth->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint8_t* bytes = static_cast<const uint8_t*>(locked.pBits);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // 0.5 of 65535 is 32767.5, which rounds up to 0x8000. The low byte comes first in
            // memory, hence 0x00 and then 0x80.
            EXPECT_EQ(bytes[y * locked.Pitch + x * 2], 0x00) << x << "," << y;
            EXPECT_EQ(bytes[y * locked.Pitch + x * 2 + 1], 0x80) << x << "," << y;
        }
    }
    depth->UnlockRect();
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    // A depth clear needs a bound depth surface, and the line above has just removed it.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // A count of 1 with no rectangle array is a contradiction and is refused, even though the
    // target itself could be cleared.
    EXPECT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

// Depth alone keeps each word's stencil bits and stencil alone its depth
// bits, in either word size.
TEST_F(RecordingCopyTest, ClearOfDepthOrStencilAloneKeepsTheOtherBits) {
    struct Case {
        D3DFORMAT format;
        uint32_t stencil;  // the second clear's, over the first's 0
        // Words at (0,0): neither later clear; (1,1): the stencil one;
        // (2,2): both; (4,4): the depth one.
        uint32_t words[4];
    };
    // Depth sits in the high bits and stencil in the low ones. For D24S8, 0.5 becomes 0x800000
    // shifted up by 8, or 0x80000000; for D15S1 it becomes 0x4000 shifted up by 1, or 0x8000. A
    // depth of 1.0 fills the depth bits, giving 0xFFFFFF00 and 0xFFFE before any stencil is added.
    const Case cases[] = {
        {D3DFMT_D24S8, 0xC3, {0x80000000, 0x800000C3, 0xFFFFFFC3, 0xFFFFFF00}},
        {D3DFMT_D15S1, 1, {0x8000, 0x8001, 0xFFFF, 0xFFFE}},
    };
    OpenSmall();
    for (const Case& c : cases) {
        IDirect3DSurface9* made = nullptr;
        ASSERT_EQ(device->CreateDepthStencilSurface(8, 8, c.format, D3DMULTISAMPLE_NONE, 0, 0,
                                                    &made, nullptr),
                  D3D_OK);
        Ref<IDirect3DSurface9> depth(made);
        ASSERT_EQ(device->SetDepthStencilSurface(depth.get()), D3D_OK);
        // The stencil area covers 1 to 2 and the depth area 2 to 4 on each axis, so of the
        // diagonal points sampled only (2,2) lies in both.
        const D3DRECT stencilArea = {1, 1, 3, 3}, depthArea = {2, 2, 5, 5};
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.5f, 0),
                  D3D_OK);
        // The depth of 0.0 passed here must be ignored: if it were written, the word at (1,1)
        // would lose its 0.5. The next clear likewise passes stencil 0, which must not wipe the
        // value at (2,2).
        ASSERT_EQ(device->Clear(1, &stencilArea, D3DCLEAR_STENCIL, 0, 0.0f, c.stencil), D3D_OK);
        ASSERT_EQ(device->Clear(1, &depthArea, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
        // These two formats cannot be locked in Direct3D 9, so the words are read from the memory
        // surface directly.
        const auto* surface = static_cast<const MemSurface*>(depth.get());
        const uint32_t bytes = c.format == D3DFMT_D24S8 ? 4 : 2;
        const uint32_t at[4] = {0, 1, 2, 4};
        for (int i = 0; i < 4; ++i) {
            uint32_t word = 0;
            std::memcpy(&word, surface->Bits() + at[i] * surface->Pitch() + at[i] * bytes, bytes);
            EXPECT_EQ(word, c.words[i]) << c.format << " at " << at[i];
        }
        // Unbinds the surface before its reference goes at the end of the round, leaving the
        // device with no depth surface for the next format.
        ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    }
}

TEST_F(RecordingCopyTest, StretchRectSamplesPointsAndConverts) {
    OpenSmall();
    const D3DRECT left = {0, 0, 4, 8}, right = {4, 0, 8, 8};
    device->Clear(1, &left, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    device->Clear(1, &right, D3DCLEAR_TARGET, 0x000000FF, 1.0f, 0);  // alpha 0 in the back buffer
    Ref<IDirect3DSurface9> back = BackBuffer();
    Ref<IDirect3DTexture9> texture =
        Texture(4, 4, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    Ref<IDirect3DSurface9> target = Level(texture.get(), 0);
    // Halving 8 x 8 to 4 x 4 puts source columns 0 to 3 into target columns 0 and 1, so the red
    // and blue edge stays in the middle. The zero alpha on the right must not show in a target
    // without alpha, where plain kBlue is expected.
    ASSERT_EQ(device->StretchRect(back.get(), nullptr, target.get(), nullptr, D3DTEXF_POINT),
              D3D_OK);
    const std::vector<uint32_t> pixels = Pixels(target.get());
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], i % 4 < 2 ? kRed : kBlue) << i;

    Ref<IDirect3DTexture9> managed = Texture(4, 4, 1, D3DFMT_X8R8G8B8);
    Ref<IDirect3DSurface9> managedLevel = Level(managed.get(), 0);
    // A managed texture cannot be the destination of a stretch.
    EXPECT_EQ(device->StretchRect(back.get(), nullptr, managedLevel.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
    // Source and destination may not be the same surface here.
    EXPECT_EQ(device->StretchRect(back.get(), nullptr, back.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
    // Reaches to 12 on a surface 8 pixels wide and high.
    const RECT outside = {4, 4, 12, 12};
    EXPECT_EQ(device->StretchRect(back.get(), &outside, target.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
}

TEST_F(RecordingCopyTest, ColorFillReducesToTheFormat) {
    OpenSmall();
    Ref<IDirect3DTexture9> texture = Texture(4, 2, 1, D3DFMT_R5G6B5, D3DPOOL_DEFAULT);
    Ref<IDirect3DSurface9> level = Level(texture.get(), 0);
    const RECT right = {2, 0, 4, 2};
    ASSERT_EQ(device->ColorFill(level.get(), nullptr, kGreen), D3D_OK);
    ASSERT_EQ(device->ColorFill(level.get(), &right, kRed), D3D_OK);
    Ref<IDirect3DSurface9> copy = Offscreen(4, 2, D3DFMT_R5G6B5);
    // The filled level is in the default pool, so its contents are copied to an offscreen surface
    // of the same size and format that can be locked.
    ASSERT_EQ(device->GetRenderTargetData(level.get(), copy.get()), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
    // Looks at the second row, which also shows that the fill advanced by the pitch. At two bytes
    // a pixel, bytes 0 and 1 are pixel 0, left green, and bytes 6 and 7 are pixel 3, inside the
    // red half. Full green is 63 << 5, or 0x07E0, and full red is 31 << 11, or 0xF800.
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + locked.Pitch;
    EXPECT_EQ(row[0] | row[1] << 8, 0x07E0);
    EXPECT_EQ(row[6] | row[7] << 8, 0xF800);
    copy->UnlockRect();

    Ref<IDirect3DTexture9> managed = Texture(4, 4, 1, D3DFMT_R5G6B5);
    Ref<IDirect3DSurface9> managedLevel = Level(managed.get(), 0);
    // The fill is refused for a managed level, and below for a block-compressed one even though
    // that is in the default pool.
    EXPECT_EQ(device->ColorFill(managedLevel.get(), nullptr, kRed), D3DERR_INVALIDCALL);
    Ref<IDirect3DTexture9> compressed = Texture(4, 4, 1, D3DFMT_DXT1, D3DPOOL_DEFAULT);
    Ref<IDirect3DSurface9> compressedLevel = Level(compressed.get(), 0);
    EXPECT_EQ(device->ColorFill(compressedLevel.get(), nullptr, kRed), D3DERR_INVALIDCALL);
}

TEST_F(RecordingCopyTest, UpdateSurfaceCopiesBlocksToAPoint) {
    OpenSmall();
    Ref<IDirect3DSurface9> source = Offscreen(8, 8, D3DFMT_DXT1);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    // DXT1 stores each 4 x 4 block in 8 bytes. Two blocks across make a pitch of 16, and two block
    // rows make the 32 bytes numbered below, so a byte's value tells where it came from.
    ASSERT_EQ(locked.Pitch, 16);
    for (int i = 0; i < 32; ++i) static_cast<uint8_t*>(locked.pBits)[i] = static_cast<uint8_t>(i);
    source->UnlockRect();
    Ref<IDirect3DTexture9> texture = Texture(8, 8, 1, D3DFMT_DXT1, D3DPOOL_DEFAULT);
    Ref<IDirect3DSurface9> level = Level(texture.get(), 0);

    const RECT block = {4, 4, 8, 8};
    const POINT corner = {0, 4};
    ASSERT_EQ(device->UpdateSurface(source.get(), &block, level.get(), &corner), D3D_OK);
    Ref<IDirect3DSurface9> readBack = Offscreen(8, 8, D3DFMT_DXT1);
    ASSERT_EQ(device->GetRenderTargetData(level.get(), readBack.get()), D3D_OK);
    ASSERT_EQ(readBack->LockRect(&locked, nullptr, 0), D3D_OK);
    const uint8_t* bytes = static_cast<const uint8_t*>(locked.pBits);
    // Source block (1,1) starts at 16 + 8 = 24 and holds 24 to 31. Its destination, pixel (0,4),
    // is block (0,1), which starts at byte 16. Byte 24 belongs to the neighbouring block and must
    // stay zero.
    EXPECT_EQ(bytes[16], 24);  // block (1, 1) of the source is now block (0, 1)
    EXPECT_EQ(bytes[23], 31);
    EXPECT_EQ(bytes[24], 0);
    readBack->UnlockRect();

    // Compressed data moves in whole blocks, so an x of 2, not a multiple of 4, has no block to
    // land on.
    const POINT misaligned = {2, 0};
    EXPECT_EQ(device->UpdateSurface(source.get(), &block, level.get(), &misaligned),
              D3DERR_INVALIDCALL);
    // UpdateSurface does not convert between formats, unlike StretchRect above.
    Ref<IDirect3DSurface9> other = Offscreen(8, 8, D3DFMT_A8R8G8B8);
    EXPECT_EQ(device->UpdateSurface(other.get(), nullptr, level.get(), nullptr),
              D3DERR_INVALIDCALL);
    // The read-back surface must match the source in size; a 4 x 4 one cannot take the 8 x 8
    // level.
    Ref<IDirect3DSurface9> small = Offscreen(4, 4, D3DFMT_DXT1);
    EXPECT_EQ(device->GetRenderTargetData(level.get(), small.get()), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Recording().log.Contains("UpdateSurface surf1 4,4,8,8 tex1.0 0,4"));
}

}  // namespace
}  // namespace d3d9_test
