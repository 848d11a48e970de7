// DDS files written byte by byte: the formats and faces read straight into
// device textures, the decoded fall-back, and the block decoders.

#include <array>

#include "driver_fixture.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/d3d9/dds_decode.h"
#include "engine/d3d9/dds_reader.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "tests/support/byte_builder.h"
#include "texture_bytes.h"

namespace d3d9_driver_test {
namespace {

using test::ByteBuilder;

using Rgba = std::array<uint8_t, 4>;

// Builds DDS files in memory, has the driver read them from a byte stream, and checks the
// resulting rasters. DdsHead holds the header fields a test wants to vary, DdsFile lays them out,
// and the test appends the texel data. Read and ReadThenWord pass the bytes to the reader, after
// which LevelBytes shows what the device texture holds and PixelOf shows the colour it stands for.
// Where the scripted device lacks a format, the same files go through decoding instead. The
// decoder tests at the end need no engine and compare single blocks with values worked out by
// hand.
constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPixelFormat = 0x1000;
constexpr uint32_t kMipMapCount = 0x20000;
// These go into the flags word of the pixel format, whereas the constants above them go into the
// header's own flags and those below into the second caps word.
constexpr uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kRgb = 0x40;
constexpr uint32_t kCubeMap = 0x200, kPositiveX = 0x400, kNegativeZ = 0x8000;

// The defaults describe a 4 x 4 image, which is exactly one DXT block, so a test of a compressed
// format needs just a FourCC and one block of data.
struct DdsHead {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t pitch = 0;
    uint32_t mipCount = 0;  // with the MIPMAPCOUNT flag when non-zero
    uint32_t pixelFlags = kFourCC;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    uint32_t caps = 0x1000;
    uint32_t caps2 = 0;
};

// Writes the magic and the 124-byte header. After the magic come 72 bytes up to the end of the
// reserved words, 32 of pixel format and 20 of caps, which add up to 124; changing one field's
// size would shift the texel data that follows.
ByteBuilder DdsFile(const DdsHead& h) {
    ByteBuilder file;
    file.text("DDS ").u32(124);
    file.u32(kCaps | kHeight | kWidth | kPixelFormat | (h.mipCount ? kMipMapCount : 0));
    // The height comes before the width, and the zero after the pitch is the depth.
    file.u32(h.height).u32(h.width).u32(h.pitch).u32(0).u32(h.mipCount).zeros(44);
    file.u32(32).u32(h.pixelFlags).u32(h.fourCC).u32(h.bitCount);
    for (uint32_t mask : h.masks) file.u32(mask);
    file.u32(h.caps).u32(h.caps2).zeros(12);
    return file;
}

DdsHead FourCC(D3DFORMAT format) {
    DdsHead h;
    h.fourCC = format;
    return h;
}

// Red (0xF800) and blue (0x001F) endpoints; the order picks the mode.
const std::array<uint8_t, 8> kOpaqueDxt1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
// The same colours with the endpoints swapped. The first, 0x001F, is now the smaller, which
// selects three colours plus transparent black. The index byte 0xE4 is 11 10 01 00 in binary, so
// each row's texels take indices 0, 1, 2, 3 from the left and every row has one transparent texel.
const std::array<uint8_t, 8> kPunchDxt1 = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};

// Takes the builder by value, so the caller's own file stays as it was.
ByteBuilder WithBlock(ByteBuilder file, const uint8_t* block, size_t size) {
    return file.raw(block, size);
}

class DdsTest : public DriverTest {
protected:
    RwSurface* Read(const ByteBuilder& file) {
        // A local copy keeps the bytes alive for as long as the reader uses the stream over them.
        std::vector<uint8_t> bytes = file.bytes();
        return ReadFromBytes(bytes, [](RwByteStream* s) { return RwSurface_ReadDds(s); });
    }

