/*
 * Checks bitmap allocation, copying between depths, alpha taken from brightness or a mask, and
 * gamma correction, on small bitmaps whose bytes are set by hand. MakeBitmap fills palettes with a
 * ramp where entry i is i, i, i, 255, so a palette colour that a test expects but did not set
 * comes from there. A refused operation returns a false result and leaves a fault, which the test
 * takes at once and compares by code.
 */
#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

using BitmapTest = ImageTest;

TEST_F(BitmapTest, StrideIsWholeBytesPerPixelPaddedToFour) {
    struct Case {
        int32_t depth, width, stride;
    };
    // Depths 4 and 8 take one byte per pixel, so 3 pixels pad to 4 and 5 pad to 8. At 32 bits, 3 *
    // 4 = 12 needs no padding.
    for (const Case& c : {Case{4, 3, 4}, Case{32, 3, 12}, Case{8, 5, 8}, Case{8, 4, 4}}) {
        RwBitmap* bitmap = MakeBitmap(c.width, 2, c.depth);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->stride, c.stride) << "depth " << c.depth << " width " << c.width;
        EXPECT_EQ(bitmap->palette != nullptr, c.depth != 32);
        EXPECT_TRUE(bitmap->flags & RW_BITMAP_OWNS_PIXELS);
        RwBitmap_Destroy(bitmap);
    }
}

TEST_F(BitmapTest, AllocatedPaletteStartsZeroed) {
    // Built without MakeBitmap, which would overwrite the zeros with its ramp. The palette shares
    // the block of the pixels and starts right after the two rows.
    RwBitmap* bitmap = RwBitmap_Create(2, 2, 8);
    ASSERT_TRUE(RwBitmap_AllocPixels(bitmap));
    EXPECT_EQ(bitmap->palette, bitmap->pixels + 2 * bitmap->stride);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Entry(bitmap, i), (std::vector<uint8_t>{0, 0, 0, 0}));
    RwBitmap_Destroy(bitmap);
}

TEST_F(BitmapTest, AbsurdSizeIsRefusedAsOutOfMemory) {
    // A row is 2^30 * 4 = 2^32 bytes, which wraps to 0 in 32 bits, so a size computed that way
    // would look small enough to allocate.
    RwBitmap* bitmap = RwBitmap_Create(0x40000000, 0x40000000, 32);
    EXPECT_FALSE(RwBitmap_AllocPixels(bitmap));
    EXPECT_EQ(TakeFault(), RW_ERR_NO_MEMORY);
    RwBitmap_Destroy(bitmap);
}

TEST_F(BitmapTest, CopyOfDifferentSizesCopiesOnlyTheCommonArea) {
    RwBitmap* small = MakeBitmap(2, 2, 32);
    RwBitmap* large = MakeBitmap(4, 3, 32);
    std::memset(small->pixels, 0x11, size_t(small->stride) * 2);
    std::memset(large->pixels, 0x77, size_t(large->stride) * 3);

    ASSERT_EQ(RwBitmap_Copy(large, small), large);
    EXPECT_EQ(Rgba(large, 1, 1), (std::vector<uint8_t>(4, 0x11)));
    EXPECT_EQ(Rgba(large, 2, 0), (std::vector<uint8_t>(4, 0x77)));
    EXPECT_EQ(Rgba(large, 0, 2), (std::vector<uint8_t>(4, 0x77)));

    // The first copy left 0x11 in the corner of large. Since small holds 0x11 as well, the refill
    // is what makes the copy back visible.
    std::memset(large->pixels, 0x77, size_t(large->stride) * 3);
    ASSERT_EQ(RwBitmap_Copy(small, large), small);
    EXPECT_EQ(Rgba(small, 1, 1), (std::vector<uint8_t>(4, 0x77)));
    RwBitmap_Destroy(small);
    RwBitmap_Destroy(large);
}

