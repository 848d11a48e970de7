// The driver's native texture body: sizes, the stored layout, refusals and
// write-read round trips, alone and inside a texture dictionary.

#include "driver_fixture.h"
#include "engine/core/chunk.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/little_endian.h"
#include "engine/d3d9/native_texture.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "tests/support/byte_builder.h"
#include "texture_bytes.h"

namespace d3d9_driver_test {
namespace {

using test::ByteBuilder;

// Checks the native texture body by writing textures to memory, reading them back and comparing
// bytes, then by damaging single fields and expecting a refusal. The body starts with a 12-byte
// chunk header, the platform word at 12, the filter word at 16 and two 32-byte names; the raster's
// head fills 84 to 99, and each level follows as a byte count and its data. Write sizes the
// texture first and passes that size on, so the two have to agree. CubeBody assembles the same
// layout by hand, which tests the reader without relying on the writer.
constexpr size_t kFirstLevel = 100;  // offset of level 0's byte count in a body

class NativeTextureTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // The texture takes over the raster, so the tests release the texture alone. A null raster is
    // allowed and gives a body without levels.
    static RwTex* Texture(RwSurface* raster, const char* name, uint32_t word = 0x1102) {
        RwTex* texture = RwTex_Create(raster);
        RwTex_SetName(texture, name);
        RwTex_SetMaskName(texture, "mask");
        texture->filterAddressing = word;
        return texture;
    }

    static void FillAllLevels(RwSurface* raster, uint8_t seed) {
        for (int32_t level = 0; level < RwSurface_GetLevelCount(raster); ++level)
            FillLevel(raster, level, seed);
    }

    static uint32_t Size(RwTex* texture) {
        uint32_t size = 0;
        EXPECT_EQ(RwDxNativeTex_GetSize(&size, texture, 0), 1);
        return size;
    }

    static std::vector<uint8_t> Write(RwTex* texture) {
        const uint32_t size = Size(texture);
        return WrittenBytes(
            [&](RwByteStream* s) { return RwDxNativeTex_Write(s, texture, int32_t(size)); });
    }

    // A negative length stands for the whole vector; another value lets a test claim a chunk
    // shorter or longer than its bytes.
    static RwTex* Read(std::vector<uint8_t>& bytes, int32_t length = -1) {
        return ReadFromBytes(bytes, [&](RwByteStream* s) {
            RwTex* texture = nullptr;
            const int32_t chunk = length < 0 ? int32_t(bytes.size()) : length;
            return RwDxNativeTex_Read(s, &texture, chunk) ? texture : nullptr;
        });
    }

    // Reading fails and leaves no device object and no fault behind.
    void ExpectRefused(std::vector<uint8_t>& bytes, int32_t length = -1) {
        // The count is taken just before the read and compared afterwards, so textures a test
        // still holds do not matter, while a half-built raster left by a failed read would show.
        const uint32_t live = Recording().liveObjects;
        EXPECT_EQ(Read(bytes, length), nullptr);
        EXPECT_EQ(Recording().liveObjects, live);
        EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);
    }
};

TEST_F(NativeTextureTest, BodySizeCountsEveryLevel) {
    RwTex* texture = Texture(RwSurface_Create(64, 64, 0, 0x8504), "levels");
    ASSERT_EQ(RwSurface_GetLevelCount(texture->surface), 7);
    uint32_t expected = 100;
    // Each level adds a 4-byte count and side * side pixels of 4 bytes. Sides 64 down to 1 make
    // 5461 pixels, so the total is 100 + 7 * 4 + 21844 = 21972. The loop ends when 1 / 2 becomes
    // 0.
    for (uint32_t side = 64; side >= 1; side /= 2) expected += 4 + side * 4 * side;
    EXPECT_EQ(Size(texture), expected);
    EXPECT_EQ(Write(texture).size(), expected);
    RwTex_Release(texture);

    RwTex* bare = Texture(nullptr, "bare");
    // Without a raster the body ends after the names: 12 + 4 + 4 + 32 + 32.
    EXPECT_EQ(Size(bare), 84u);
    RwTex_Release(bare);
}

TEST_F(NativeTextureTest, ShortCompressedLevelStoresItsPitch) {
    RwTex* texture = Texture(RwDxSurface_CreateWithFormat(4, 2, D3DFMT_DXT1, 4), "dxt");
    ASSERT_TRUE(texture->surface);
    // DXT1 stores blocks of 4 x 4 pixels in 8 bytes. A level 2 pixels high still takes a whole row
    // of blocks, so 8 bytes are stored, where counting half a byte per pixel would give 4.
    EXPECT_EQ(Size(texture), 100u + 4 + 8);
    const std::vector<uint8_t> bytes = Write(texture);
    ASSERT_EQ(bytes.size(), 112u);
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 88), D3DFMT_DXT1);
    EXPECT_EQ(bytes[99], 8);  // compressed
    EXPECT_EQ(RwLE_GetU32(bytes.data() + kFirstLevel), 8u);
    RwTex_Release(texture);
}

