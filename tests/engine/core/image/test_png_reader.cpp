/*
 * Writes PNG files with libpng and reads them back through RwBitmap_ReadPng, comparing depth,
 * palette, alpha and pixels with what was stored. A test describes its image in a PngSpec,
 * WritePng encodes it to a host file, and the fixture reads that file by its engine name. The last
 * test cuts a good file short to drive the reader into libpng's error handling.
 */
#include "engine/core/image/png_reader.h"

#include <png.h>

#include <cstdio>

#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

// A PNG written with libpng; rows hold the samples as stored (packed below 8
// bits, big-endian at 16).
struct PngSpec {
    // The defaults describe a single 8-bit RGB pixel, so a test sets only what differs. The rows
    // have no default and must match width, height and format, because libpng reads them through
    // bare pointers.
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;
    // Alpha values for the first palette entries; it may be shorter than the palette. When empty,
    // the chunk is not written.
    std::vector<uint8_t> transparency;
    std::vector<std::vector<uint8_t>> rows;
};

// Returns false when the file can't be opened or libpng reports an error.
bool WritePng(const std::string& path, const PngSpec& spec) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Filled before setjmp, so a jump out of libpng does not pass over the construction of a C++
    // object that needs its destructor.
    std::vector<png_bytep> rows;
    for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // Changed after setjmp and read after a possible longjmp; without volatile its value could be
    // indeterminate then.
    volatile bool written = false;
    // The first return is 0 and enters the block. A libpng error jumps back here with another
    // value, skips the block and goes on to the cleanup with written still false.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
                     spec.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!spec.palette.empty())
            png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
        if (!spec.transparency.empty())
            png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()),
                         nullptr);
        // Writes the chunks that precede the image data, so the palette and transparency have to
        // be set before this call.
        png_write_info(png, info);
        if (spec.interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        written = true;
    }
    // Reached on success and on error alike. Closing the file also flushes it, which must happen
    // before the reader opens it.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return written;
}

class PngReaderTest : public ReaderTest {
protected:
    RwBitmap* Read(const PngSpec& spec) {
        EXPECT_TRUE(WritePng(HostPath("image.png"), spec));
        return Keep(RwBitmap_ReadPng("image.png"));
    }
};

TEST_F(PngReaderTest, TwoBitPaletteImagesBecomeFourBitBitmaps) {
    PngSpec spec;
    spec.width = 4;
    spec.bitDepth = 2;
    spec.colourType = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    // 0x1B is 00 01 10 11 in binary, four pixels of two bits with the leftmost in the high bits.
    spec.rows = {{0x1B}};  // indices 0, 1, 2, 3
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->depth, 4);
    EXPECT_EQ(std::vector<uint8_t>(bitmap->pixels, bitmap->pixels + 4),
              (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(Entry(bitmap, 3), (std::vector<uint8_t>{10, 11, 12, 255}));
    EXPECT_EQ(Entry(bitmap, 9),
              (std::vector<uint8_t>{9, 9, 9, 255}));  // grey beyond the file's palette
}

TEST_F(PngReaderTest, TransparencyChunkGivesTheFirstEntriesTheirAlpha) {
    PngSpec spec;
    spec.width = 2;
    spec.colourType = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Two alpha values for three colours: entry 2 has none and must come out opaque.
    spec.transparency = {0, 128};
    spec.rows = {{1, 2}};
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->depth, 8);
    EXPECT_EQ(Entry(bitmap, 0), (std::vector<uint8_t>{255, 0, 0, 0}));
    EXPECT_EQ(Entry(bitmap, 1), (std::vector<uint8_t>{0, 255, 0, 128}));
    EXPECT_EQ(Entry(bitmap, 2), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(bitmap->pixels, bitmap->pixels + 2),
              (std::vector<uint8_t>{1, 2}));
}

TEST_F(PngReaderTest, SixteenBitSamplesKeepTheirHighBytes) {
    PngSpec spec;
    spec.bitDepth = 16;
    spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Each sample is two bytes, high byte first. The low byte is dropped, not scaled in: 0xFF00
    // gives 0xFF, while 65280 / 257 would come to 254.
    spec.rows = {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x01}};
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->depth, 32);
    EXPECT_EQ(Rgba(bitmap, 0, 0), (std::vector<uint8_t>{0x12, 0xAB, 0xFF, 0x80}));
}

