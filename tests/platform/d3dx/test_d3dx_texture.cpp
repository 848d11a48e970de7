/*
 * Exercises the D3DX texture functions end to end: texels are loaded from memory or produced by a
 * callback, converted, scaled or compressed, and then read back and compared as bytes or as
 * A8R8G8B8 words. The fixture opens a device before each test and supplies the read-back helpers.
 * Compressed textures are judged through a conversion to a plain texture, so loading and decoding
 * are tested together. The last test saves textures in memory and checks header fields at fixed
 * offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3dx/d3dx_texture.h"
#include "tests/platform/d3d9/recording/recording_fixture.h"

namespace {

using namespace d3d9;
using namespace d3dx;
using d3d9_test::Ref;

// Joins four bytes, lowest first. The top byte is widened to unsigned before the shift, because a
// byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Bytes gives the raw storage of a level, Argb the converted texels of level 0, and LoadArgb fills
// level 0 from words in memory.
class D3dxTextureTest : public d3d9_test::RecordingTest {
protected:
    void SetUp() override { Open(); }

    // Level `level` of the texture as bytes, rows packed.
    std::vector<uint8_t> Bytes(IDirect3DTexture9* texture, uint32_t level, uint32_t rowBytes) {
        // The loop below runs over texel rows, so this helper suits uncompressed formats; a DXT
        // level has one stored row for every four texel rows.
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint8_t> out;
        for (uint32_t y = 0; y < desc.Height; ++y) {
            // The locked pitch may be larger than the row, so rows are found by pitch but only
            // rowBytes of each are kept.
            const auto* row =
                static_cast<const uint8_t*>(locked.pBits) + y * uint32_t(locked.Pitch);
            out.insert(out.end(), row, row + rowBytes);
        }
        texture->UnlockRect(level);
        return out;
    }

    // The texture's level 0 read back through a conversion to A8R8G8B8.
    std::vector<uint32_t> Argb(IDirect3DTexture9* texture) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        // The copy has the same size as the source, so the load converts the format without
        // scaling.
        Ref<IDirect3DTexture9> plain =
            Texture(desc.Width, desc.Height, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
        EXPECT_EQ(
            D3DXLoadSurfaceFromSurface(Level(plain.get(), 0).get(), nullptr, nullptr,
                                       Level(texture, 0).get(), nullptr, nullptr, D3DX_DEFAULT, 0),
            D3D_OK);
        const std::vector<uint8_t> bytes = Bytes(plain.get(), 0, desc.Width * 4);
        std::vector<uint32_t> out(bytes.size() / 4);
        // A8R8G8B8 lies in memory as blue, green, red, alpha, which U32 turns back into
        // 0xAARRGGBB.
        for (size_t i = 0; i < out.size(); ++i) out[i] = U32(&bytes[4 * i]);
        return out;
    }

    HRESULT LoadArgb(IDirect3DTexture9* texture, const std::vector<uint32_t>& argb, uint32_t width,
                     uint32_t height) {
        // Memory has no dimensions of its own, so the rectangle states them. They may differ from
        // those of the level, in which case the load also scales.
        const RECT rect{0, 0, int32_t(width), int32_t(height)};
        return D3DXLoadSurfaceFromMemory(Level(texture, 0).get(), nullptr, nullptr, argb.data(),
                                         D3DFMT_A8R8G8B8, width * 4, nullptr, &rect, D3DX_DEFAULT,
                                         0);
    }
};

TEST_F(D3dxTextureTest, ConvertsBetweenTheByteOrdersOfTheColourFormats) {
    // One texel red 0x11, green 0x22, blue 0x33, alpha 0x44, given as A8B8G8R8.
    const uint8_t source[4] = {0x11, 0x22, 0x33, 0x44};
    const RECT one{0, 0, 1, 1};
    // Expected bytes are in memory order, lowest address first, which is the reverse of the order
    // in most of the format names: R8G8B8 starts with blue.
    struct Case {
        D3DFORMAT format;
        std::vector<uint8_t> bytes;
    };
    // The X formats must fill their unused byte with 0xFF instead of copying the source alpha
    // 0x44.
    const Case cases[] = {
        {D3DFMT_R8G8B8, {0x33, 0x22, 0x11}},         {D3DFMT_A8R8G8B8, {0x33, 0x22, 0x11, 0x44}},
        {D3DFMT_X8R8G8B8, {0x33, 0x22, 0x11, 0xFF}}, {D3DFMT_A8B8G8R8, {0x11, 0x22, 0x33, 0x44}},
        {D3DFMT_X8B8G8R8, {0x11, 0x22, 0x33, 0xFF}},
    };
    for (const Case& c : cases) {
        Ref<IDirect3DSurface9> surface = Offscreen(1, 1, c.format);
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, source,
                                            D3DFMT_A8B8G8R8, 4, nullptr, &one, D3DX_DEFAULT, 0),
                  D3D_OK)
            << c.format;
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const auto* bits = static_cast<const uint8_t*>(locked.pBits);
        // Compares just the bytes of the one texel; whatever follows it in the row is not looked
        // at.
        EXPECT_EQ(std::vector<uint8_t>(bits, bits + c.bytes.size()), c.bytes) << c.format;
        surface->UnlockRect();
    }
}

TEST_F(D3dxTextureTest, ExpandsPaletteIndicesWithTheirPaletteAndStride) {
    PALETTEENTRY palette[256] = {};
    // The fourth member of an entry serves as alpha, so index 3 becomes 0x80102030.
    palette[3] = {0x10, 0x20, 0x30, 0x80};
    palette[200] = {0xFF, 0x00, 0x7F, 0xFF};
    // Index 9 has an all-zero entry. If the stride were taken as the width of 2, the second row
    // would read 9, 9 and come out as zeros instead of entries 200 and 3.
    const uint8_t indices[2 * 8] = {3, 200, 9, 9, 9, 9, 9, 9, 200, 3};  // rows 8 bytes apart
    const RECT rect{0, 0, 2, 2};
    Ref<IDirect3DTexture9> texture = Texture(2, 2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(Level(texture.get(), 0).get(), nullptr, nullptr, indices,
                                        D3DFMT_P8, 8, palette, &rect, D3DX_DEFAULT, 0),
              D3D_OK);
    EXPECT_EQ(Argb(texture.get()),
              (std::vector<uint32_t>{0x80102030u, 0xFFFF007Fu, 0xFFFF007Fu, 0x80102030u}));
    // Without its palette an indexed source cannot be read.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(Level(texture.get(), 0).get(), nullptr, nullptr, indices,
                                        D3DFMT_P8, 8, nullptr, &rect, D3DX_DEFAULT, 0),
              D3DERR_INVALIDCALL);
}

TEST_F(D3dxTextureTest, ShrinksByBoxAveragesAndBuildsLevelsFromTheLevelAbove) {
    // 4 x 2 source to 2 x 1: each target texel averages a 2 x 2 box (rounded).
    const std::vector<uint32_t> source = {0xFF000000u, 0xFF000003u, 0x00FF0000u, 0x00FF0000u,
                                          0xFF000000u, 0xFF000000u, 0x00000000u, 0x00000000u};
    Ref<IDirect3DTexture9> small = Texture(2, 1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    ASSERT_EQ(LoadArgb(small.get(), source, 4, 2), D3D_OK);
    EXPECT_EQ(Argb(small.get()), (std::vector<uint32_t>{0xFF000001u, 0x00800000u}));

    // A 3 x 3 chain: level 1 (1 x 1) is the box of the top-left 2 x 2 texels.
    Ref<IDirect3DTexture9> chain;
    {
        IDirect3DTexture9* made = nullptr;
        ASSERT_EQ(D3DXCreateTexture(device, 3, 3, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &made),
                  D3D_OK);
        chain.reset(made);
    }
    // Level 1 measures 3 >> 1 = 1 texel a side, which ends the chain after two levels.
    ASSERT_EQ(chain->GetLevelCount(), 2u);
    // The third column and row hold 0xFF, so including them would raise the mean. The box alone
    // gives (0x10 + 0x20 + 0x30 + 0x40) / 4 = 0x28.
    const std::vector<uint32_t> top = {0x10, 0x20, 0xFF, 0x30, 0x40, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(LoadArgb(chain.get(), top, 3, 3), D3D_OK);
    ASSERT_EQ(D3DXFilterTexture(chain.get(), nullptr, D3DX_DEFAULT, D3DX_DEFAULT), D3D_OK);
    EXPECT_EQ(U32(Bytes(chain.get(), 1, 4).data()), 0x28u);
}

TEST_F(D3dxTextureTest, FillsEveryTexelOfEveryLevelAtItsCentre) {
    // Collects what the callback is given, in call order, so the checks below can index by texel.
    struct Seen {
        std::vector<D3DXVECTOR2> centres;
        std::vector<D3DXVECTOR2> sizes;
    } seen;
    // The callback type is a plain function pointer, so the lambda captures nothing and reaches
    // seen through the data argument.
    const LPD3DXFILL2D fill = [](D3DXVECTOR4* out, const D3DXVECTOR2* at, const D3DXVECTOR2* size,
                                 void* data) {
        auto* s = static_cast<Seen*>(data);
        s->centres.push_back(*at);
        s->sizes.push_back(*size);
        *out = {at->x, 0.0f, 1.0f, 0.5f};
    };
    Ref<IDirect3DTexture9> texture = Texture(4, 2, 2, D3DFMT_A8R8G8B8);
    ASSERT_EQ(D3DXFillTexture(texture.get(), fill, &seen), D3D_OK);
    // Level 0 has 4 * 2 texels and level 1 has 2 * 1.
    ASSERT_EQ(seen.centres.size(), 8u + 2u);
    // Calls run row by row, so number 5 is texel (1, 1). Its centre is (1.5 / 4, 1.5 / 2), in
    // units of the whole level.
    EXPECT_FLOAT_EQ(seen.centres[5].x, 0.375f);  // texel (1, 1) of 4 x 2
    EXPECT_FLOAT_EQ(seen.centres[5].y, 0.75f);
    EXPECT_FLOAT_EQ(seen.sizes[0].x, 0.25f);
    // Number 9 is the second texel of level 1, centred at 1.5 / 2. Its size in y is 1 because that
    // level is one texel high.
    EXPECT_FLOAT_EQ(seen.centres[9].x, 0.75f);  // texel (1, 0) of 2 x 1
    EXPECT_FLOAT_EQ(seen.sizes[9].y, 1.0f);
    // Byte 4 is texel (1, 0). The floats scale by 255 and round: 0.375 gives 95.6, so 0x60, and
    // alpha 0.5 gives 127.5, so 0x80.
    EXPECT_EQ(U32(Bytes(texture.get(), 0, 16).data() + 4), 0x806000FFu);  // red 0.375 -> 96
}

TEST_F(D3dxTextureTest, CompressesWithinTheCodecsErrorAndRebuildsCompressedLevels) {
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        // Alpha varies only where the format keeps more than one bit of it.
        std::vector<uint32_t> gradient(16 * 16);
        // Red climbs by 16 a column, blue by 2 a row, and green stays at 0x80, so a block is
        // nearly a straight line between two colours. Alpha falls from 0xF0 to 0x78 down the
        // image. y is unsigned, which makes the whole alpha expression unsigned before it is
        // shifted by 24.
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                gradient[y * 16 + x] = (format == D3DFMT_DXT1 ? 0xFF : 0xF0 - y * 8) << 24 |
                                       (x * 16) << 16 | 0x8000 | y * 2;
        IDirect3DTexture9* made = nullptr;
        // A level count of 0 asks for the full chain, so the filter below also has to write levels
        // of 2 x 2 and 1 x 1, smaller than one block.
        ASSERT_EQ(D3DXCreateTexture(device, 16, 16, 0, 0, format, D3DPOOL_SYSTEMMEM, &made),
                  D3D_OK);
        Ref<IDirect3DTexture9> texture(made);
        ASSERT_EQ(LoadArgb(texture.get(), gradient, 16, 16), D3D_OK);
        // For the lower levels only the return code is checked; the comparison that follows reads
        // level 0.
        ASSERT_EQ(D3DXFilterTexture(texture.get(), nullptr, 0, D3DX_DEFAULT), D3D_OK);
        const std::vector<uint32_t> back = Argb(texture.get());
        // The largest difference in a single channel over all texels, alpha included. The channels
        // are cast to int because an unsigned difference would wrap when the result is darker than
        // the source.
        int worst = 0;
        for (size_t i = 0; i < back.size(); ++i)
            for (int c = 0; c < 32; c += 8)
                worst = std::max(worst,
                                 std::abs(int(back[i] >> c & 0xFF) - int(gradient[i] >> c & 0xFF)));
        EXPECT_LE(worst, 12) << format;
    }
}

TEST_F(D3dxTextureTest, RefusesWhatItCannotServe) {
    IDirect3DTexture9* made = nullptr;
    // The size and pool are ordinary here, so the refusal comes from the format.
    EXPECT_EQ(D3DXCreateTexture(device, 4, 4, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &made),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTexture(device, 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made),
              D3DERR_INVALIDCALL);
    Ref<IDirect3DTexture9> texture = Texture(4, 4, 1, D3DFMT_A8R8G8B8);
    const uint32_t texels[16] = {};
    // Twice the size of the level in both directions, so as a target it reaches beyond the
    // surface.
    const RECT outside{0, 0, 8, 8};
    const RECT four{0, 0, 4, 4};
    Ref<IDirect3DSurface9> level = Level(texture.get(), 0);
    // With no source rectangle, nothing tells how large the image in memory is.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level.get(), nullptr, nullptr, texels, D3DFMT_A8R8G8B8, 16,
                                        nullptr, nullptr, D3DX_DEFAULT, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level.get(), nullptr, &outside, texels, D3DFMT_A8R8G8B8, 16,
                                        nullptr, &four, D3DX_DEFAULT, 0),
              D3DERR_INVALIDCALL);
    // Depth formats are not accepted as a colour source, even with a pitch and rectangle that fit.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level.get(), nullptr, nullptr, texels, D3DFMT_D16, 8,
                                        nullptr, &four, D3DX_DEFAULT, 0),
              D3DERR_INVALIDCALL);
    ID3DXBuffer* buffer = nullptr;
    EXPECT_EQ(D3DXSaveTextureToFileInMemory(&buffer, D3DXIFF_PNG, texture.get(), nullptr),
              D3DERR_INVALIDCALL);
    // A8B8G8R8 can be loaded and converted, as the first test shows, but the DDS writer does not
    // take it.
    Ref<IDirect3DTexture9> bgr = Texture(4, 4, 1, D3DFMT_A8B8G8R8);
    EXPECT_EQ(D3DXSaveTextureToFileInMemory(&buffer, D3DXIFF_DDS, bgr.get(), nullptr),
              D3DERR_INVALIDCALL);
    // The pointer must still be null after both failed saves, so a caller has nothing to release.
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(D3dxTextureTest, SavesPlainAndCubeTexturesAsDdsFiles) {
    // dataBytes counts the texel data alone, without the header.
    struct Case {
        bool cube;
        D3DFORMAT format;
        uint32_t levels;
        uint32_t pixelFlags, fourCC, caps, caps2;
        uint32_t dataBytes;
    };
    // Sizes add up over levels and faces: 8 x 4 plus 4 x 2 texels at 4 bytes is 160. In DXT3 the 8
    // x 4 level is two blocks, and the 4 x 2 level still takes a whole one. The cube has six faces
    // of 4 x 4 texels.
    const Case cases[] = {
        {false, D3DFMT_A8R8G8B8, 2, 0x41, 0, 0x401008, 0, 8 * 4 * 4 + 4 * 2 * 4},
        {false, D3DFMT_X8R8G8B8, 1, 0x40, 0, 0x1000, 0, 8 * 4 * 4},
        {false, D3DFMT_DXT1, 1, 0x4, D3DFMT_DXT1, 0x1000, 0, 2 * 8},
        {false, D3DFMT_DXT3, 2, 0x4, D3DFMT_DXT3, 0x401008, 0, 2 * 16 + 16},
        {true, D3DFMT_X8R8G8B8, 1, 0x40, 0, 0x1008, 0xFE00, 6 * 4 * 4 * 4},
    };
    for (const Case& c : cases) {
        IDirect3DBaseTexture9* texture = nullptr;
        if (c.cube) {
            IDirect3DCubeTexture9* cube = nullptr;
            ASSERT_EQ(device->CreateCubeTexture(4, c.levels, 0, c.format, D3DPOOL_SYSTEMMEM, &cube,
                                                nullptr),
                      D3D_OK);
            // Both kinds continue through the base interface, so saving, checking and releasing
            // are shared.
            texture = cube;
        } else {
            IDirect3DTexture9* plain = nullptr;
            ASSERT_EQ(
                D3DXCreateTexture(device, 8, 4, c.levels, 0, c.format, D3DPOOL_SYSTEMMEM, &plain),
                D3D_OK);
            texture = plain;
        }
        ID3DXBuffer* buffer = nullptr;
        ASSERT_EQ(D3DXSaveTextureToFileInMemory(&buffer, D3DXIFF_DDS, texture, nullptr), D3D_OK);
        const auto* p = static_cast<const uint8_t*>(buffer->GetBufferPointer());
        // The 128 bytes are the 4-byte file mark and the 124-byte header checked in the next two
        // lines.
        EXPECT_EQ(buffer->GetBufferSize(), 128 + c.dataBytes) << c.format;
        EXPECT_EQ(U32(p), 0x20534444u);
        EXPECT_EQ(U32(p + 4), 124u);
        // This flag goes with the level count at offset 28 and is set only when there is more than
        // one level.
        EXPECT_EQ(U32(p + 8) & 0x20000, c.levels > 1 ? 0x20000u : 0u);
        EXPECT_EQ(U32(p + 28), c.levels);
        EXPECT_EQ(U32(p + 80), c.pixelFlags) << c.format;
        EXPECT_EQ(U32(p + 84), c.fourCC);
        EXPECT_EQ(U32(p + 108), c.caps) << c.format;
        EXPECT_EQ(U32(p + 112), c.caps2);
        // These are raw pointers with no Ref around them, so each round releases its own buffer
        // and texture.
        buffer->Release();
        texture->Release();
    }
}

}  // namespace
