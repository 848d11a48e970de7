/*
 * Checks RwBitmap_Resample, which builds a new 32-bit bitmap of the wanted size by averaging the
 * source pixels each target pixel covers. The tests pin down the exact weights and rounding, the
 * unchanged copy at equal size, enlargement, palettised input and large uneven reductions. The
 * source is left to the caller, so both it and the result are destroyed here.
 */
#include "engine/core/image/resample.h"

#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

using ResampleTest = ImageTest;

TEST_F(ResampleTest, HalvingWeightsTheSecondPixelOfEachBlockJustBelowOne) {
    // The covered range ends one unit before the next block: in each 2x2 block
    // the second column and row count 65535/65536.
    RwBitmap* source = MakeBitmap(4, 4, 32);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const uint8_t first = (x % 2 == 0) ? 255 : 0;  // 255, 0 along each row
            const uint8_t top = (y % 2 == 0) ? 255 : 0;    // 255, 0 down each column
            // Red varies only along a row and blue only down a column, so one pixel tests both
            // directions. Green and alpha are constant and must come out unchanged.
            SetPixel(source, x, y, first, 0, top, 200);
        }
    source->flags |= RW_BITMAP_GAMMA_CORRECTED;
    RwBitmap* half = RwBitmap_Resample(source, 2, 2);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->depth, 32);
    EXPECT_TRUE(half->flags & RW_BITMAP_GAMMA_CORRECTED);
    // (1 x 1.0 + 65535/65536 x 0) / (131071/65536) = 0.500004 -> 128;
    // an even split would give 127.5 -> 128 for both orders, this one does not.
    EXPECT_EQ(Rgba(half, 1, 1), (std::vector<uint8_t>{128, 0, 128, 200}));

    // Now the second column is the bright one. Its slightly smaller weight gives 255 x 65535 /
    // 131071, just under 127.5, so it rounds to 127 where the first order gave 128.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) SetPixel(source, x, y, (x % 2) ? 255 : 0, 0, 0, 255);
    RwBitmap* second = RwBitmap_Resample(source, 2, 2);
    EXPECT_EQ(Rgba(second, 0, 0)[0], 127);  // 65535/131071 -> 127.499
    RwBitmap_Destroy(source);
    RwBitmap_Destroy(half);
    RwBitmap_Destroy(second);
}

TEST_F(ResampleTest, SameSizeIsTheIdentityAndOnePixelFillsAnyEnlargement) {
    RwBitmap* source = MakeBitmap(3, 2, 32);
    // Six pixels that differ in every channel, with the largest value 5 x 50 = 250 still fitting a
    // byte, so a swapped or blended pixel would show.
    for (int32_t i = 0; i < 6; ++i)
        SetPixel(source, i % 3, i / 3, uint8_t(i * 50), uint8_t(255 - i), uint8_t(i),
                 uint8_t(i * 7));
    RwBitmap* same = RwBitmap_Resample(source, 3, 2);
    ASSERT_TRUE(same);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Rgba(same, i % 3, i / 3), Rgba(source, i % 3, i / 3));

    // With a single source pixel there is nothing to blend, so the 16 target pixels must repeat it
    // exactly.
    RwBitmap* dot = MakeBitmap(1, 1, 32);
    SetPixel(dot, 0, 0, 1, 2, 3, 4);
    RwBitmap* large = RwBitmap_Resample(dot, 4, 4);
    ASSERT_TRUE(large);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(Rgba(large, i % 4, i / 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    RwBitmap_Destroy(source);
    RwBitmap_Destroy(same);
    RwBitmap_Destroy(dot);
    RwBitmap_Destroy(large);
}

TEST_F(ResampleTest, PalettisedSourcesResampleTheirPaletteColours) {
    RwBitmap* source = MakeBitmap(2, 2, 8);
    SetEntry(source, 9, 90, 80, 70, 60);
    // Fills both rows, padding included, with index 9, the only entry given a colour above.
    std::memset(source->pixels, 9, size_t(source->stride) * 2);
    // Taken while the source already exists, so the result alone may raise the count.
    const int32_t before = LiveBitmaps();
    RwBitmap* result = RwBitmap_Resample(source, 1, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->depth, 32);
    EXPECT_EQ(Rgba(result, 0, 0), (std::vector<uint8_t>{90, 80, 70, 60}));
    EXPECT_EQ(LiveBitmaps(), before + 1);  // the 32-bit copy is gone again
    RwBitmap_Destroy(source);
    RwBitmap_Destroy(result);
}

TEST_F(ResampleTest, UnevenLargeReductionsStayInsideTheSource) {
    // Float steps can overshoot the source by a unit here.
    RwBitmap* source = MakeBitmap(1000, 3, 32);
    std::memset(source->pixels, 0xAB, size_t(source->stride) * 3);
    RwBitmap* result = RwBitmap_Resample(source, 3, 1);
    ASSERT_TRUE(result);
    // Column 2 is the last one, where an overshoot would reach past the source. An average of
    // bytes that are all 0xAB must be 0xAB again.
    EXPECT_EQ(Rgba(result, 2, 0), (std::vector<uint8_t>(4, 0xAB)));
    // A target without width is refused with null.
    EXPECT_FALSE(RwBitmap_Resample(source, 0, 4));
    RwBitmap_Destroy(source);
    RwBitmap_Destroy(result);
}

}  // namespace
}  // namespace test
