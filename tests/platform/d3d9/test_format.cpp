/*
 * Checks the arithmetic behind surface storage with tables of worked cases: row pitch and size,
 * mip dimensions, packing of single pixels, and packing of depth with stencil. Most tests walk a
 * table and put the format in the trace, so a failure names its row. The functions are called with
 * plain values and need no device.
 */
#include <gtest/gtest.h>

#include "platform/d3d9/format_info.h"
#include "platform/d3d9/pixel_codec.h"

namespace {

using namespace d3d9;

// For block formats, pitch and rows count rows of 4 x 4 blocks, not rows of texels. DXT1 at 5 x 9
// is 2 blocks of 8 bytes by 3 rows.
struct PitchCase {
    D3DFORMAT format;
    uint32_t width, height;
    uint32_t pitch, rows;
};

TEST(FormatInfo, PitchAndRowsAsStored) {
    const PitchCase cases[] = {
        {D3DFMT_A8R8G8B8, 5, 3, 20, 3},
        {D3DFMT_R5G6B5, 3, 2, 8, 2},  // 6 bytes padded to 4
        {D3DFMT_L8, 6, 1, 8, 1},
        {D3DFMT_R8G8B8, 5, 1, 16, 1},  // 15 bytes padded
        {D3DFMT_A32B32G32R32F, 2, 1, 32, 1},
        {D3DFMT_DXT1, 256, 64, 512, 16},  // one row of 4x4 blocks of 8 bytes
        {D3DFMT_DXT5, 256, 64, 1024, 16},
        {D3DFMT_DXT3, 2, 2, 16, 1},  // a partial block still takes a whole one
        {D3DFMT_DXT1, 5, 9, 16, 3},
        {D3DFMT_D24S8, 3, 3, 12, 3},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format_Pitch(c.format, c.width), c.pitch);
        EXPECT_EQ(Format_RowCount(c.format, c.height), c.rows);
        // The product is widened to 64 bits before multiplying, to match the size being tested.
        EXPECT_EQ(Format_SurfaceBytes(c.format, c.width, c.height), uint64_t{c.pitch} * c.rows);
    }
}

TEST(FormatInfo, UnknownAndOversizedSurfaces) {
    EXPECT_FALSE(Format_IsKnown(D3DFMT_UNKNOWN));
    EXPECT_FALSE(Format_IsKnown(12345));
    // At 16 bytes a texel this size exceeds even 64 bits, and 0 reports that instead of a wrapped
    // number.
    EXPECT_EQ(Format_SurfaceBytes(D3DFMT_A32B32G32R32F, 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
    EXPECT_TRUE(Format_HasStencil(D3DFMT_D15S1));
    EXPECT_FALSE(Format_HasStencil(D3DFMT_D24X8));
}

TEST(FormatInfo, MipChains) {
    // The longer side sets the count: 256 halves to 1 in nine levels. 300 also takes nine: 300,
    // 150, 75, 37, 18, 9, 4, 2, 1.
    EXPECT_EQ(Mip_FullChainLevels(256, 64), 9u);
    EXPECT_EQ(Mip_FullChainLevels(1, 1), 1u);
    EXPECT_EQ(Mip_FullChainLevels(5, 300), 9u);
    EXPECT_EQ(Mip_LevelSize(64, 3), 8u);
    // 64 >> 7 would be 0, but a level is never smaller than one texel.
    EXPECT_EQ(Mip_LevelSize(64, 7), 1u);
    EXPECT_EQ(Mip_LevelSize(5, 1), 2u);
    // Level 40 is beyond the width of a 32-bit shift, which C++ leaves undefined, so it needs
    // handling of its own.
    EXPECT_EQ(Mip_LevelSize(5, 40), 1u);
}

// One pixel written and read back; the two values differ where the format drops bits or lacks a
// channel.
struct PixelCase {
    D3DFORMAT format;
    uint32_t written, read;  // A8R8G8B8
};

TEST(PixelCodec, ReducesAndWidensChannels) {
    // Narrowing truncates: green 0x80 becomes 0x20 in six bits and widens to 0x80 | 0x02 = 0x82.
    // Alpha 0x7F becomes 0 in one bit. A missing alpha reads as 0xFF, and missing colour reads as
    // 0.
    const PixelCase cases[] = {
        {D3DFMT_A8R8G8B8, 0x80112233, 0x80112233},
        {D3DFMT_X8R8G8B8, 0x00112233, 0xFF112233},
        {D3DFMT_R8G8B8, 0x00112233, 0xFF112233},
        {D3DFMT_R5G6B5, 0x00FF8000, 0xFFFF8200},  // 5 and 6 bits repeat their high bits
        {D3DFMT_A1R5G5B5, 0x7FFFFFFF, 0x00FFFFFF},
        {D3DFMT_X1R5G5B5, 0x00F80000, 0xFFFF0000},
        {D3DFMT_A4R4G4B4, 0x8F4F2F1F, 0x88442211},
        {D3DFMT_A8, 0x7F000000, 0x7F000000},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(Pixel_HasCodec(c.format));
        uint8_t bytes[4] = {};
        Pixel_Write(c.format, bytes, c.written);
        EXPECT_EQ(Pixel_Read(c.format, bytes), c.read);
    }
    EXPECT_FALSE(Pixel_HasCodec(D3DFMT_DXT1));
    EXPECT_FALSE(Pixel_HasCodec(D3DFMT_P8));
}

TEST(PixelCodec, StoresLittleEndian) {
    uint8_t bytes[4] = {};
    Pixel_Write(D3DFMT_A8R8G8B8, bytes, 0x11223344);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[3], 0x11);
    // The buffer still holds the previous pixel, so the zero low byte of 0xF800 must really be
    // written over 0x44.
    Pixel_Write(D3DFMT_R5G6B5, bytes, 0x00FF0000);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0xF8);
}

// The two flags choose which parts to pack; mask tells which bits of the stored word the value
// covers.
struct DepthCase {
    D3DFORMAT format;
    float z;
    uint32_t stencil;
    bool depth, withStencil;
    uint32_t value, mask;
};

TEST(DepthPack, PlacesDepthAboveStencil) {
    // D16 rounds 0.5 * 65535 = 32767.5 up to 0x8000. D24X4S4 cuts stencil 0xFF to 0x0F and leaves
    // its four unused bits out of the mask. The floating-point format stores the bits of 0.5f
    // unchanged.
    const DepthCase cases[] = {
        {D3DFMT_D24S8, 1.0f, 0x5A, true, true, 0xFFFFFF5A, 0xFFFFFFFF},
        {D3DFMT_D24S8, 0.0f, 0x5A, false, true, 0x5A, 0xFF},
        {D3DFMT_D24S8, 1.0f, 0, true, false, 0xFFFFFF00, 0xFFFFFF00},
        {D3DFMT_D16, 0.5f, 0, true, true, 0x8000, 0xFFFF},
        {D3DFMT_D15S1, 1.0f, 1, true, true, 0xFFFF, 0xFFFF},
        {D3DFMT_D24X4S4, 0.0f, 0xFF, true, true, 0x0F, 0xFFFFFF0F},
        {D3DFMT_D32, 2.0f, 0, true, false, 0xFFFFFFFF, 0xFFFFFFFF},  // clamped to 1
        {D3DFMT_D32F_LOCKABLE, 0.5f, 0, true, false, 0x3F000000, 0xFFFFFFFF},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.format);
        uint32_t mask = 0;
        EXPECT_EQ(Depth_Pack(c.format, c.z, c.stencil, c.depth, c.withStencil, &mask), c.value);
        EXPECT_EQ(mask, c.mask);
    }
}

}  // namespace
