/*
 * Writes small TIFF files with libtiff and reads them back through RwBitmap_ReadTiff, to check
 * which layouts are accepted and how samples, palettes and colours arrive in the bitmap. A test
 * fills a TiffSpec, the fixture stores it as a host file and passes the reader a name, and the
 * result is compared with values worked out from the sample pattern. The file must be closed
 * before it is read. Reads within one test mostly reuse the same name, so a later image replaces
 * the earlier one.
 */
#include "engine/core/image/tiff_reader.h"

#include <tiffio.h>

#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

// A TIFF written with libtiff: samples as stored, row by row.
struct TiffSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t bits = 8;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    // With two rows to a strip, an image of three rows ends in a strip holding a single row.
    uint32_t rowsPerStrip = 2;
    uint32_t tile = 0;                 // tile width and length; 0 for strips
    std::vector<uint16_t> colourMap;   // red, green and blue runs of 256 each
    std::vector<uint8_t> samplesData;  // width x height x samples
};

// Returns false if the file can't be opened or a strip or tile write fails. The length of
// samplesData is not checked against the dimensions, so the caller must supply every row, each
// padded to whole bytes.
bool WriteTiff(const std::string& path, const TiffSpec& spec) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Grey plus one or RGB plus one leaves a sample that the photometric does not account for; the
    // tag declares it as alpha not multiplied into the colour.
    if (spec.samples == 2 || spec.samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // libtiff takes the colour map as three separate pointers, hence the offsets of 256 entries.
    // That run length fits 8-bit samples, which have 256 values.
    if (!spec.colourMap.empty())
        TIFFSetField(tiff, TIFFTAG_COLORMAP, spec.colourMap.data(), spec.colourMap.data() + 256,
                     spec.colourMap.data() + 512);
    // Used for tiles only, and whole bytes are assumed: one 4-bit sample would give 4 / 8 = 0.
    const size_t pixelBytes = size_t(spec.samples) * spec.bits / 8;
    bool ok = true;
    if (spec.tile) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, spec.tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, spec.tile);
        std::vector<uint8_t> tile(size_t(spec.tile) * spec.tile * pixelBytes);
        for (uint32_t y = 0; y < spec.height; y += spec.tile)
            for (uint32_t x = 0; x < spec.width; x += spec.tile) {
                // The buffer is reused, so without clearing it an edge tile would carry pixels of
                // the previous tile in the part outside the image.
                std::fill(tile.begin(), tile.end(), 0);
                // Both loops stop at the image edge as well as the tile edge. For the tile at x =
                // 16 of an image 20 wide, c runs from 0 to 3.
                for (uint32_t r = 0; r < spec.tile && y + r < spec.height; ++r)
                    for (uint32_t c = 0; c < spec.tile && x + c < spec.width; ++c)
                        std::memcpy(
                            &tile[(size_t(r) * spec.tile + c) * pixelBytes],
                            &spec.samplesData[(size_t(y + r) * spec.width + x + c) * pixelBytes],
                            pixelBytes);
                // Once a write has failed, the && skips the remaining writes, but the loops still
                // run out and the file is still closed.
                ok = ok && TIFFWriteTile(tiff, tile.data(), x, y, 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
        // Rounded up to whole bytes: one 4-bit pixel gives (4 + 7) / 8 = 1 byte.
        std::vector<uint8_t> row((size_t(spec.width) * spec.samples * spec.bits + 7) / 8);
        for (uint32_t y = 0; y < spec.height; ++y) {
            std::memcpy(row.data(), &spec.samplesData[size_t(y) * row.size()], row.size());
            ok = ok && TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
        }
    }
    // Closing writes out what libtiff still holds, including the image directory, so a reader
    // can't open the file before this.
    TIFFClose(tiff);
    return ok;
}

// Samples counting up from `first`, one byte each.
std::vector<uint8_t> Ramp(size_t count, uint8_t first = 0) {
    std::vector<uint8_t> samples(count);
    // Values wrap after 255, so sample 256 of a ramp from 0 is 0 again.
    for (size_t i = 0; i < count; ++i) samples[i] = uint8_t(first + i);
    return samples;
}

