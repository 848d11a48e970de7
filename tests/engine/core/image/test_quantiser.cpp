/*
 * Checks the palette builder, which gathers colours from images, reduces them to a limited palette
 * and maps pixels to its entries. The order of calls matters: the fixture initialises the builder,
 * a test adds images, makes the palette and then maps pixels, and TearDown frees the builder.
 * Entries have no promised order, so tests usually find a colour's entry through the mapped index.
 */
#include "engine/core/image/quantiser.h"

#include <set>

#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

class QuantiserTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        ASSERT_EQ(RwPaletteBuilder_Init(&builder), 1);
    }
    void TearDown() override {
        RwPaletteBuilder_Free(&builder);
        ImageTest::TearDown();
    }

    // A one-row 32-bit image of the colours.
    RwBitmap* Row(const std::vector<std::vector<uint8_t>>& colours) {
        // Every colour must have four bytes, as memcpy reads that many from it. The bitmap is also
        // listed in images and stays alive until DestroyImages.
        RwBitmap* bitmap = MakeBitmap(int32_t(colours.size()), 1, 32);
        for (size_t x = 0; x < colours.size(); ++x)
            std::memcpy(Pixel(bitmap, int32_t(x), 0), colours[x].data(), 4);
        images.push_back(bitmap);
        return bitmap;
    }

    std::vector<uint8_t> Indices(const RwBitmap* bitmap) {
        std::vector<uint8_t> indices(size_t(bitmap->width) * bitmap->height);
        // The width is passed as the distance between output rows, so the indices are packed
        // without padding.
        RwPaletteBuilder_MapPixels(indices.data(), bitmap->width, &builder, bitmap);
        return indices;
    }

    std::vector<uint8_t> PaletteEntry(int index) const {
        return {palette[4 * index], palette[4 * index + 1], palette[4 * index + 2],
                palette[4 * index + 3]};
    }

    // TearDown does not do this, so the tests call it themselves at their end. Clearing the list
    // keeps a second call from destroying a bitmap twice.
    void DestroyImages() {
        for (RwBitmap* bitmap : images) RwBitmap_Destroy(bitmap);
        images.clear();
    }

    RwPaletteBuilder builder{};
    // Room for 256 entries of four bytes. It starts as zeros, so entries that were never filled
    // compare as 0, 0, 0, 0.
    uint8_t palette[1024] = {};
    std::vector<RwBitmap*> images;
};

TEST_F(QuantiserTest, FewDistinctColoursGetOneExactEntryEach) {
    const std::vector<std::vector<uint8_t>> colours = {
        {255, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 252, 255}, {16, 32, 48, 64}};
    RwBitmap* image = Row(colours);
    ASSERT_TRUE(RwPaletteBuilder_AddImage(&builder, image, 1.0f));
    ASSERT_EQ(RwPaletteBuilder_MakePalette(palette, 16, &builder), 4);
    const std::vector<uint8_t> indices = Indices(image);
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(PaletteEntry(indices[i]), colours[i]) << "colour " << i;
    // Four different indices show that no two colours were merged.
    EXPECT_EQ(std::set<uint8_t>(indices.begin(), indices.end()).size(), 4u);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(PaletteEntry(i), (std::vector<uint8_t>{0, 0, 0, 0}));
    DestroyImages();
}

TEST_F(QuantiserTest, ColoursDifferingInTheTwoLowBitsShareTheirMean) {
    // Without their two low bits, 100, 102 and 103 all become 25, so the three pixels fall
    // together. Green ends at 100 x 255.99 / 255 = 100.39, cut to 100, while blue's 100.67 becomes
    // 101.06 and is cut to 101.
    RwBitmap* image = Row({{100, 100, 100, 255}, {103, 100, 102, 255}, {100, 100, 100, 255}});
    ASSERT_TRUE(RwPaletteBuilder_AddImage(&builder, image, 1.0f));
    ASSERT_EQ(RwPaletteBuilder_MakePalette(palette, 256, &builder), 1);
    EXPECT_EQ(Indices(image), (std::vector<uint8_t>{0, 0, 0}));
    // Means 101, 100, 100.67 and 255, scaled by 255.99 / 255 and cut.
    EXPECT_EQ(PaletteEntry(0), (std::vector<uint8_t>{101, 100, 101, 255}));
    DestroyImages();
}