    // Reads and also reports the word that follows the file in the stream.
    RwSurface* ReadThenWord(ByteBuilder file, uint32_t* next) {
        // A marker behind the file. It comes back whole only if the reader consumed exactly the
        // file's bytes; one byte too many or too few garbles it.
        file.u32(0xABCD1234);
        std::vector<uint8_t> bytes = file.bytes();
        return ReadFromBytes(bytes, [next](RwByteStream* s) {
            RwSurface* raster = RwSurface_ReadDds(s);
            RwByteStream_ReadU32(s, next, 1);
            return raster;
        });
    }

    // Converts the raster to a 32-bit bitmap and returns the RGBA bytes of one pixel. A failed
    // conversion gives four zeros, which no caller here expects, so it shows up as a mismatch.
    static Rgba PixelOf(RwSurface* raster, int32_t x, int32_t y) {
        RwBitmap* bitmap = RwBitmap_Create(raster->width, raster->height, 32);
        RwBitmap_AllocPixels(bitmap);
        Rgba pixel{};
        if (RwBitmap_FromSurface(bitmap, raster))
            std::memcpy(pixel.data(), bitmap->pixels + y * bitmap->stride + 4 * x, 4);
        RwBitmap_Destroy(bitmap);
        return pixel;
    }
};

TEST_F(DdsTest, Dxt1AlphaFollowsItsBlocks) {
    ASSERT_TRUE(Start());
    struct Case {
        const std::array<uint8_t, 8>* block;
        uint8_t alpha;
        uint8_t pixelFormat;
    };
    // Both files have the same header, so the alpha flag and the pixel format can come only from
    // looking into the block.
    for (const Case& c : {Case{&kOpaqueDxt1, 0, 2}, Case{&kPunchDxt1, 1, 1}}) {
        RwSurface* raster = Read(WithBlock(DdsFile(FourCC(D3DFMT_DXT1)), c.block->data(), 8));
        ASSERT_TRUE(raster);
        const RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
        EXPECT_EQ(ext->format, D3DFMT_DXT1);
        EXPECT_TRUE(RwSurface_IsCompressed(raster));
        EXPECT_EQ(raster->type, RW_SURFACE_TEXTURE);
        EXPECT_EQ(ext->alpha, c.alpha);
        EXPECT_EQ(raster->format & 0x0F, c.pixelFormat);
        EXPECT_EQ(raster->depth, 16);
        // The block must arrive in the texture byte for byte, without being decoded and packed
        // again.
        EXPECT_EQ(LevelBytes(raster, 0), std::vector<uint8_t>(c.block->begin(), c.block->end()));
        RwSurface_Destroy(raster);
    }
}

TEST_F(DdsTest, ExplicitAlphaFormatsAre4444) {
    ASSERT_TRUE(Start());
    for (D3DFORMAT format : {D3DFMT_DXT3, D3DFMT_DXT5}) {
        ByteBuilder file = DdsFile(FourCC(format));
        // A block of either format is 16 bytes: eight of alpha, then a colour block laid out like
        // DXT1's. Zero alpha bytes decode to alpha 0 in both.
        file.zeros(8).raw(kOpaqueDxt1.data(), 8);
        RwSurface* raster = Read(file);
        ASSERT_TRUE(raster);
        EXPECT_EQ(RwDxSurface_Ext(raster)->alpha, 1);
        EXPECT_EQ(raster->format & 0x0F, 3);
        RwSurface_Destroy(raster);
    }
}

// Without DXT the top level is decoded and written into a raster the device takes.
TEST_F(DdsTest, UnsupportedDxt5IsDecoded) {
    // Replaces the profile that SetUp scripted, which has to happen before Start because the
    // engine looks at the device's abilities as it opens.
    Script(CapsProfileId::no_dxt);
    ASSERT_TRUE(Start());
    ByteBuilder file = DdsFile(FourCC(D3DFMT_DXT5));
    file.u8(255).u8(0).zeros(6);                        // alpha: every texel index 0 (255)
    file.u8(0x00).u8(0xF8).u8(0x00).u8(0xF8).zeros(4);  // red, every texel index 0
    RwSurface* raster = Read(file);
    ASSERT_TRUE(raster);
    EXPECT_FALSE(RwSurface_IsCompressed(raster));
    const uint32_t pixel = raster->format & 0x0F;
    EXPECT_TRUE(pixel == 3 || pixel == 1);
    // The decoded red is 248. Four bits keep 15, read back as 0xF0, and five bits keep 31, read
    // back as 0xF8, so the expected value depends on the format the device took.
    EXPECT_EQ(PixelOf(raster, 3, 3), (Rgba{pixel == 3 ? uint8_t(0xF0) : uint8_t(0xF8), 0, 0, 255}));
    RwSurface_Destroy(raster);
}

// R5G6B5 16 x 16 whose header claims six levels where the chain has five:
// the sixth is skipped, and every level read lands in its own level.
TEST_F(DdsTest, LevelsBeyondTheTextureAreSkipped) {
    ASSERT_TRUE(Start());
    DdsHead h;
    h.width = h.height = 16;
    h.mipCount = 6;
    h.pixelFlags = kRgb;
    h.bitCount = 16;
    h.masks[0] = 0xF800;
    h.masks[1] = 0x07E0;
    h.masks[2] = 0x001F;
    ByteBuilder file = DdsFile(h);
    // Halving stops at 1, so the surplus sixth level is one more single texel. Each level is
    // filled with 0x1000 plus its number, which lets a texel tell where it came from.
    const uint32_t sides[] = {16, 8, 4, 2, 1, 1};
    for (uint32_t level = 0; level < 6; ++level)
        for (uint32_t i = 0; i < sides[level] * sides[level]; ++i)
            file.u16(uint16_t(0x1000 + level));
    uint32_t next = 0;
    RwSurface* raster = ReadThenWord(file, &next);
    ASSERT_TRUE(raster);
    // Had the sixth level been left unread, its two bytes, 05 10, would be the start of this word.
    EXPECT_EQ(next, 0xABCD1234u);
    EXPECT_EQ(RwDxSurface_Ext(raster)->format, D3DFMT_R5G6B5);
    ASSERT_EQ(RwSurface_GetLevelCount(raster), 5);
    for (int32_t level = 0; level < 5; ++level) {
        const std::vector<uint8_t> bytes = LevelBytes(raster, level);
        ASSERT_GE(bytes.size(), 2u);
        // Texels are little-endian, so level 3, filled with 0x1003, starts with the bytes 03 10.
        EXPECT_EQ(bytes[0], level);
        EXPECT_EQ(bytes[1], 0x10);
    }
    RwSurface_Destroy(raster);
}

TEST_F(DdsTest, CubeReadsOnlyItsFaces) {
    ASSERT_TRUE(Start());
    DdsHead h = FourCC(D3DFMT_DXT1);
    h.caps |= 0x8;
    // The file names the first and last of the six faces, +X and -Z, and stores their blocks one
    // after the other. The second block must therefore land in face 5, not in face 1.
    h.caps2 = kCubeMap | kPositiveX | kNegativeZ;
    ByteBuilder file = DdsFile(h);
    file.raw(kOpaqueDxt1.data(), 8).raw(kPunchDxt1.data(), 8);
    RwSurface* raster = Read(file);
    ASSERT_TRUE(raster);
    EXPECT_EQ(RwDxSurface_IsCube(raster), 1);
    const std::vector<uint8_t> untouched(8, 0);
    for (uint32_t face = 0; face < 6; ++face) {
        // Chooses the face that LevelBytes reads next. The choice stays with the raster, so it is
        // put back to 0 after the loop.
        RwDxSurface_SetCubeFace(raster, face);
        const std::vector<uint8_t> bytes = LevelBytes(raster, 0);
        if (face == 0) {
            EXPECT_EQ(bytes, std::vector<uint8_t>(kOpaqueDxt1.begin(), kOpaqueDxt1.end()));
        } else if (face == 5) {
            EXPECT_EQ(bytes, std::vector<uint8_t>(kPunchDxt1.begin(), kPunchDxt1.end()));
        } else {
            EXPECT_EQ(bytes, untouched) << face;
        }
    }
    RwDxSurface_SetCubeFace(raster, 0);
    EXPECT_EQ(RwDxSurface_Ext(raster)->alpha, 1);  // the -Z face uses the transparent index
    RwSurface_Destroy(raster);
}

TEST_F(DdsTest, PalettisedFileBringsItsPalette) {
    ASSERT_TRUE(Start());
    DdsHead h;
    // Eight bits with neither flags nor masks is read as palettised; the luminance file further
    // down differs by its red mask.
    h.pixelFlags = 0;
    h.bitCount = 8;
    ByteBuilder file = DdsFile(h);
    for (int i = 0; i < 256; ++i) file.u8(uint8_t(i)).u8(uint8_t(255 - i)).u8(7).u8(255);
    for (int i = 0; i < 16; ++i) file.u8(uint8_t(i));
    RwSurface* raster = Read(file);
    ASSERT_TRUE(raster);
    EXPECT_EQ(RwDxSurface_Ext(raster)->format, D3DFMT_P8);
    // Pixel (1, 2) is the tenth index, 2 * 4 + 1 = 9, and palette entry 9 is written as 9, 255 - 9
    // = 246, 7, 255.
    EXPECT_EQ(PixelOf(raster, 1, 2), (Rgba{9, 246, 7, 255}));
    RwSurface_Destroy(raster);
}

// A fall-back read takes every row, not the one row the header's pitch names.
TEST_F(DdsTest, FallbackReadsTheWholeUncompressedLevel) {
    Script(CapsProfileId::no_p8_no_l8);
    ASSERT_TRUE(Start());
    DdsHead h;
    h.width = 4;
    h.height = 2;
    // The pitch covers one row of four bytes while the level holds 4 x 2 = 8, so a reader that
    // trusted it would miss the second row.
    h.pitch = 4;
    h.pixelFlags = 0;
    h.bitCount = 8;
    h.masks[0] = 0xFF;
    ByteBuilder file = DdsFile(h);
    file.u8(10).u8(20).u8(30).u8(40).u8(50).u8(60).u8(70).u8(80);
    RwSurface* raster = Read(file);
    ASSERT_TRUE(raster);
    // Pixel (3, 1) is the last byte of the file, 80, repeated in red, green and blue.
    EXPECT_EQ(PixelOf(raster, 3, 1), (Rgba{80, 80, 80, 255}));
    RwSurface_Destroy(raster);
}

TEST_F(DdsTest, UnreadableFilesGiveNull) {
    ASSERT_TRUE(Start());
    ByteBuilder wrongMagic = DdsFile(FourCC(D3DFMT_DXT1)).raw(kOpaqueDxt1.data(), 8);
    // Overwrites the space that ends the magic.
    wrongMagic.data()[3] = 'X';
    DdsHead unknown;
    unknown.pixelFlags = kRgb;
    unknown.bitCount = 16;
    // One mask that fits no 16-bit layout, with the other masks left at zero.
    unknown.masks[0] = 0x1234;
    DdsHead noDecoder = FourCC(MakeFourCC('A', 'B', 'C', 'D'));
    const ByteBuilder files[] = {
        wrongMagic,
        DdsFile(FourCC(D3DFMT_DXT1)).raw(kOpaqueDxt1.data(), 4),  // short level
        DdsFile(unknown).zeros(32),
        DdsFile(noDecoder).zeros(64),
    };
    // Counted after Start, so the engine's own objects are included. The same count afterwards
    // shows that a read which fails partway, as with the short level, leaves no texture behind.
    const uint32_t live = Recording().liveObjects;
    for (const ByteBuilder& file : files) EXPECT_EQ(Read(file), nullptr);
    EXPECT_EQ(Recording().liveObjects, live);
}

// ---- block decoders against blocks worked out by hand

Rgba Texel(const uint8_t* texels, int index) {
    // Texels are numbered row by row, so index 4 would be the first of the second row.
    return {texels[4 * index], texels[4 * index + 1], texels[4 * index + 2], texels[4 * index + 3]};
}

TEST(DdsDecoders, DecodeColourBlocks) {
    uint8_t texels[64];
    // Four colours: 248 red, 248 blue, two thirds between (no bit replication).
    EXPECT_FALSE(RwDxDds_DecodeDxt1(kOpaqueDxt1.data(), texels));
    EXPECT_EQ(Texel(texels, 0), (Rgba{248, 0, 0, 255}));
    EXPECT_EQ(Texel(texels, 1), (Rgba{0, 0, 248, 255}));
    // Index 2 is two parts red to one part blue, rounded down: 2 * 248 / 3 = 165 and 248 / 3 = 82.
    // Index 3 is the reverse.
    EXPECT_EQ(Texel(texels, 2), (Rgba{165, 0, 82, 255}));
    EXPECT_EQ(Texel(texels, 3), (Rgba{82, 0, 165, 255}));
    // Three colours: the mean, and transparent black.
    EXPECT_TRUE(RwDxDds_DecodeDxt1(kPunchDxt1.data(), texels));
    EXPECT_EQ(Texel(texels, 2), (Rgba{124, 0, 124, 255}));
    EXPECT_EQ(Texel(texels, 3), (Rgba{0, 0, 0, 0}));
    // DXT3 colours are always four-colour: the same block has no transparency.
    uint8_t dxt3[16] = {0x0F, 0x80};
    std::memcpy(dxt3 + 8, kPunchDxt1.data(), 8);
    RwDxDds_DecodeDxt3(dxt3, texels);
    // The alpha nibbles run from the low one up: 0x0F gives F and 0, 0x80 gives 0 and 8. Widened
    // to a byte by repeating the nibble, texel 0 has 255, texel 1 has 0 and texel 3 has 0x88.
    EXPECT_EQ(Texel(texels, 0), (Rgba{0, 0, 248, 255}));
    EXPECT_EQ(Texel(texels, 1)[3], 0);
    EXPECT_EQ(Texel(texels, 3), (Rgba{165, 0, 82, 0x88}));
}

TEST(DdsDecoders, DecodeInterpolatedAlpha) {
    uint8_t texels[64] = {};
    // Texels 0-7 take indices 0-7: 3-bit indices packed from bit 0.
    const uint8_t indices[6] = {0x88, 0xC6, 0xFA, 0, 0, 0};
    // The first endpoint is the larger, which selects six steps between the two. Index 2 is (6 *
    // 200 + 100) / 7 = 185, rounded down.
    uint8_t eight[8] = {200, 100};
    std::memcpy(eight + 2, indices, 6);
    RwDxDds_DecodeDxt5Alpha(eight, texels);
    const uint8_t ramp[8] = {200, 100, 185, 171, 157, 142, 128, 114};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(texels[4 * i + 3], ramp[i]) << i;

    // With the first endpoint the smaller there are four steps between, and indices 6 and 7 mean 0
    // and 255. Index 2 is (4 * 100 + 200) / 5 = 120.
    uint8_t six[8] = {100, 200};
    std::memcpy(six + 2, indices, 6);
    RwDxDds_DecodeDxt5Alpha(six, texels);
    const uint8_t steps[8] = {100, 200, 120, 140, 160, 180, 0, 255};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(texels[4 * i + 3], steps[i]) << i;
}

}  // namespace
}  // namespace d3d9_driver_test