TEST_F(PngReaderTest, GreyAndColourTypesMapToTheirBitmapDepths) {
    struct Case {
        const char* what;
        int colourType, bitDepth;
        std::vector<uint8_t> row;
        int32_t depth;
        std::vector<uint8_t> first;  // the first pixel's colour
    };
    // Grey without alpha stays palettised at 8 bits, and anything with colour or alpha here
    // becomes 32 bits. A 1-bit sample is stretched to the full range, so the set top bit of 0x80
    // reads as 255.
    const Case cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {77}, 8, {77, 77, 77, 255}},
        {"1-bit grey", PNG_COLOR_TYPE_GRAY, 1, {0x80}, 8, {255, 255, 255, 255}},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, 32, {1, 2, 3, 255}},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 60}, 32, {50, 50, 50, 60}},
    };
    for (const Case& c : cases) {
        PngSpec spec;
        spec.colourType = c.colourType;
        spec.bitDepth = c.bitDepth;
        spec.rows = {c.row};
        RwBitmap* bitmap = Read(spec);
        ASSERT_TRUE(bitmap) << c.what;
        EXPECT_EQ(bitmap->depth, c.depth) << c.what;
        // A palettised pixel holds an index, so its colour has to be looked up before the two
        // kinds can be compared.
        const std::vector<uint8_t> colour =
            c.depth == 32 ? Rgba(bitmap, 0, 0) : Entry(bitmap, bitmap->pixels[0]);
        EXPECT_EQ(colour, c.first) << c.what;
    }
}

TEST_F(PngReaderTest, InterlacedImagesAreReadWhole) {
    PngSpec spec;
    // Neither side is a multiple of 8, so the interlace passes meet incomplete blocks at the
    // edges.
    spec.width = 9;
    spec.height = 7;
    spec.interlace = PNG_INTERLACE_ADAM7;
    for (uint32_t y = 0; y < spec.height; ++y) {
        spec.rows.emplace_back();
        // Red and green hold the pixel's own coordinates, so a pixel put in the wrong place by a
        // pass is noticed.
        for (uint32_t x = 0; x < spec.width; ++x)
            spec.rows.back().insert(spec.rows.back().end(), {uint8_t(x), uint8_t(y), 9});
    }
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
            ASSERT_EQ(Rgba(bitmap, x, y), (std::vector<uint8_t>{uint8_t(x), uint8_t(y), 9, 255}));
}

TEST_F(PngReaderTest, DamagedFilesFailThroughTheLibraryErrorPath) {
    PngSpec spec;
    spec.width = 64;
    spec.height = 64;
    spec.colourType = PNG_COLOR_TYPE_RGB;
    // Noise hardly compresses, so the file stays large and half of it ends well inside the image
    // data. The unsigned seed wraps around by definition, and its top byte is used.
    uint32_t seed = 7;
    for (int y = 0; y < 64; ++y) {
        spec.rows.emplace_back();
        for (int i = 0; i < 64 * 3; ++i)
            spec.rows.back().push_back(uint8_t((seed = seed * 1664525u + 1013904223u) >> 24));
    }
    ASSERT_TRUE(WritePng(HostPath("full.png"), spec));
    const std::string bytes = tree.read("full.png");
    const int32_t before = LiveBitmaps();
    tree.write("cut.png", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(RwBitmap_ReadPng("cut.png"));
    // Twenty bytes are the 8-byte signature, the 8-byte chunk start and the width, so the header
    // chunk itself is incomplete.
    tree.write("cut.png", bytes.substr(0, 20));
    EXPECT_FALSE(RwBitmap_ReadPng("cut.png"));
    tree.write("cut.png", "not a png at all");
    EXPECT_FALSE(RwBitmap_ReadPng("cut.png"));
    EXPECT_EQ(LiveBitmaps(), before);

    // Takes out what the failed reads left behind, so the next check sees the fault of the null
    // name.
    TakeFault();
    EXPECT_FALSE(RwBitmap_ReadPng(nullptr));
    EXPECT_EQ(TakeFault(), RW_ERR_NULL_ARG);
}

}  // namespace
}  // namespace test