TEST_F(BitmapTest, CopyExpandsPalettesAndMasksFourBitIndices) {
    RwBitmap* source = MakeBitmap(3, 1, 4);
    SetEntry(source, 2, 10, 20, 30, 40);
    SetEntry(source, 15, 1, 2, 3, 4);
    source->pixels[0] = 2;
    source->pixels[1] = 0xFF;  // past 16 entries: masked to 15
    source->pixels[2] = 0x12;  // masked to 2
    source->flags |= RW_BITMAP_GAMMA_CORRECTED;
    RwBitmap* wide = MakeBitmap(3, 1, 32);

    ASSERT_TRUE(RwBitmap_Copy(wide, source));
    EXPECT_EQ(Rgba(wide, 0, 0), (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(Rgba(wide, 1, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Rgba(wide, 2, 0), (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_TRUE(wide->flags & RW_BITMAP_GAMMA_CORRECTED);

    // From 4 to 8 bits the indices travel alone, so entry 2 still shows the destination's ramp
    // instead of 10, 20, 30, 40.
    RwBitmap* indices = MakeBitmap(3, 1, 8);
    ASSERT_TRUE(RwBitmap_Copy(indices, source));
    EXPECT_EQ(indices->pixels[0], 2);
    EXPECT_EQ(Entry(indices, 2), (std::vector<uint8_t>{2, 2, 2, 255}));  // palette not copied
    RwBitmap_Destroy(source);
    RwBitmap_Destroy(wide);
    RwBitmap_Destroy(indices);
}

TEST_F(BitmapTest, CopyOfSameDepthCopiesPaletteAndRows) {
    RwBitmap* source = MakeBitmap(2, 2, 8);
    SetEntry(source, 200, 9, 8, 7, 6);
    source->pixels[source->stride + 1] = 200;
    RwBitmap* copy = MakeBitmap(2, 2, 8);
    ASSERT_TRUE(RwBitmap_Copy(copy, source));
    EXPECT_EQ(copy->pixels[copy->stride + 1], 200);
    EXPECT_EQ(Entry(copy, 200), (std::vector<uint8_t>{9, 8, 7, 6}));
    RwBitmap_Destroy(source);
    RwBitmap_Destroy(copy);
}

TEST_F(BitmapTest, UnsupportedDepthPairsAreRefusedAndChangeNothing) {
    struct Case {
        int32_t from, to;
    };
    // Colours are not reduced to a palette, and 8-bit indices are not squeezed into 4 bits. The
    // 0x5A byte shows that a refused copy left the first pixel alone.
    for (const Case& c : {Case{32, 8}, Case{32, 4}, Case{8, 4}}) {
        RwBitmap* source = MakeBitmap(2, 2, c.from);
        RwBitmap* destination = MakeBitmap(2, 2, c.to);
        destination->pixels[0] = 0x5A;
        EXPECT_FALSE(RwBitmap_Copy(destination, source)) << c.from << " -> " << c.to;
        EXPECT_EQ(TakeFault(), RW_ERR_BAD_FORMAT);
        EXPECT_EQ(destination->pixels[0], 0x5A);
        RwBitmap_Destroy(source);
        RwBitmap_Destroy(destination);
    }
}

TEST_F(BitmapTest, AlphaFromIntensityTakesTheBrightestChannel) {
    RwBitmap* palettised = MakeBitmap(1, 1, 4);
    SetEntry(palettised, 3, 10, 90, 40, 255);
    RwBitmap_AlphaFromIntensity(palettised);
    // The largest of 10, 90 and 40 becomes the alpha; entry 15 of the ramp had 255 and now gets
    // 15.
    EXPECT_EQ(Entry(palettised, 3)[3], 90);
    EXPECT_EQ(Entry(palettised, 15)[3], 15);

    RwBitmap* wide = MakeBitmap(1, 1, 32);
    SetPixel(wide, 0, 0, 70, 20, 130, 0);
    RwBitmap_AlphaFromIntensity(wide);
    EXPECT_EQ(Rgba(wide, 0, 0), (std::vector<uint8_t>{70, 20, 130, 130}));
    RwBitmap_Destroy(palettised);
    RwBitmap_Destroy(wide);
}

TEST_F(BitmapTest, ApplyMaskMakesPalettisedImageTrueColourWithMaskAlpha) {
    RwBitmap* image = MakeBitmap(2, 1, 8);
    SetEntry(image, 5, 50, 60, 70, 255);
    image->pixels[0] = 5;
    image->pixels[1] = 7;
    RwBitmap* mask = MakeBitmap(2, 1, 4);
    SetEntry(mask, 1, 0, 0, 0, 33);
    mask->pixels[0] = 1;
    mask->pixels[1] = 0x31;  // masked to entry 1

    // The image is converted in place: the caller's pointer stays the same while the pixels become
    // 32-bit and the palette goes. Both pixels take alpha 33 from entry 1 of the mask's palette,
    // replacing the 255 of their own.
    ASSERT_EQ(RwBitmap_ApplyMask(image, mask), image);
    EXPECT_EQ(image->depth, 32);
    EXPECT_EQ(image->palette, nullptr);
    EXPECT_EQ(Rgba(image, 0, 0), (std::vector<uint8_t>{50, 60, 70, 33}));
    EXPECT_EQ(Rgba(image, 1, 0), (std::vector<uint8_t>{7, 7, 7, 33}));
    RwBitmap_Destroy(image);
    RwBitmap_Destroy(mask);
}

TEST_F(BitmapTest, ApplyMaskRefusesBeforeTouchingTheImage) {
    RwBitmap* image = MakeBitmap(2, 2, 8);
    uint8_t* pixels = image->pixels;

    RwBitmap* smaller = MakeBitmap(1, 2, 32);
    EXPECT_FALSE(RwBitmap_ApplyMask(image, smaller));
    EXPECT_EQ(TakeFault(), RW_ERR_SIZE_MISMATCH);

    // Its size matches, so this refusal is about the depth. The unchanged pixels pointer then
    // shows that no conversion had begun.
    RwBitmap* oddDepth = RwBitmap_Create(2, 2, 16);
    EXPECT_FALSE(RwBitmap_ApplyMask(image, oddDepth));
    EXPECT_EQ(TakeFault(), RW_ERR_BAD_FORMAT);
    EXPECT_EQ(image->depth, 8);
    EXPECT_EQ(image->pixels, pixels);
    RwBitmap_Destroy(image);
    RwBitmap_Destroy(smaller);
    RwBitmap_Destroy(oddDepth);
}

TEST_F(BitmapTest, GammaOneIsTheIdentityAndOtherGammasBrighten) {
    EXPECT_EQ(RwBitmap_Module()->gamma, 1.0f);  // the driver's gamma, taken at start
    RwBitmap* bitmap = MakeBitmap(16, 16, 32);
    // The 256 pixels lie in rows of 64 bytes without padding, so pixel i starts at byte 4 * i and
    // holds the value i. Alpha is not set.
    for (int i = 0; i < 256; ++i) std::memset(bitmap->pixels + 4 * i, i, 3);
    ASSERT_TRUE(RwBitmap_GammaCorrect(bitmap));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(bitmap->pixels[4 * i], i);
    EXPECT_TRUE(bitmap->flags & RW_BITMAP_GAMMA_CORRECTED);

    RwBitmap_SetGamma(2.0f);
    const uint8_t* table = RwBitmap_Module()->gammaTable;
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[64], 128);  // sqrt(64/255) * 255 = 127.75
    EXPECT_EQ(table[255], 255);
    RwBitmap_Destroy(bitmap);
}

TEST_F(BitmapTest, GammaCorrectTouchesPaletteColoursOnlyAndRefusesWhatItCannotCorrect) {
    RwBitmap_SetGamma(2.0f);
    RwBitmap* palettised = MakeBitmap(1, 1, 8);
    SetEntry(palettised, 64, 64, 64, 64, 64);
    ASSERT_TRUE(RwBitmap_GammaCorrect(palettised));
    EXPECT_EQ(Entry(palettised, 64), (std::vector<uint8_t>{128, 128, 128, 64}));

    // Without RwBitmap_AllocPixels there is no palette to correct. The 16-bit bitmap has no pixels
    // either, yet the fault names its depth, so the depth is judged first.
    RwBitmap* bare = RwBitmap_Create(1, 1, 8);
    EXPECT_FALSE(RwBitmap_GammaCorrect(bare));
    EXPECT_EQ(TakeFault(), RW_ERR_NULL_ARG);
    RwBitmap* odd = RwBitmap_Create(1, 1, 16);
    EXPECT_FALSE(RwBitmap_GammaCorrect(odd));
    EXPECT_EQ(TakeFault(), RW_ERR_BAD_DEPTH);
    RwBitmap_Destroy(palettised);
    RwBitmap_Destroy(bare);
    RwBitmap_Destroy(odd);
}

}  // namespace
}  // namespace test
