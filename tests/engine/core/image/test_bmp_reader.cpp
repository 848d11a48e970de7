/*
 * Feeds small BMP files to RwBitmap_ReadBmp and checks what comes back: depth, row order, palette
 * entries, colours, faults and the count of live bitmaps. A test fills a BmpSpec, BuildBmp turns
 * it into bytes, and the fixture writes those to disk before reading them by name. Accepted files
 * cover palettes, true colour and run-length data. Refused files must yield null and, where the
 * count is taken, leave it unchanged.
 */
#include "engine/core/image/bmp_reader.h"

#include "tests/engine/core/image/image_test.h"
#include "tests/support/bmp_fixture.h"

namespace test {
namespace {

class BmpReaderTest : public ReaderTest {
protected:
    RwBitmap* Read(const BmpSpec& spec) { return ReadBytes(BuildBmp(spec)); }
    // Takes finished bytes so that a test can alter or cut a file after BuildBmp has laid it out.
    // The refusal tests rely on Keep handing a null result back as null.
    RwBitmap* ReadBytes(const std::vector<uint8_t>& bytes) {
        WriteFile("image.bmp", bytes);
        return Keep(RwBitmap_ReadBmp("image.bmp"));
    }
};

TEST_F(BmpReaderTest, OneBitImagesBecomeFourBitWithTwoEntries) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bits = 1;
    spec.coloursUsed = 2;
    spec.palette = {{10, 20, 30}, {200, 210, 220}};
    // Pixels are packed from the high bit down: 0xA0 is 1010 0000, and a width of 3 uses only the
    // first three bits. The row listed first must end up as row 0 of the bitmap.
    spec.data = StoredRows({{0xA0}, {0x60}});  // top row 1 0 1, bottom row 0 1 1
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->depth, 4);
    EXPECT_EQ(std::vector<uint8_t>(bitmap->pixels, bitmap->pixels + 3),
              (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(Pixel(bitmap, 0, 1), Pixel(bitmap, 3, 1)),
              (std::vector<uint8_t>{0, 1, 1}));
    EXPECT_EQ(Entry(bitmap, 0), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_EQ(Entry(bitmap, 1), (std::vector<uint8_t>{200, 210, 220, 255}));
    EXPECT_EQ(Entry(bitmap, 2), (std::vector<uint8_t>{0, 0, 0, 0}));  // never set
}

TEST_F(BmpReaderTest, CoreHeaderPalettesHaveThreeByteEntries) {
    BmpSpec spec;
    spec.headerSize = 12;
    spec.width = 2;
    spec.bits = 4;
    spec.palette.assign(16, {0, 0, 0});
    // The one entry that is not black shows the step between entries. With three bytes each, entry
    // 7 starts at byte 21 of the palette; a reader stepping by four would look at byte 28.
    spec.palette[7] = {7, 8, 9};
    // The high nibble is the left pixel, so 0x7F gives 7 and then 15.
    spec.data = StoredRows({{0x7F}});
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixels[0], 7);
    EXPECT_EQ(bitmap->pixels[1], 15);
    EXPECT_EQ(Entry(bitmap, 7), (std::vector<uint8_t>{7, 8, 9, 255}));
}

TEST_F(BmpReaderTest, TrueColourFormatsBecomeOpaqueRgba) {
    struct Case {
        uint16_t bits;
        uint32_t compression;
        std::vector<uint8_t> stored;
        std::vector<uint8_t> rgba;
    };
    // Stored bytes are little-endian, and short channels are shifted up without filling the low
    // bits. 0xFFFF as 5-6-5 gives 31 << 3 = 248 for red and blue and 63 << 2 = 252 for green, so
    // full intensity does not reach 255. The 24-bit and 32-bit cases hold blue first, hence 1, 2,
    // 3 turning into 3, 2, 1.
    const Case cases[] = {
        {16, 0, {0xFF, 0xFF}, {248, 252, 248, 255}},
        {16, 0, {0x1F, 0xF8}, {248, 0, 248, 255}},  // 5-6-5: red and blue only
        {15, 0, {0xFF, 0x7F}, {248, 248, 248, 255}},
        {24, 0, {1, 2, 3}, {3, 2, 1, 255}},
        {32, 0, {1, 2, 3, 0}, {3, 2, 1, 255}},  // the fourth byte is not alpha
        {32, 3, {1, 2, 3, 4}, {3, 2, 1, 255}},  // bit fields are ignored at 32 bits
    };
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.bits = c.bits;
        spec.compression = c.compression;
        spec.data = StoredRows({c.stored});
        RwBitmap* bitmap = Read(spec);
        ASSERT_TRUE(bitmap) << c.bits;
        EXPECT_EQ(bitmap->depth, 32);
        EXPECT_EQ(Rgba(bitmap, 0, 0), c.rgba) << c.bits;
    }
}

