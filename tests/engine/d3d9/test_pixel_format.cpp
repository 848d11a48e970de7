// Pixel values of engine and Direct3D formats, the formats proposed for
// bitmaps, and moving pixels between bitmaps and rasters.

#include <array>
#include <cstring>

#include "driver_fixture.h"
#include "engine/core/colour.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/pixel_format.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"

namespace d3d9_driver_test {
namespace {

using Rgba = std::array<uint8_t, 4>;

// Checks how colours become pixel words and back, which raster format is proposed for a bitmap,
// and what survives a copy between bitmaps and rasters. MakeImage and Fill prepare a bitmap,
// Loaded copies it into a new raster, and ReadBack or PixelBack fetches the result as 32-bit
// pixels in the byte order red, green, blue, alpha. Expected values show the bits a format drops.
// A refused conversion leaves a fault behind, which the tests collect with TakeFault before the
// next check, so that each fault is matched to its own call.
Rgba Of(const RwColour32& c) { return {c.red, c.green, c.blue, c.alpha}; }

RwBitmap* MakeImage(int32_t width, int32_t height, int32_t depth) {
    RwBitmap* bitmap = RwBitmap_Create(width, height, depth);
    return bitmap && RwBitmap_AllocPixels(bitmap) ? bitmap : nullptr;
}

// Writes 4 bytes per pixel, so the bitmap has to be 32 bits deep. Rows are reached through the
// stride, which may be larger than the width times 4.
void Fill(RwBitmap* bitmap, Rgba colour) {
    for (int32_t y = 0; y < bitmap->height; ++y)
        for (int32_t x = 0; x < bitmap->width; ++x)
            std::memcpy(bitmap->pixels + y * bitmap->stride + 4 * x, colour.data(), 4);
}

Rgba PixelOf(const RwBitmap* bitmap, int32_t x, int32_t y) {
    const uint8_t* p = bitmap->pixels + y * bitmap->stride + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

class PixelFormatTest : public DriverTest {
protected:
    // A 32-bit copy of level 0, or null when the driver refuses.
    static RwBitmap* ReadBack(RwSurface* raster) {
        RwBitmap* bitmap = MakeImage(raster->width, raster->height, 32);
        // On a refusal the bitmap is destroyed here and the fault is left for the caller to take.
        if (bitmap && !RwBitmap_FromSurface(bitmap, raster)) {
            RwBitmap_Destroy(bitmap);
            return nullptr;
        }
        return bitmap;
    }

    // A 4 x 4 raster of `flags` holding `image`, or null.
    static RwSurface* Loaded(RwBitmap* image, uint32_t flags) {
        RwSurface* raster = RwSurface_Create(4, 4, 0, flags);
        if (raster && !RwSurface_FromBitmap(raster, image)) {
            RwSurface_Destroy(raster);
            return nullptr;
        }
        return raster;
    }

    // The pixel at (x, y) of the raster's read-back; false when refused.
    static bool PixelBack(RwSurface* raster, int32_t x, int32_t y, Rgba* pixel) {
        // Answering false instead of handing out a null bitmap lets callers compare the pixel
        // without managing the read-back.
        RwBitmap* back = ReadBack(raster);
        if (!back) return false;
        *pixel = PixelOf(back, x, y);
        RwBitmap_Destroy(back);
        return true;
    }
};

TEST_F(PixelFormatTest, PacksAndUnpacksEngineFormats) {
    ASSERT_TRUE(Start());
    const RwColour32 orange = {255, 128, 0, 255};
    // Red 255 keeps 5 bits, 31 << 11 = 0xF800, and green 128 keeps 6 bits, 32 << 5 = 0x400,
    // together 0xFC00. Unpacking shifts the bits back without filling the low ones, so red returns
    // as 31 << 3 = 248.
    EXPECT_EQ(RwSurface_PackColour(&orange, 0x200), 0xFC00u);
    RwColour32 out{};
    EXPECT_EQ(Of(*RwSurface_UnpackPixel(&out, 0xFC00, 0x200)), (Rgba{248, 128, 0, 255}));

    struct Case {
        uint32_t value;
        uint32_t format;
        Rgba colour;
    };
    // Colour channels are shifted up and so stay below 255, but a full 4-bit alpha of 15 becomes
    // 255 while 14 becomes 0xE0. A format without alpha reads as opaque. The last row has red in
    // the lowest byte, the reverse of the row before it.
    for (const Case& c :
         {Case{0x7FFF, 0x100, {248, 248, 248, 0}}, Case{0x7FFF, 0xA00, {248, 248, 248, 255}},
          Case{0xF123, 0x300, {0x10, 0x20, 0x30, 255}},
          Case{0xE123, 0x300, {0x10, 0x20, 0x30, 0xE0}},
          Case{0x80402010, 0x500, {0x40, 0x20, 0x10, 0x80}},
          Case{0x11223344, 0x2500, {0x44, 0x33, 0x22, 0x11}}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Of(*RwSurface_UnpackPixel(&out, c.value, c.format)), c.colour);
    }
    const RwColour32 grey = {100, 100, 100, 51};
    // 100 * 51 / 255 = 20. The next format keeps the colour unscaled, 100 being 0x64, and sets
    // alpha to 255.
    EXPECT_EQ(RwSurface_PackColour(&grey, 0x400), 20u);  // grey scaled by alpha
    EXPECT_EQ(RwSurface_PackColour(&grey, 0x600), 0xFF646464u);

    uint32_t value = 7;
    // Formats that cannot be packed or unpacked answer 0 and raise the fault, which is taken at
    // once so that the second call is judged by its own.
    EXPECT_EQ(RwDxSurface_PackColour(&value, const_cast<RwColour32*>(&grey), 0x700), 0);
    EXPECT_EQ(TakeFault().code, 0x8000000Du);
    EXPECT_EQ(RwDxSurface_UnpackPixel(&out, &value, 0xB00), 0);
    EXPECT_EQ(TakeFault().code, 0x8000000Du);
}

// Runs without the driver fixture, since these readers and writers need no started device.
TEST(PixelReaders, DecodeDirect3DFormats) {
    struct Case {
        D3DFORMAT format;
        uint32_t value;
        Rgba colour;
    };
    // Two alpha bits scale by 85, so 01 gives 85 and 11 gives 255. Three bits shift up by 5, 7 <<
    // 5 = 0xE0, and two bits by 6, 3 << 6 = 0xC0. L16 keeps its high byte, and V8U8 puts the low
    // byte in red and the high byte in green.
    const Case cases[] = {
        {D3DFMT_A2R10G10B10, 0xFFFFFFFF, {255, 255, 255, 255}},  // alpha bits 11
        {D3DFMT_A2R10G10B10, 0x40000000, {0, 0, 0, 85}},
        {D3DFMT_R3G3B2, 0xFF, {0xE0, 0xE0, 0xC0, 255}},
        {D3DFMT_A8, 0x7F, {255, 255, 255, 0x7F}},
        {D3DFMT_A8R3G3B2, 0x40E0, {0xE0, 0, 0, 0x40}},
        {D3DFMT_X4R4G4B4, 0x0123, {0x10, 0x20, 0x30, 255}},
        {D3DFMT_A8B8G8R8, 0x44332211, {0x11, 0x22, 0x33, 0x44}},
        {D3DFMT_X8B8G8R8, 0x44332211, {0x11, 0x22, 0x33, 255}},
        {D3DFMT_A8L8, 0x80FF, {255, 255, 255, 0x80}},
        {D3DFMT_A4L4, 0xF3, {0x30, 0x30, 0x30, 255}},
        {D3DFMT_A4L4, 0x73, {0x30, 0x30, 0x30, 0x70}},
        {D3DFMT_L16, 0xAB12, {0xAB, 0xAB, 0xAB, 255}},
        {D3DFMT_V8U8, 0x1234, {0x34, 0x12, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        RwColour32 out{};
        ASSERT_TRUE(RwDxPixel_Read(c.format, c.value, &out));
        EXPECT_EQ(Of(out), c.colour);
    }
    RwColour32 out{};
    EXPECT_FALSE(RwDxPixel_Read(D3DFMT_A2B10G10R10, 0, &out));
    uint32_t value = 0;
    // This format can be read but not written; ConversionsWithoutPathFail relies on the same
    // difference through a raster.
    EXPECT_FALSE(RwDxPixel_Write(D3DFMT_A2R10G10B10, out, &value));
    const RwColour32 white = {255, 255, 255, 255};
    RwDxPixel_Write(D3DFMT_A4L4, white, &value);
    EXPECT_EQ(value, 0xFFu);
    RwDxPixel_Write(D3DFMT_L16, white, &value);
    // The grey is multiplied by alpha: 255 * 255 = 65025 = 0xFE01, so even white does not reach
    // 0xFFFF.
    EXPECT_EQ(value, 0xFE01u);
}

struct Proposal {
    CapsProfileId profile;
    uint8_t alpha;  // of one pixel; the rest opaque
    uint32_t format;
};

class ProposalTest : public PixelFormatTest, public ::testing::WithParamInterface<Proposal> {};

TEST_P(ProposalTest, ProposesByAlphaAndDisplayDepth) {
    // The profile has to be scripted before Start, which brings up the device that the choice of
    // format depends on.
    Script(GetParam().profile);
    ASSERT_TRUE(Start());
    RwBitmap* image = MakeImage(2, 2, 32);
    Fill(image, {10, 20, 30, 255});
    // Byte 3 is the alpha of the first pixel, so a single pixel among four decides the format.
    image->pixels[3] = GetParam().alpha;
    EXPECT_EQ(RwDxSurface_ChooseBitmapFormat(image), GetParam().format);
    RwBitmap_Destroy(image);
}

// On the 16-bit display an alpha of 0 and one of 128 lead to different formats, as 0 fits a single
// bit and 128 does not. The other display answers both with the same format, and an opaque image
// gets a format without alpha on either.
INSTANTIATE_TEST_SUITE_P(Displays, ProposalTest,
                         ::testing::Values(Proposal{CapsProfileId::depth16, 0, 0x100},
                                           Proposal{CapsProfileId::hw_vs2, 0, 0x500},
                                           Proposal{CapsProfileId::depth16, 128, 0x300},
                                           Proposal{CapsProfileId::hw_vs2, 128, 0x500},
                                           Proposal{CapsProfileId::depth16, 255, 0x200},
                                           Proposal{CapsProfileId::hw_vs2, 255, 0x600}));

TEST_F(PixelFormatTest, PalettisedProposalNeedsAlphaOnlyWhenUsed) {
    ASSERT_TRUE(Start());
    RwBitmap* image = MakeImage(2, 1, 8);
    for (int i = 0; i < 256; ++i) std::memcpy(image->palette + 4 * i, Rgba{1, 2, 3, 255}.data(), 4);
    image->palette[4 * 9 + 3] = 0;  // index 9 is clear
    image->pixels[0] = image->pixels[1] = 1;
    // The palette holds a clear entry in both checks, but no pixel uses it yet. Looking at the
    // palette alone would give the second answer here too.
    EXPECT_EQ(RwDxSurface_ChooseBitmapFormat(image), 0x2600u);
    image->pixels[1] = 9;
    EXPECT_EQ(RwDxSurface_ChooseBitmapFormat(image), 0x2500u);
    RwBitmap_Destroy(image);
}

TEST_F(PixelFormatTest, FitsTheSizeToTheDevice) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(Start());
    RwBitmap* image = MakeImage(300, 200, 32);
    Fill(image, {1, 2, 3, 255});
    int32_t width, height, depth;
    uint32_t flags;
    ASSERT_TRUE(RwSurface_FindFormat(image, 0x8004, &width, &height, &depth, &flags));
    // Sizes round down to a power of two: 300 becomes 256 and 200 becomes 128. The flags gain
    // 0x600 because the image is opaque.
    EXPECT_EQ(width, 256);  // mipmapped textures need powers of two here
    EXPECT_EQ(height, 128);
    EXPECT_EQ(flags, 0x8604u);
    ASSERT_TRUE(RwSurface_FindFormat(image, 0, &width, &height, &depth, &flags));
    EXPECT_EQ(width, 300);  // normal rasters do not
    RwDx.caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    ASSERT_TRUE(RwSurface_FindFormat(image, 0x8004, &width, &height, &depth, &flags));
    // A square takes the smaller side, so 256 x 128 becomes 128 x 128.
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    EXPECT_FALSE(RwSurface_FindFormat(image, 3, &width, &height, &depth, &flags));
    EXPECT_EQ(TakeFault().code, 0x8000000Du);
    RwBitmap_Destroy(image);
}

TEST_F(PixelFormatTest, TrueColourRastersRoundTrip) {
    ASSERT_TRUE(Start());
    RwBitmap* image = MakeImage(4, 4, 32);
    Fill(image, {0x12, 0x34, 0x56, 0x78});
    struct Case {
        uint32_t flags;
        Rgba back;
    };
    // Each result is the input cut to the format's bits: with 5, 6 and 5 bits, 0x12 becomes 0x10,
    // 0x34 stays and 0x56 becomes 0x50. A single alpha bit turns 0x78 into 0, as it lies below one
    // half. The grey is a brightness of about 45 scaled by alpha, 45 * 120 / 255 = 21 = 0x15.
    for (const Case& c :
         {Case{0x0504, {0x12, 0x34, 0x56, 0x78}}, Case{0x0604, {0x12, 0x34, 0x56, 255}},
          Case{0x0204, {0x10, 0x34, 0x50, 255}}, Case{0x0304, {0x10, 0x30, 0x50, 0x70}},
          Case{0x0104, {0x10, 0x30, 0x50, 0}}, Case{0x0404, {0x15, 0x15, 0x15, 255}}}) {
        SCOPED_TRACE(c.flags);
        RwSurface* raster = Loaded(image, c.flags);
        ASSERT_TRUE(raster);
        Rgba back{};
        EXPECT_TRUE(PixelBack(raster, 3, 3, &back));
        EXPECT_EQ(back, c.back);
        RwSurface_Destroy(raster);
    }
    RwBitmap_Destroy(image);
}

// A round trip cannot tell a swapped red and blue: the raster's memory
// holds the device's words, alpha down to blue, both ways.
TEST_F(PixelFormatTest, ThirtyTwoBitRastersHoldTheDeviceWords) {
    ASSERT_TRUE(Start());
    RwBitmap* image = MakeImage(4, 4, 32);
    Fill(image, {0x12, 0x34, 0x56, 0x78});
    struct Case {
        uint32_t flags;
        uint32_t stored;  // from the image
        Rgba read;        // from the word 0x80AABBCC
    };
    for (const Case& c : {Case{0x0504, 0x78123456u, {0xAA, 0xBB, 0xCC, 0x80}},
                          Case{0x0604, 0xFF123456u, {0xAA, 0xBB, 0xCC, 255}}}) {
        SCOPED_TRACE(c.flags);
        RwSurface* raster = Loaded(image, c.flags);
        ASSERT_TRUE(raster);
        uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_READ | RW_SURFACE_LOCK_WRITE);
        ASSERT_TRUE(pixels);
        uint32_t word = 0;
        std::memcpy(&word, pixels + 3 * raster->stride + 3 * 4, 4);
        // The bitmap's bytes 12 34 56 78 would read as the word 0x78563412 if copied unchanged;
        // the stored word has red above blue, so the two must have been exchanged.
        EXPECT_EQ(word, c.stored);
        const uint32_t written = 0x80AABBCCu;
        // Another pixel, column 2 of row 1, gets a word that never came from the image, so reading
        // is tested apart from writing.
        std::memcpy(pixels + raster->stride + 2 * 4, &written, 4);
        // Unlocked before PixelBack, which reads the same raster through the driver.
        RwSurface_Unlock(raster);
        Rgba read{};
        EXPECT_TRUE(PixelBack(raster, 2, 1, &read));
        EXPECT_EQ(read, c.read);
        RwSurface_Destroy(raster);
    }
    RwBitmap_Destroy(image);
}

TEST_F(PixelFormatTest, PalettisedRastersTakeIndicesOrQuantise) {
    ASSERT_TRUE(Start());
    RwSurface* raster = RwSurface_Create(4, 4, 0, 0x2604);
    ASSERT_TRUE(raster);
    RwBitmap* indexed = MakeImage(4, 4, 8);
    std::memset(indexed->palette, 0, 1024);
    // Entry 7 starts at byte 28 of the palette; the other entries are zero, so a wrong index reads
    // back as clear black.
    std::memcpy(indexed->palette + 4 * 7, Rgba{9, 8, 7, 255}.data(), 4);
    std::memset(indexed->pixels, 7, size_t(indexed->stride) * 4);
    ASSERT_TRUE(RwSurface_FromBitmap(raster, indexed));

    RwBitmap* indices = MakeImage(4, 4, 8);
    // An 8-bit bitmap receives the indices and the palette as they are, while the 32-bit read-back
    // below looks each colour up.
    ASSERT_TRUE(RwBitmap_FromSurface(indices, raster));
    EXPECT_EQ(indices->pixels[5], 7);
    EXPECT_EQ(indices->palette[4 * 7], 9);
    RwBitmap* colours = ReadBack(raster);
    EXPECT_EQ(PixelOf(colours, 1, 1), (Rgba{9, 8, 7, 255}));

    RwBitmap* trueColour = MakeImage(4, 4, 32);
    Fill(trueColour, {200, 100, 50, 255});
    ASSERT_TRUE(RwSurface_FromBitmap(raster, trueColour));
    RwBitmap* quantised = ReadBack(raster);
    // An image of one colour fits in any palette, so quantising has to return it exactly.
    EXPECT_EQ(PixelOf(quantised, 2, 2), (Rgba{200, 100, 50, 255}));
    for (RwBitmap* b : {indexed, indices, colours, trueColour, quantised}) RwBitmap_Destroy(b);
    RwSurface_Destroy(raster);
}

// The conversions that have none answer 0 after raising, and the raster is
// left unlocked for the next caller.
TEST_F(PixelFormatTest, ConversionsWithoutPathFail) {
    ASSERT_TRUE(Start());
    RwSurface* raster = RwSurface_Create(4, 4, 0, 0x0204);
    RwBitmap* eight = MakeImage(4, 4, 8);
    RwBitmap* four = MakeImage(4, 4, 4);
    EXPECT_FALSE(RwBitmap_FromSurface(eight, raster));
    EXPECT_EQ(TakeFault().code, 2u);
    EXPECT_FALSE(RwBitmap_FromSurface(four, raster));
    EXPECT_EQ(TakeFault().code, 2u);
    // A lock left behind by a failed conversion would show in these flags and block later use of
    // the raster.
    EXPECT_EQ(raster->privateFlags & (RW_SURFACE_LOCKED_READ | RW_SURFACE_LOCKED_WRITE), 0);

    RwSurface* compressed = RwDxSurface_CreateWithFormat(4, 4, D3DFMT_DXT1, 4);
    ASSERT_TRUE(compressed);
    EXPECT_TRUE(RwSurface_IsCompressed(compressed));
    RwBitmap* image = MakeImage(4, 4, 32);
    EXPECT_FALSE(RwBitmap_FromSurface(image, compressed));
    EXPECT_EQ(TakeFault().code, 2u);
    EXPECT_FALSE(RwSurface_FromBitmap(compressed, image));
    EXPECT_EQ(TakeFault().code, 2u);

    RwSurface* wide = RwDxSurface_CreateWithFormat(4, 4, D3DFMT_A2R10G10B10, 4);
    ASSERT_TRUE(wide);
    EXPECT_FALSE(RwSurface_FromBitmap(wide, image));  // no writer for this format
    EXPECT_EQ(TakeFault().code, 0x8000000Cu);
    // With no writer for the format, the pixel is set through the lock. All bits set mean full
    // colour and alpha 11, which reads back as 255 in every channel.
    uint8_t* pixels = RwSurface_Lock(wide, 0, RW_SURFACE_LOCK_WRITE);
    ASSERT_TRUE(pixels);
    std::memset(pixels, 0xFF, 4);
    RwSurface_Unlock(wide);
    RwBitmap* back = ReadBack(wide);
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelOf(back, 0, 0), (Rgba{255, 255, 255, 255}));

    for (RwBitmap* b : {eight, four, image, back}) RwBitmap_Destroy(b);
    for (RwSurface* s : {raster, compressed, wide}) RwSurface_Destroy(s);
}

// A normal raster's alpha flag follows the image written into it.
TEST_F(PixelFormatTest, NormalRasterAlphaFollowsTheImage) {
    ASSERT_TRUE(Start());
    RwSurface* raster = RwSurface_Create(2, 2, 0, 0x0500);
    ASSERT_TRUE(raster);
    RwBitmap* image = MakeImage(2, 2, 32);
    Fill(image, {1, 2, 3, 255});
    ASSERT_TRUE(RwSurface_FromBitmap(raster, image));
    // The raster's format has alpha, yet the flag stays 0, because it reports what the image holds
    // and not what the format could hold.
    EXPECT_EQ(RwDxSurface_Ext(raster)->alpha, 0);
    // One pixel that is not opaque is enough, and writing into the same raster again shows that
    // the flag is worked out at each copy and not just at creation.
    image->pixels[3] = 100;
    ASSERT_TRUE(RwSurface_FromBitmap(raster, image));
    EXPECT_EQ(RwDxSurface_Ext(raster)->alpha, 1);
    RwBitmap_Destroy(image);
    RwSurface_Destroy(raster);
}

}  // namespace
}  // namespace d3d9_driver_test