class TiffReaderTest : public ReaderTest {
protected:
    // The two names differ only where the lookup itself is tested. A failed write is recorded but
    // does not stop the test, and the read is still tried.
    RwBitmap* Read(const TiffSpec& spec, const std::string& written = "image.tif",
                   const char* read = "image.tif") {
        EXPECT_TRUE(WriteTiff(HostPath(written), spec));
        return Keep(RwBitmap_ReadTiff(read));
    }
};

TEST_F(TiffReaderTest, MinIsWhiteShowsZeroAsWhite) {
    TiffSpec spec;
    spec.width = 3;
    spec.height = 3;
    spec.photometric = PHOTOMETRIC_MINISWHITE;
    spec.samplesData = Ramp(9);
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->depth, 8);
    // The stored samples are kept as palette indices; the inversion lies wholly in the palette,
    // where entry 200 is 255 - 200 = 55.
    EXPECT_EQ(*Pixel(bitmap, 0, 0), 0);
    EXPECT_EQ(*Pixel(bitmap, 2, 2), 8);  // the last strip holds the remaining row
    EXPECT_EQ(Entry(bitmap, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(Entry(bitmap, 200), (std::vector<uint8_t>{55, 55, 55, 255}));
}

TEST_F(TiffReaderTest, NamesResolveInAnyCaseThroughTheFileLayer) {
    TiffSpec spec;
    spec.samplesData = {42};
    RwBitmap* bitmap = Read(spec, "Photo.TIF", "photo.tif");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(*Pixel(bitmap, 0, 0), 42);
}

TEST_F(TiffReaderTest, PaletteImagesTakeTheHighBytesOfTheirColourMap) {
    TiffSpec spec;
    spec.width = 2;
    spec.photometric = PHOTOMETRIC_PALETTE;
    spec.colourMap.assign(768, 0);
    // The low byte tells truncation from rounding: 0x12FF scaled to 8 bits and rounded would give
    // 0x13, while the high byte is 0x12.
    spec.colourMap[5] = 0x12FF;
    spec.colourMap[256 + 5] = 0x3400;
    spec.colourMap[512 + 5] = 0xFFFF;
    spec.samplesData = {5, 0};
    RwBitmap* bitmap = Read(spec);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(*Pixel(bitmap, 0, 0), 5);
    EXPECT_EQ(Entry(bitmap, 5), (std::vector<uint8_t>{0x12, 0x34, 0xFF, 255}));
}

TEST_F(TiffReaderTest, APaletteImageWithoutColourMapNeverShowsAnUnsetPalette) {
    // libtiff itself takes an 8-bit palette image without colour map for
    // min-is-black; below 8 bits it refuses the file.
    TiffSpec spec;
    spec.photometric = PHOTOMETRIC_PALETTE;
    spec.samplesData = {7};
    // A null result is accepted too; what matters is that a returned bitmap has a grey entry 7.
    if (RwBitmap* bitmap = Read(spec)) {
        EXPECT_EQ(Entry(bitmap, 7), (std::vector<uint8_t>{7, 7, 7, 255}));
    }
    spec.bits = 4;
    spec.samplesData = {0x70};
    EXPECT_FALSE(Read(spec));
}

TEST_F(TiffReaderTest, ColourStripsBecomeRgba) {
    TiffSpec spec;
    spec.width = 2;
    spec.height = 3;
    spec.samples = 3;
    spec.photometric = PHOTOMETRIC_RGB;
    spec.samplesData = Ramp(18, 10);
    RwBitmap* rgb = Read(spec);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->depth, 32);
    // Pixel (1, 2) starts at sample (2 * 2 + 1) * 3 = 15, so with the ramp starting at 10 its red
    // is 25. Its row lies in the second, shorter strip.
    EXPECT_EQ(Rgba(rgb, 1, 2), (std::vector<uint8_t>{25, 26, 27, 255}));

    spec.samples = 4;
    spec.samplesData = Ramp(24, 10);
    RwBitmap* rgba = Read(spec);
    ASSERT_TRUE(rgba);
    // With four samples the pixel starts at (2 * 2 + 1) * 4 = 20, giving 30 to 33, and alpha comes
    // from the file instead of being set to 255.
    EXPECT_EQ(Rgba(rgba, 1, 2), (std::vector<uint8_t>{30, 31, 32, 33}));
}