TEST_F(BmpReaderTest, RunLengthRowsEndEarlyAndLeaveTheRestAsAllocated) {
    BmpSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.bits = 8;
    spec.compression = 1;
    spec.coloursUsed = 8;
    spec.palette.assign(8, {0, 0, 0});
    // Row 0: a run of three 5s; end of row. Row 1: literal 1 2 3 (padded); end of image.
    spec.data = {3, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    // Encoded rows run from the bottom up, so the first one lands in row 2 of this three-row
    // bitmap. Its run covers three of four pixels and the last keeps its zero.
    EXPECT_EQ(std::vector<uint8_t>(Pixel(bitmap, 0, 2), Pixel(bitmap, 4, 2)),
              (std::vector<uint8_t>{5, 5, 5, 0}));
    EXPECT_EQ(std::vector<uint8_t>(Pixel(bitmap, 0, 1), Pixel(bitmap, 4, 1)),
              (std::vector<uint8_t>{1, 2, 3, 0}));
    // The end-of-image mark comes after the second encoded row, so the top row is never written.
    EXPECT_EQ(std::vector<uint8_t>(Pixel(bitmap, 0, 0), Pixel(bitmap, 4, 0)),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(BmpReaderTest, RunLengthRowEndsNeverMovePastTheLastRow) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bits = 8;
    spec.compression = 1;
    spec.coloursUsed = 1;
    spec.palette = {{0, 0, 0}};
    // Fifty rows of one pixel each go into an image two rows high, with no end-of-image mark. The
    // read must still succeed and the surplus rows must not move the write position out of the
    // bitmap. Index 9 is stored as it is, although the palette has one entry.
    for (int i = 0; i < 50; ++i) spec.data.insert(spec.data.end(), {1, 9, 0, 0});
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(*Pixel(bitmap, 0, 0), 9);
    EXPECT_EQ(*Pixel(bitmap, 0, 1), 9);
}

TEST_F(BmpReaderTest, DamagedRunLengthDataFailsTheRead) {
    // In the last stream the literal run announces four bytes and only two follow.
    const std::vector<std::vector<uint8_t>> streams = {
        {0, 2, 1, 1, 0, 1},  // a delta
        {9, 1, 0, 1},        // a run past the row buffer (width 3 rounds to 8)
        {0, 4, 1, 2},        // a literal run cut short by the end of the file
    };
    for (const auto& data : streams) {
        BmpSpec spec;
        spec.width = 3;
        spec.height = 2;
        spec.bits = 8;
        spec.compression = 1;
        spec.coloursUsed = 1;
        spec.palette = {{0, 0, 0}};
        spec.data = data;
        // Counted anew for each stream, so a bitmap that was allocated before the damage was found
        // and not released shows up against its own data.
        const int32_t before = LiveBitmaps();
        EXPECT_FALSE(Read(spec));
        EXPECT_EQ(LiveBitmaps(), before);
    }
}

TEST_F(BmpReaderTest, UnsupportedVariantsAreRefusedWithTheirFaults) {
    struct Case {
        const char* what;
        int32_t width, height;
        uint16_t bits;
        uint32_t compression;
        uint32_t headerSize;
        uint32_t fault;
    };
    // Only the odd pixel size reports a depth fault; the other cases report a format fault. The
    // absurd size would need 100000 x 100000 x 3 = 30,000,000,000 bytes, more than 32 bits can
    // count.
    const Case cases[] = {
        {"4-bit run length", 2, 2, 4, 2, 40, RW_ERR_BAD_FORMAT},
        {"8-bit runs on a 4-bit image", 2, 2, 4, 1, 40, RW_ERR_BAD_FORMAT},
        {"16-bit bit fields", 2, 2, 16, 3, 40, RW_ERR_BAD_FORMAT},
        {"2 bits per pixel", 2, 2, 2, 0, 40, RW_ERR_BAD_DEPTH},
        {"top-down rows", 2, -2, 24, 0, 40, RW_ERR_BAD_FORMAT},
        {"no width", 0, 2, 24, 0, 40, RW_ERR_BAD_FORMAT},
        {"absurd size", 100000, 100000, 24, 0, 40, RW_ERR_BAD_FORMAT},
        {"palette behind a version 4 header", 2, 2, 8, 0, 108, RW_ERR_BAD_FORMAT},
        {"short header", 2, 2, 24, 0, 20, RW_ERR_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bits = c.bits;
        spec.compression = c.compression;
        // A header size below 40 is not given to BuildBmp. The file is laid out with a 40-byte
        // header, and then byte 14, the low byte of the size field right behind the 14-byte file
        // header, is overwritten.
        spec.headerSize = c.headerSize < 40 ? 40 : c.headerSize;
        // Gives a palettised case its full palette, such as 1 << 2 = 4 entries at 2 bits.
        if (c.bits <= 8) spec.palette.assign(size_t(1) << c.bits, {0, 0, 0});
        spec.data.assign(64, 0);
        std::vector<uint8_t> bytes = BuildBmp(spec);
        if (c.headerSize < 40) bytes[14] = uint8_t(c.headerSize);
        EXPECT_FALSE(ReadBytes(bytes)) << c.what;
        EXPECT_EQ(TakeFault(), c.fault) << c.what;
    }
}

TEST_F(BmpReaderTest, LaterHeaderVersionsReadTrueColour) {
    BmpSpec spec;
    // The same header size is refused above for an 8-bit image with a palette, so it is the
    // palette and not the longer header that decides.
    spec.headerSize = 108;
    spec.bits = 24;
    spec.data = StoredRows({{5, 6, 7}});
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Rgba(bitmap, 0, 0), (std::vector<uint8_t>{7, 6, 5, 255}));
}

TEST_F(BmpReaderTest, TruncatedOrMisplacedDataFailsWithoutLeftovers) {
    std::vector<uint8_t> bytes = SolidBmp(8, 8, 1, 2, 3);
    const int32_t before = LiveBitmaps();
    EXPECT_FALSE(ReadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end() - 5)));
    // Thirty bytes hold the 14-byte file header and just 16 bytes of what follows.
    EXPECT_FALSE(ReadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30)));
    // Byte 10 is the low byte of the pixel data offset. Even the shortest headers take 14 + 12 =
    // 26 bytes, so 20 can't be a valid start.
    bytes[10] = 20;  // pixel data said to start inside the headers
    EXPECT_FALSE(ReadBytes(bytes));
    bytes[0] = 'X';
    EXPECT_FALSE(ReadBytes(bytes));
    EXPECT_EQ(LiveBitmaps(), before);
    EXPECT_FALSE(RwBitmap_ReadBmp("missing.bmp"));
}

}  // namespace
}  // namespace test