TEST_F(QuantiserTest, PalettisedImagesAddTheirPaletteColours) {
    RwBitmap* image = MakeBitmap(2, 1, 4);
    images.push_back(image);
    SetEntry(image, 1, 200, 0, 0, 255);
    SetEntry(image, 2, 0, 0, 200, 255);
    image->pixels[0] = 1;
    image->pixels[1] = 0xF2;  // masked to entry 2
    ASSERT_TRUE(RwPaletteBuilder_AddImage(&builder, image, 1.0f));
    // Only colours that pixels refer to are counted; the other fourteen entries of the image add
    // nothing.
    ASSERT_EQ(RwPaletteBuilder_MakePalette(palette, 16, &builder), 2);
    const std::vector<uint8_t> indices = Indices(image);
    EXPECT_EQ(PaletteEntry(indices[0]), (std::vector<uint8_t>{200, 0, 0, 255}));
    EXPECT_EQ(PaletteEntry(indices[1]), (std::vector<uint8_t>{0, 0, 200, 255}));
    DestroyImages();
}

TEST_F(QuantiserTest, ManyColoursNeverExceedTheEntryCountAndMapCloseBy) {
    RwBitmap* image = MakeBitmap(64, 64, 32);
    images.push_back(image);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Red and green step by 4, so each of the 4096 pixels differs from the others even
            // without the two low bits, far more than 16 entries can hold. Blue is noise from a
            // seed that wraps around.
            seed = seed * 1103515245u + 12345u;
            SetPixel(image, x, y, uint8_t(x * 4), uint8_t(y * 4), uint8_t(seed >> 24), 255);
        }
    ASSERT_TRUE(RwPaletteBuilder_AddImage(&builder, image, 1.0f));
    const int32_t made = RwPaletteBuilder_MakePalette(palette, 16, &builder);
    EXPECT_GT(made, 1);
    EXPECT_LE(made, 16);
    const std::vector<uint8_t> indices = Indices(image);
    double error = 0;
    for (int32_t i = 0; i < 64 * 64; ++i) {
        // Stops at an index beyond the entries made, before it is used for a lookup.
        ASSERT_LT(indices[size_t(i)], made);
        const std::vector<uint8_t> entry = PaletteEntry(indices[size_t(i)]);
        const uint8_t* pixel = image->pixels + 4 * i;
        // Sums the distance over red, green and blue, and the total is later divided by 64 x 64 x
        // 3 = 12288 samples. For channels spread evenly over 0 to 255, one middle grey would be
        // off by about 64 on average.
        for (int c = 0; c < 3; ++c) error += std::abs(int(entry[size_t(c)]) - int(pixel[c]));
    }
    // 16 well-placed colours keep the mean channel error far below that of one grey.
    EXPECT_LT(error / (64 * 64 * 3), 40.0);
    DestroyImages();
}

TEST_F(QuantiserTest, ColoursNeverAddedMapToANearbyEntry) {
    RwBitmap* seen = Row({{0, 0, 0, 255}, {255, 255, 255, 255}});
    ASSERT_TRUE(RwPaletteBuilder_AddImage(&builder, seen, 1.0f));
    ASSERT_EQ(RwPaletteBuilder_MakePalette(palette, 16, &builder), 2);
    const std::vector<uint8_t> known = Indices(seen);
    // The first two colours lie close to black and white and must share their entries. The
    // transparent one is near neither, so only an index within the two entries is required.
    RwBitmap* unseen = Row({{8, 4, 0, 255}, {250, 240, 255, 255}, {0, 0, 0, 0}});
    const std::vector<uint8_t> mapped = Indices(unseen);
    EXPECT_EQ(mapped[0], known[0]);
    EXPECT_EQ(mapped[1], known[1]);
    EXPECT_LT(mapped[2], 2);
    DestroyImages();
}

TEST_F(QuantiserTest, AnEmptyBuilderMakesNoEntries) {
    EXPECT_EQ(RwPaletteBuilder_MakePalette(palette, 256, &builder), 0);
    RwBitmap* image = Row({{1, 2, 3, 4}});
    // Mapping must also work without entries and then yields index 0.
    EXPECT_EQ(Indices(image), (std::vector<uint8_t>{0}));
    DestroyImages();
}

}  // namespace
}  // namespace test
