/*
 * Checks JPEG reading by compressing small images in memory, writing them under the fixture's root
 * and comparing the bitmaps that come back. The cases go from correct colour and grey files,
 * through truncated, random and oversized ones, to finding a reader by file extension. A bitmap
 * that a reader returns belongs to the test, which destroys it before the next read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/image_registry.h"
#include "framework/app/jpeg_reader.h"
#include "framework/app/video_subsystem.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/support/bmp_fixture.h"

namespace app_test {
namespace {

// A JPEG from libjpeg's compressor, at full quality.
std::vector<uint8_t> CompressJpeg(int width, int height, int components,
                                  const std::vector<uint8_t>& pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // an error through it. The standard manager ends the process on a fatal error, so there is no
    // failure path here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from null and zero makes jpeg_mem_dest allocate the buffer itself. The caller then
    // owns it.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space and overwrite quality and sampling factors, so this
    // call stands after the first and before the other two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int i = 0; i < info.num_components; ++i)  // no chroma subsampling
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        // Rows are packed without padding: in a 2-wide RGB image row 1 starts at byte 6. The cast
        // is there because libjpeg takes non-const rows, though the compressor just reads them.
        JSAMPROW row = const_cast<JSAMPLE*>(pixels.data() + size_t(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and size are final after jpeg_finish_compress, and jpeg_destroy_compress leaves
    // the buffer alone, so it is copied and freed here.
    std::vector<uint8_t> file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

// Bitmaps need the engine: each test runs on an opened video subsystem.
class JpegReaderTest : public VideoShellTest {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = root + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a reader gets the path. An existing file of the same name is replaced.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Near: the codec's rounding at full quality.
    static void ExpectPixel(const uint8_t* pixel, int r, int g, int b) {
        EXPECT_NEAR(pixel[0], r, 3);
        EXPECT_NEAR(pixel[1], g, 3);
        EXPECT_NEAR(pixel[2], b, 3);
        // Alpha is not stored in the JPEG, so it has no rounding and must match exactly.
        EXPECT_EQ(pixel[3], 255);
    }
};

TEST_F(JpegReaderTest, ColourAndGreyImagesBecomeOpaque32BitBitmaps) {
    const std::string colour =
        Write("colour.jpg", CompressJpeg(2, 1, 3, {200, 40, 40, 40, 40, 200}));
    RwBitmap* bitmap = ReadJpegBitmap(colour.c_str());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 1);
    EXPECT_EQ(bitmap->depth, 32);
    EXPECT_EQ(bitmap->stride, 8);
    ExpectPixel(bitmap->pixels, 200, 40, 40);
    ExpectPixel(bitmap->pixels + 4, 40, 40, 200);
    RwBitmap_Destroy(bitmap);

    const std::string grey = Write("grey.jpg", CompressJpeg(3, 2, 1, {0, 90, 255, 255, 90, 0}));
    bitmap = ReadJpegBitmap(grey.c_str());
    ASSERT_NE(bitmap, nullptr);
    // Row 1, column 1 is sample 1 * 3 + 1 = 4 of the input, which is 90. In the bitmap it lies one
    // stride plus one 4-byte pixel in.
    const uint8_t* p = bitmap->pixels + bitmap->stride + 4;  // (1, 1)
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    ExpectPixel(p, 90, 90, 90);
    RwBitmap_Destroy(bitmap);

    EXPECT_EQ(ReadJpegBitmap((root + "/missing.jpg").c_str()), nullptr);
}

TEST_F(JpegReaderTest, DamagedFilesGiveABitmapOrNoneNeverACrash) {
    std::vector<uint8_t> pixels(8 * 8 * 3);
    // The product wraps at 256, so i = 37 gives 259 - 256 = 3. The varied pixels give the
    // compressor real data to cut through.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> whole = CompressJpeg(8, 8, 3, pixels);
    // Tries each proper prefix, from the empty file to one byte short. Either outcome is accepted,
    // but a bitmap that does come back must have the full width.
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::string path =
            Write("cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        if (RwBitmap* bitmap = ReadJpegBitmap(path.c_str())) {
            EXPECT_EQ(bitmap->width, 8);
            RwBitmap_Destroy(bitmap);
        }
    }
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(23);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    EXPECT_EQ(ReadJpegBitmap(Write("noise.jpg", noise).c_str()), nullptr);

    // A header claiming a side above the bound is refused before decoding.
    std::vector<uint8_t> huge = whole;
    // After the two marker bytes come a 2-byte length and a precision byte, so height starts at i
    // + 5 and width at i + 7. Both become 0x5000, or 20480. The bound i + 8 keeps the writes
    // inside the vector.
    for (size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // start of frame: height, width
            huge[i + 5] = 0x50;
            huge[i + 6] = 0x00;
            huge[i + 7] = 0x50;
            huge[i + 8] = 0x00;
            break;
        }
    }
    EXPECT_EQ(ReadJpegBitmap(Write("huge.jpg", huge).c_str()), nullptr);
}

TEST_F(JpegReaderTest, OpenRegistersEveryReaderByExtension) {
    Write("solid.bmp", test::SolidBmp(2, 2, 10, 20, 30));
    Write("photo.jpg", CompressJpeg(2, 1, 3, {10, 20, 30, 10, 20, 30}));
    std::filesystem::copy_file(DataPath("Misc/Textures/tx8_curs_cursor1.png"), root + "/arrow.png");
    RwBitmap_SetSearchPath((root + "/").c_str());
    // As the texture reader finds them: the extension first, then the reader.
    for (const char* name : {"solid", "photo", "arrow"}) {
        const char* extension = RwBitmap_FindExtension(name);
        ASSERT_NE(extension, nullptr) << name;
        RwBitmap* bitmap = RwBitmap_Read((std::string(name) + extension).c_str());
        EXPECT_NE(bitmap, nullptr) << name;
        if (bitmap) RwBitmap_Destroy(bitmap);
    }
    // The TIFF reader answers for both of its extensions.
    Write("tagged.tif", {'I', 'I', 42, 0});
    // Just the start of a TIFF, the little-endian mark II and the number 42. That is enough
    // because the lookup is tested here, not the decoding.
    Write("tagged2.tiff", {'I', 'I', 42, 0});
    EXPECT_STREQ(RwBitmap_FindExtension("tagged"), ".tif");
    EXPECT_STREQ(RwBitmap_FindExtension("tagged2"), ".tiff");
    RwBitmap_SetSearchPath("");
}

}  // namespace
}  // namespace app_test