TEST_F(NativeTextureTest, WriteThenReadIsByteIdentical) {
    struct Case {
        const char* name;
        RwSurface* (*make)();
    };
    const Case cases[] = {
        {"mipmapped", [] { return RwSurface_Create(8, 8, 0, 0x8504); }},
        {"palette", [] { return RwSurface_Create(4, 4, 0, 0x2604); }},
        {"dxt1", [] { return RwDxSurface_CreateWithFormat(8, 8, D3DFMT_DXT1, 0x8004); }},
        {"dxt5", [] { return RwDxSurface_CreateWithFormat(4, 4, D3DFMT_DXT5, 4); }},
        {"devicemips", [] { return RwSurface_Create(8, 8, 0, 0x9504); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RwTex* texture = Texture(c.make(), c.name, 0x3306);
        ASSERT_TRUE(texture->surface);
        FillAllLevels(texture->surface, 5);
        if (texture->surface->format & RW_SURFACE_FORMAT_PAL8) {
            uint8_t* palette = RwSurface_LockPalette(texture->surface, RW_SURFACE_LOCK_WRITE);
            // 256 entries of 4 bytes; the cast wraps the pattern at 256.
            for (int i = 0; i < 1024; ++i) palette[i] = uint8_t(i * 3);
            RwSurface_UnlockPalette(texture->surface);
        }
        std::vector<uint8_t> first = Write(texture);
        ASSERT_FALSE(first.empty());
        RwTex* back = Read(first);
        ASSERT_TRUE(back);
        EXPECT_STREQ(back->name, c.name);
        EXPECT_STREQ(back->maskName, "mask");
        EXPECT_EQ(back->filterAddressing, 0x3306u);
        // Writing the copy again compares every stored byte at once, including head fields and
        // levels that are not checked singly above.
        EXPECT_EQ(Write(back), first);
        RwTex_Release(back);
        RwTex_Release(texture);
    }
}

// A cube texture 4 wide with three levels, every face stored (X8R8G8B8
// unless said); a damaged head may claim another height or device format,
// each level then storing its rows of the pitch given.
ByteBuilder CubeBody(uint32_t levels, uint16_t height = 4, D3DFORMAT device = D3DFMT_X8R8G8B8,
                     uint32_t pitch = 16) {
    ByteBuilder part;
    // The three letters and 29 zeros fill the 32-byte name, and the mask name is 32 zeros.
    part.u32(9).u32(0x1102).text("sky").zeros(29).zeros(32);
    part.u32(0x8600).u32(device).u16(4).u16(height).u8(32).u8(uint8_t(levels)).u8(4).u8(2);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0, row = pitch, rows = height; level < levels;
             ++level, row /= 2, rows /= 2) {
            // Pitch and rows halve without a lower limit, so a height of 4 allows three levels at
            // most: 16 * 4 = 64, 8 * 2 = 16 and 4 * 1 = 4 bytes.
            part.u32(row * rows);
            for (uint32_t i = 0; i < row * rows; ++i) part.u8(uint8_t(face * 16 + level));
        }
    return ByteBuilder().chunk(RW_CHUNK_STRUCT, part);
}

TEST_F(NativeTextureTest, CubeStoresEveryFaceAndLevel) {
    const ByteBuilder body = CubeBody(3);
    std::vector<uint8_t> bytes = body.bytes();
    ASSERT_EQ(bytes.size(), 100u + 6 * (3 * 4 + 64 + 16 + 4));
    RwTex* texture = Read(bytes);
    ASSERT_TRUE(texture);
    RwSurface* raster = texture->surface;
    EXPECT_EQ(RwDxSurface_IsCube(raster), 1);
    RwDxSurface_SetCubeFace(raster, 5);
    // Each byte holds face * 16 + level, so face 5 at level 2 reads 82; a swapped face or level
    // would give another value.
    EXPECT_EQ(LevelBytes(raster, 2), std::vector<uint8_t>(4, 5 * 16 + 2));
    RwDxSurface_SetCubeFace(raster, 0);
    EXPECT_EQ(Write(texture), bytes);
    RwTex_Release(texture);

    // The byte counts agree with the claimed height, 16 * 8 = 128 for each face, so the sizes
    // alone do not give the fault away.
    std::vector<uint8_t> oblong = CubeBody(1, 8).bytes();  // faces are square
    ExpectRefused(oblong);
    std::vector<uint8_t> blocks = CubeBody(1, 4, D3DFMT_DXT1, 8).bytes();  // not flagged so
    ExpectRefused(blocks);
}

TEST_F(NativeTextureTest, RefusesForeignOrDamagedBodies) {
    RwTex* texture = Texture(RwSurface_Create(8, 8, 0, 0x8504), "plain");
    FillAllLevels(texture->surface, 1);
    const std::vector<uint8_t> good = Write(texture);
    RwTex_Release(texture);

    std::vector<uint8_t> platform = good;
    RwLE_PutU32(platform.data() + 12, 8);
    ExpectRefused(platform);

    std::vector<uint8_t> version = good;
    RwLE_PutU32(version.data() + 8, 0x30000u << 8);  // stamp of a version before the window
    ExpectRefused(version);

    std::vector<uint8_t> count = good;  // a level claiming more bytes than it has
    // The first level's count becomes 256 + 4 = 260, which shifts everything the reader takes
    // after it.
    RwLE_PutU32(count.data() + kFirstLevel, RwLE_GetU32(count.data() + kFirstLevel) + 4);
    ExpectRefused(count);

    std::vector<uint8_t> levels = good;  // more levels than the chunk can hold
    // The counts of 200 levels alone would take 800 bytes, more than the whole body.
    levels[97] = 200;
    ExpectRefused(levels);

    // The chunk header keeps its old length here, so the data runs out before the length does; in
    // the last case below it is the caller's length that is too small.
    std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    ExpectRefused(cut);

    std::vector<uint8_t> whole = good;
    ExpectRefused(whole, int32_t(good.size()) - 20);  // the chunk is shorter than its body
}

TEST_F(NativeTextureTest, DeviceMadeLevelsNeedTheCapability) {
    RwTex* texture = Texture(RwSurface_Create(8, 8, 0, 0x9504), "auto");
    ASSERT_EQ(RwDxSurface_Ext(texture->surface)->mipGen & 0xF, 1);
    std::vector<uint8_t> bytes = Write(texture);
    RwTex_Release(texture);
    EXPECT_EQ(bytes[99], 1 | 4);  // alpha, levels made by the device
    // Cleared after the texture has been made and written, so the read is the first step to meet a
    // device that cannot make the levels itself.
    RwDx.caps.Caps2 &= ~D3DCAPS2_CANAUTOGENMIPMAP;
    ExpectRefused(bytes);
}

TEST_F(NativeTextureTest, DictionaryRoundTripsByteIdenticallyThroughTheDriver) {
    RwTexSet* set = RwTexSet_Create();
    RwTex* colour = Texture(RwSurface_Create(8, 8, 0, 0x8504), "colour");
    RwTex* packed = Texture(RwDxSurface_CreateWithFormat(8, 8, D3DFMT_DXT3, 4), "packed");
    FillAllLevels(colour->surface, 3);
    FillAllLevels(packed->surface, 4);
    RwTexSet_AddTex(set, colour);
    RwTexSet_AddTex(set, packed);
    std::vector<uint8_t> bytes =
        WrittenBytes([&](RwByteStream* s) { return RwTexSet_Write(set, s) != nullptr; });
    // The dictionary's header and the struct's header take 24 bytes, then come two 16-bit values,
    // the second of them at 26. The check keeps that read inside the vector.
    ASSERT_GT(bytes.size(), 28u);
    EXPECT_EQ(RwLE_GetU16(bytes.data() + 26), 2u);  // this driver's device id

    RwTexSet* back = ReadFromBytes(bytes, [](RwByteStream* s) {
        uint32_t type, length, version;
        // RwTexSet_ReadChunk starts behind the dictionary's chunk header, so the header is
        // consumed first.
        RwChunkHead_ReadRaw(s, &type, &length, &version, nullptr);
        return RwTexSet_ReadChunk(s);
    });
    ASSERT_TRUE(back);
    for (RwTex* original : {colour, packed}) {
        RwTex* read = RwTexSet_FindTex(back, original->name);
        ASSERT_TRUE(read);
        EXPECT_EQ(LevelBytes(read->surface, 0), LevelBytes(original->surface, 0));
    }
    // Equal bytes also mean that the textures kept their order in the set.
    EXPECT_EQ(WrittenBytes([&](RwByteStream* s) { return RwTexSet_Write(back, s) != nullptr; }),
              bytes);
    RwTexSet_Destroy(back);
    RwTexSet_Destroy(set);
}

}  // namespace
}  // namespace d3d9_driver_test
