/*
 * Checks the anisotropy level that a plugin keeps as one byte inside each texture: its default,
 * how it is set, copied and streamed, and how damaged data is refused. The fixture looks up the
 * byte's offset once the engine is running and reads it directly. It also replaces the texture
 * read callback, so that a texture named in a stream comes back with a raster.
 */
#include <gtest/gtest.h>

#include "engine/core/image/texture_stream.h"
#include "tests/engine/plugins/effects_test.h"
#include "tests/support/byte_builder.h"

namespace test {
namespace {

// Textures named in streams are read as new 2x2 textures with a raster.
RwTex* readWithRaster(const char* name, const char*) {
    RwTex* texture = RwTex_Create(RwSurface_Create(2, 2, 32, RW_SURFACE_CREATE_TEXTURE | 0x0500));
    RwTex_SetName(texture, name);
    return texture;
}

class TexAnisotropyTest : public EffectsTest {
protected:
    // The base fixture goes first because the callback and the extension table belong to the
    // running engine; TearDown undoes this in reverse.
    void SetUp() override {
        EffectsTest::SetUp();
        saved = RwTex_GetReadCallback();
        RwTex_SetReadCallback(readWithRaster);
        offset = RwExtensionTable_GetOffset(RwTex_ExtensionTable(), RP_OWNER_TEX_ANISOTROPY);
        // LevelOf adds this offset to the texture's address, so without a valid one it would read
        // some other byte.
        ASSERT_GT(offset, 0);
    }
    void TearDown() override {
        RwTex_SetReadCallback(saved);
        EffectsTest::TearDown();
    }

    uint8_t LevelOf(const RwTex* texture) const {
        return reinterpret_cast<const uint8_t*>(texture)[offset];
    }

    static RwTex* ReadTexture(const Bytes& bytes) {
        return Read(bytes, RW_CHUNK_TEXTURE, RwTex_ReadChunk);
    }

    RwTexReadFn saved = nullptr;
    int32_t offset = 0;
};

TEST_F(TexAnisotropyTest, LevelsStreamOnlyWhenTheyMatter) {
    RwTex* texture = readWithRaster("t", nullptr);
    RwTex* bare = RwTex_Create(nullptr);
    EXPECT_EQ(LevelOf(texture), 1);
    // The default level of 1 takes no space in the stream.
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RwTex_ExtensionTable(), texture), 0);
    EXPECT_EQ(RpTexAnisotropy_Set(bare, 8), bare);
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RwTex_ExtensionTable(), bare), 0)
        << "nothing without a raster";

    // Only the low byte is kept: 0x108 is stored as 8.
    EXPECT_EQ(RpTexAnisotropy_Set(texture, 0x108), texture);
    EXPECT_EQ(LevelOf(texture), 8);
    const Bytes bytes = Write([&](RwByteStream* s) { return RwTex_Write(texture, s) != nullptr; });
    ExpectWellFormed(bytes);
    // The level's sub-chunk ends the file: a 12-byte header starting 16 bytes from the end, with
    // its length in the second word, then the 4-byte level.
    EXPECT_EQ(U32At(bytes, bytes.size() - 16), RP_OWNER_TEX_ANISOTROPY);
    EXPECT_EQ(U32At(bytes, bytes.size() - 12), 4u);
    EXPECT_EQ(U32At(bytes, bytes.size() - 4), 8u);

    RwTex* read = ReadTexture(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(LevelOf(read), 8);
    RwTex* copy = RwTex_Create(nullptr);
    // The level is copied even though the target has no raster and would not write it.
    RwExtensionTable_CopyAll(RwTex_ExtensionTable(), copy, read);
    EXPECT_EQ(LevelOf(copy), 8);

    EXPECT_EQ(RpTexAnisotropy_Set(nullptr, 8), nullptr);
    for (RwTex* t : {copy, read, bare, texture}) RwTex_Release(t);
}

TEST_F(TexAnisotropyTest, OtherLengthsAndCutDataFailTheRead) {
    RwTex* texture = readWithRaster("t", nullptr);
    RpTexAnisotropy_Set(texture, 4);
    Bytes bytes = Write([&](RwByteStream* s) { return RwTex_Write(texture, s) != nullptr; });
    RwTex_Release(texture);
    ExpectTruncationsFail(bytes, RW_CHUNK_TEXTURE, RwTex_ReadChunk);

    // Length 2 inside an extension chunk that still covers 4 bytes.
    PutU32(&bytes, bytes.size() - 12, 2);
    // The plugin accepts its data only at a length of 4, and its refusal fails the whole texture
    // read.
    EXPECT_EQ(ReadTexture(bytes), nullptr);
    TakeFault();
}

}  // namespace
}  // namespace test