TEST_F(TiffReaderTest, TilesAreFittedIntoPlaceIncludingPartTilesAtTheEdges) {
    TiffSpec spec;
    spec.width = 20;
    spec.height = 18;
    // 20 x 18 pixels need four tiles, of which 16 x 16, 4 x 16, 16 x 2 and 4 x 2 pixels lie inside
    // the image.
    spec.tile = 16;
    spec.samplesData = Ramp(20 * 18);
    RwBitmap* grey = Read(spec);
    ASSERT_TRUE(grey);
    // The points touch all four tiles. Expected values wrap like the ramp: (19, 17) is 17 * 20 +
    // 19 = 359, stored as 103.
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 17}, {19, 17}, {17, 16}})
        EXPECT_EQ(*Pixel(grey, x, y), uint8_t(y * 20 + x)) << x << "," << y;

    spec.samples = 3;
    spec.photometric = PHOTOMETRIC_RGB;
    spec.samplesData.resize(20 * 18 * 3);
    // Red holds the column and green the row, so a misplaced pixel shows where it came from.
    for (size_t i = 0; i < 20 * 18; ++i) {
        spec.samplesData[3 * i] = uint8_t(i % 20);
        spec.samplesData[3 * i + 1] = uint8_t(i / 20);
        spec.samplesData[3 * i + 2] = 99;
    }
    RwBitmap* colour = Read(spec);
    ASSERT_TRUE(colour);
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 17}, {19, 17}, {15, 15}, {16, 16}})
        EXPECT_EQ(Rgba(colour, x, y), (std::vector<uint8_t>{uint8_t(x), uint8_t(y), 99, 255}))
            << x << "," << y;
}

TEST_F(TiffReaderTest, UnsupportedLayoutsAreRefused) {
    struct Case {
        const char* what;
        uint16_t bits, samples, photometric;
    };
    for (const Case& c : {Case{"grey with alpha", 8, 2, PHOTOMETRIC_MINISBLACK},
                          Case{"16-bit grey", 16, 1, PHOTOMETRIC_MINISBLACK},
                          Case{"one-sample rgb", 8, 1, PHOTOMETRIC_RGB},
                          Case{"separated", 8, 4, PHOTOMETRIC_SEPARATED}}) {
        TiffSpec spec;
        spec.bits = c.bits;
        spec.samples = c.samples;
        spec.photometric = c.photometric;
        // One pixel's worth of bytes, as width and height stay 1; 16-bit grey takes 1 * 16 / 8 =
        // 2.
        spec.samplesData.assign(size_t(c.samples) * c.bits / 8, 1);
        EXPECT_FALSE(Read(spec)) << c.what;
    }
}

TEST_F(TiffReaderTest, DamagedFilesFailAndLeaveNothing) {
    TiffSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.samplesData = Ramp(32 * 32);
    ASSERT_TRUE(WriteTiff(HostPath("full.tif"), spec));
    const std::string bytes = tree.read("full.tif");
    const int32_t before = LiveBitmaps();
    // The pixels alone take 32 * 32 = 1024 bytes, so 600 bytes can't hold the whole image.
    tree.write("cut.tif", bytes.substr(0, 600));
    EXPECT_FALSE(RwBitmap_ReadTiff("cut.tif"));
    tree.write("cut.tif", "II*\0garbage");
    EXPECT_FALSE(RwBitmap_ReadTiff("cut.tif"));
    EXPECT_FALSE(RwBitmap_ReadTiff("missing.tif"));
    // Equal counts show that no failed read left a bitmap behind.
    EXPECT_EQ(LiveBitmaps(), before);
    // Empties the fault slot first: the first fault reported stays until taken, and one from the
    // reads above would hide the null argument fault.
    TakeFault();
    EXPECT_FALSE(RwBitmap_ReadTiff(nullptr));
    EXPECT_EQ(TakeFault(), RW_ERR_NULL_ARG);
}

}  // namespace
}  // namespace test
