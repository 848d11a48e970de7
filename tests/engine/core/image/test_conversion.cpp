/*
 * Checks the way from an image file to a driver surface and the transfers between bitmaps and
 * surfaces in both directions. The surfaces live in the memory driver, so tests can inspect their
 * levels directly, while ScriptedDriver overrides make single driver requests fail. The BMP reader
 * has to be registered before a file is read by name.
 */
#include "engine/core/image/conversion.h"

#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "tests/engine/core/image/image_test.h"
#include "tests/support/bmp_fixture.h"

namespace test {
namespace {

class ConversionTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Reading by name picks the reader from the extension, so "photo.bmp" needs this entry. No
        // test here writes an image, hence the null writer.
        RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr);
    }
};

TEST_F(ConversionTest, ReadBitmapFileFitsTheImageToTheDriversSize) {
    WriteFile("photo.bmp", SolidBmp(100, 100, 30, 60, 90));
    // The driver now proposes powers of two, rounded down: 100 becomes 64, and 30 becomes 16 in
    // the format test below.
    memory->powerOfTwo = true;
    RwSurface* surface = RwSurface_ReadBitmapFile("photo.bmp");
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->width, 64);
    EXPECT_EQ(surface->height, 64);
    const MemorySurfaces::Level& level = memory->Find(surface)->levels[0];
    EXPECT_EQ(level.width, 64);
    // A solid image keeps its colour through resampling, so the first and last pixels of the level
    // must both match the file.
    EXPECT_EQ(std::vector<uint8_t>(level.pixels.begin(), level.pixels.begin() + 4),
              (std::vector<uint8_t>{30, 60, 90, 255}));
    EXPECT_EQ(std::vector<uint8_t>(level.pixels.end() - 4, level.pixels.end()),
              (std::vector<uint8_t>{30, 60, 90, 255}));
    EXPECT_FALSE(surface->privateFlags & RW_SURFACE_GAMMA_CORRECTED);  // no correction here
    RwSurface_Destroy(surface);
}

TEST_F(ConversionTest, ReadBitmapFileLeavesNothingWhenTheWriteFails) {
    WriteFile("photo.bmp", SolidBmp(4, 4, 1, 2, 3));
    // Returning 0 reports failure for the copy into the surface. By then both a bitmap and a
    // surface may exist, so both are checked for leftovers.
    ScriptedDriver::Get().standardOverrides[RW_STD_SURFACE_FROM_BITMAP] = [](void*, void*,
                                                                             int32_t) { return 0; };
    const int32_t bitmaps = LiveBitmaps();
    EXPECT_FALSE(RwSurface_ReadBitmapFile("photo.bmp"));
    EXPECT_TRUE(memory->surfaces.empty());
    EXPECT_EQ(LiveBitmaps(), bitmaps);

    // The earlier override stays in place; now the request for a format fails as well, and the
    // bitmap must again be released.
    ScriptedDriver::Get().standardOverrides[RW_STD_CHOOSE_SURFACE_FORMAT] =
        [](void*, void*, int32_t) { return 0; };
    EXPECT_FALSE(RwSurface_ReadBitmapFile("photo.bmp"));
    EXPECT_EQ(LiveBitmaps(), bitmaps);
}

TEST_F(ConversionTest, FindFormatReportsTheDriversProposal) {
    RwBitmap* bitmap = MakeBitmap(100, 30, 8);
    memory->powerOfTwo = true;
    int32_t width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    // Success is reported by returning the bitmap itself, with the proposal in the four outputs.
    // The requested bits 0x8004 are kept and 0x2600 is added to them, which makes 0xA604.
    ASSERT_EQ(RwSurface_FindFormat(bitmap, 0x8004, &width, &height, &depth, &flags), bitmap);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(flags, 0xA604u);  // mipmapped 8-bit palette 888 texture
    RwBitmap_Destroy(bitmap);
}

TEST_F(ConversionTest, TransfersCarryTheGammaCorrectedMark) {
    RwSurface* surface = RwSurface_Create(2, 2, 0, 0x504);
    RwBitmap* bitmap = MakeBitmap(2, 2, 32);
    SetPixel(bitmap, 1, 1, 9, 8, 7, 6);
    ASSERT_TRUE(RwSurface_FromBitmap(surface, bitmap));
    EXPECT_FALSE(surface->privateFlags & RW_SURFACE_GAMMA_CORRECTED);
    // The second transfer differs from the first only in this flag, so the mark on the surface
    // must come from the bitmap.
    bitmap->flags |= RW_BITMAP_GAMMA_CORRECTED;
    ASSERT_TRUE(RwSurface_FromBitmap(surface, bitmap));
    EXPECT_TRUE(surface->privateFlags & RW_SURFACE_GAMMA_CORRECTED);

    // A fresh bitmap without the mark, so finding it afterwards proves that it came back from the
    // surface. The pixel's four values must survive the round trip, alpha included.
    RwBitmap* back = MakeBitmap(2, 2, 32);
    ASSERT_EQ(RwBitmap_FromSurface(back, surface), back);
    EXPECT_TRUE(back->flags & RW_BITMAP_GAMMA_CORRECTED);
    EXPECT_EQ(Rgba(back, 1, 1), (std::vector<uint8_t>{9, 8, 7, 6}));
    RwBitmap_Destroy(bitmap);
    RwBitmap_Destroy(back);
    RwSurface_Destroy(surface);
}

}  // namespace
}  // namespace test
