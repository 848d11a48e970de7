/*
 * Feeds hand-built byte streams to the readers of texture chunks, device dictionaries, bitmap
 * chunks and platform-independent dictionaries, and reads written output back. Free functions
 * assemble the chunks, Reader turns them into a stream, and SkipHeader moves past the outer header
 * where a reader expects to start on the body. A word placed after a chunk shows whether its
 * reader stopped exactly at the end. Failure cases compare counts of live textures, bitmaps and
 * surfaces, because a reader that gives up halfway must release what it had already built. The mip
 * switches and the current set are global, so several tests check that a read leaves them as they
 * were.
 */
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/chunk.h"
#include "engine/core/image/bitmap_chunk.h"
#include "engine/core/image/portable_texture_set.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_module.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "tests/engine/core/image/image_test.h"
#include "tests/support/byte_builder.h"

namespace test {
namespace {

// What the read callback saw of the module's mip flags.
struct ReadSeen {
    // The switches are 0 or 1 in these tests, so -1 shows that no read has been recorded yet.
    int32_t mipLevels = -1;
    int32_t autoMips = -1;
};
// A global because the read callback is a plain function with no argument for user data.
ReadSeen gSeen;

// Stands in for loading from a file: it notes the switches as they are during the call and returns
// a named texture without a surface.
RwTex* recordingRead(const char* name, const char*) {
    gSeen = {RwTex_GetMipLevelsEnabled(), RwTex_GetAutoMipEnabled()};
    RwTex* texture = RwTex_Create(nullptr);
    if (texture) RwTex_SetName(texture, name);
    return texture;
}

// The text is followed by one to four zeros, so it is terminated and its length is a multiple of
// four: "brick" gets three zeros to make 8 bytes, and an empty string still takes 4.
ByteBuilder StringChunk(const std::string& text) {
    ByteBuilder body;
    body.text(text).zeros(4 - text.size() % 4);
    return ByteBuilder().chunk(RW_CHUNK_STRING, body);
}

// Lays out the parts in the order the reader takes them: the struct with the filter and addressing
// word, the name, an empty mask name, then the extension.
ByteBuilder TextureChunk(uint32_t word, const std::string& name,
                         const ByteBuilder& extension = {}) {
    ByteBuilder body;
    body.chunk(RW_CHUNK_STRUCT, ByteBuilder().u32(word));
    body.raw(StringChunk(name).data(), StringChunk(name).size());
    body.raw(StringChunk("").data(), StringChunk("").size());
    body.chunk(RW_CHUNK_EXTENSION, extension);
    return ByteBuilder().chunk(RW_CHUNK_TEXTURE, body);
}

// A bitmap chunk whose rows hold `fill`; palettised ones get a grey ramp.
ByteBuilder BitmapChunk(int32_t width, int32_t height, int32_t depth, int32_t stride,
                        uint8_t fill) {
    ByteBuilder body;
    // The struct holds four sizes, then height * stride bytes of rows, then the palette.
    body.i32(width).i32(height).i32(depth).i32(stride);
    for (int32_t i = 0; i < height * stride; ++i) body.u8(fill);
    // Depth 8 adds 256 entries of 4 bytes. Entry n is the grey n, n, n, so a palette read from the
    // wrong offset shows up as a wrong colour.
    if (depth != 32)
        for (int32_t i = 0; i < (1 << depth); ++i)
            body.u8(uint8_t(i)).u8(uint8_t(i)).u8(uint8_t(i)).u8(255);
    return ByteBuilder().chunk(RW_CHUNK_BITMAP, ByteBuilder().chunk(RW_CHUNK_STRUCT, body));
}

// One fixed-size record header: 32 bytes of name, 32 of empty mask name, the image count and the
// word. The name must not exceed 32 characters, because the padding is an unsigned subtraction.
ByteBuilder Record(const std::string& name, int32_t images, uint32_t word) {
    ByteBuilder record;
    record.text(name).zeros(32 - name.size()).zeros(32).i32(images).u32(word);
    return record;
}

class TextureStreamTest : public ImageTest {
protected:
    void TearDown() override {
        // The streams were opened after the base class was set up, so they are closed before it is
        // torn down.
        for (RwByteStream* stream : open_) RwByteStream_Close(stream, nullptr);
        ImageTest::TearDown();
    }

    // A read stream over bytes that stay alive for the test.
    RwByteStream* Reader(const ByteBuilder& bytes) {
        // Earlier streams keep pointing into their bytes when buffers_ grows, because the inner
        // vectors are moved and their storage stays where it is.
        buffers_.push_back(bytes.bytes());
        RwStreamMemory memoryStream{buffers_.back().data(), uint32_t(buffers_.back().size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memoryStream);
        // TearDown closes the stream, so a test must not close it as well.
        open_.push_back(stream);
        return stream;
    }

    // Runs a writer on a growing memory stream and returns what it wrote. Closing hands the buffer
    // over, so it is copied and then freed here. If the writer fails the result is empty, which
    // trips the size checks in the tests.
    static ByteBuilder Written(const std::function<bool(RwByteStream*)>& write) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        const bool ok = write(stream);
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        ByteBuilder bytes;
        if (ok) bytes.raw(memory.buffer, memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    // Counts used blocks in the texture pool rather than walking the sets, so a leaked texture
    // that belongs to no set is counted too.
    static int32_t LiveTextures() {
        int32_t count = 0;
        RwBlockPool_ForEachUsed(
            &RwTex_Module()->texturePool, [](void*, void* data) { ++*static_cast<int32_t*>(data); },
            &count);
        return count;
    }

    // Used to read the marker placed after a chunk. If the reader under test stopped early or
    // late, this returns something other than the marker.
    static uint32_t NextWord(RwByteStream* stream) {
        uint32_t word = 0;
        RwByteStream_ReadU32(stream, &word, 1);
        return word;
    }

    // Positions a stream on the body of its first chunk.
    static RwByteStream* SkipHeader(RwByteStream* stream) {
        // Returns null when the header can't be read, otherwise the same stream, so that the call
        // can be nested in a reader's argument.
        uint32_t type, length, version;
        return RwChunkHead_ReadRaw(stream, &type, &length, &version, nullptr) ? stream : nullptr;
    }

    std::vector<std::vector<uint8_t>> buffers_;
    std::vector<RwByteStream*> open_;
};

// ---- texture chunk

TEST_F(TextureStreamTest, TextureWordSetsTheMipFlagsForTheReadOnly) {
    RwTex_SetReadCallback(recordingRead);
    struct Case {
        uint32_t stored;
        uint32_t word;
        int32_t mipLevels;
        int32_t autoMips;
    };
    // In the word the low byte is the filter, bits 8 to 11 the U addressing, bits 12 to 15 the V
    // addressing, and 0x10000 marks explicit levels. That last bit steers the read but is not kept
    // in the texture: 0x10106 ends up as 0x1106.
    const Case cases[] = {
        {0x0106, 0x1106, 1, 1},   // missing V addressing takes U's
        {0x10106, 0x1106, 1, 0},  // explicit levels: no automatic mipmaps
        {0x3302, 0x3302, 0, 0},   // filters without mip levels
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // None of the cases expects the pair 0, 1 inside the callback, so finding 0, 1 again
        // afterwards proves that the switches were changed and then restored.
        RwTex_SetMipLevelsEnabled(0);
        RwTex_SetAutoMipEnabled(1);
        // A fresh name for each case; a texture found under an old name would be shared and the
        // callback would not run.
        const std::string name = "tex" + std::to_string(index++);
        RwTex* texture = RwTex_ReadChunk(SkipHeader(Reader(TextureChunk(c.stored, name))));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->filterAddressing, c.word);
        EXPECT_EQ(gSeen.mipLevels, c.mipLevels);
        EXPECT_EQ(gSeen.autoMips, c.autoMips);
        EXPECT_EQ(RwTex_GetMipLevelsEnabled(), 0);
        EXPECT_EQ(RwTex_GetAutoMipEnabled(), 1);
    }
}

TEST_F(TextureStreamTest, ExistingTextureIsSharedWithItsOwnWordAndExtensions) {
    RwTex* brick = RwTex_Create(nullptr);
    RwTex_SetName(brick, "brick");
    brick->filterAddressing = 0x3302;
    RwTexSet_AddTex(RwTexSet_GetCurrent(), brick);
    ByteBuilder extension;
    extension.chunk(0x999, ByteBuilder().u32(7));
    // The name differs in case and the word differs from brick's, so the match must ignore case
    // and the stored word must not overwrite 0x3302.
    ByteBuilder bytes = TextureChunk(0x1101, "BRICK", extension);
    // A marker after the chunk, read back by NextWord.
    bytes.u32(0xABCD);

    RwByteStream* stream = SkipHeader(Reader(bytes));
    EXPECT_EQ(RwTex_ReadChunk(stream), brick);
    EXPECT_EQ(brick->refCount, 2);
    EXPECT_EQ(brick->filterAddressing, 0x3302u);
    EXPECT_EQ(NextWord(stream), 0xABCDu);  // the extension chunk was skipped whole
    RwTex_Release(brick);
}

TEST_F(TextureStreamTest, MissingTextureSkipsItsChunk) {
    // Even with no texture to attach it to, the extension still has to be consumed, or the next
    // read would start inside this chunk.
    RwTex_SetReadCallback([](const char*, const char*) -> RwTex* { return nullptr; });
    ByteBuilder bytes = TextureChunk(0x1101, "nowhere");
    bytes.u32(0xABCD);
    RwByteStream* stream = SkipHeader(Reader(bytes));
    EXPECT_EQ(RwTex_ReadChunk(stream), nullptr);
    EXPECT_EQ(NextWord(stream), 0xABCDu);
}

TEST_F(TextureStreamTest, WriterStoresWordNamesAndExplicitLevelBit) {
    RwTex* texture = RwTex_Create(RwSurface_Create(4, 4, 32, 0x8004));
    RwTex_SetName(texture, "stone");
    texture->filterAddressing = 0x2104;
    const ByteBuilder bytes =
        Written([&](RwByteStream* s) { return RwTex_Write(texture, s) != nullptr; });
    // RwTex_GetStreamSize leaves out the chunk's own header, so it is added here.
    ASSERT_EQ(bytes.size(), RW_CHUNK_HEADER_BYTES + RwTex_GetStreamSize(texture));
    EXPECT_EQ(RwLE_GetU32(bytes.data()), RW_CHUNK_TEXTURE);
    // The word sits behind two headers of 12 bytes, the texture chunk's and the struct's. Here
    // 0x2104 gains the explicit level bit 0x10000.
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 24), 0x12104u);  // the surface has no automatic mipmaps

    texture->surface->format |= RW_SURFACE_FORMAT_AUTO_MIPMAP;
    const ByteBuilder automatic =
        Written([&](RwByteStream* s) { return RwTex_Write(texture, s) != nullptr; });
    EXPECT_EQ(RwLE_GetU32(automatic.data() + 24), 0x2104u);

    RwTex_SetReadCallback(recordingRead);
    // Reading must go through the callback and make a second texture, so the original must not be
    // found by name in a set.
    RwTexSet_RemoveTex(texture);
    RwTex* back = RwTex_ReadChunk(SkipHeader(Reader(automatic)));
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->name, "stone");
    EXPECT_EQ(back->filterAddressing, 0x2104u);
    RwTex_Release(texture);
}

// ---- device dictionary, over a native form of the scripted driver's own:
// the texture's 32-byte name.

class DictionaryTest : public TextureStreamTest {
protected:
    void SetUp() override {
        TextureStreamTest::SetUp();
        ScriptedDriver& driver = ScriptedDriver::Get();
        driver.handled.insert(RW_REQ_DEVICE_ID);
        // Reads the member at the time of the call, so a test can change deviceId between two
        // reads.
        driver.requestOverrides[RW_REQ_DEVICE_ID] = [this](void* out, void*, int32_t) {
            *static_cast<uint16_t*>(out) = deviceId;
            return 1;
        };
        // Must agree with what the write entry below produces, because the size goes into the
        // chunk's length.
        driver.standardOverrides[RW_STD_NATIVE_SIZE] = [](void* size, void*, int32_t) {
            *static_cast<uint32_t*>(size) = RW_TEX_NAME_BYTES;
            return 1;
        };
        driver.standardOverrides[RW_STD_NATIVE_WRITE] = [](void* stream, void* texture, int32_t) {
            return RwByteStream_Write(static_cast<RwByteStream*>(stream),
                                      static_cast<RwTex*>(texture)->name,
                                      RW_TEX_NAME_BYTES) != nullptr;
        };
        // Fails on a short length, a short stream or the chosen read. The counter comes last in
        // the condition, so it advances just for reads that got their bytes: with failingRead at 1
        // the first texture succeeds and the second fails, and -1 never matches. On success the
        // caller receives the new texture through out.
        driver.standardOverrides[RW_STD_NATIVE_READ] = [this](void* stream, void* out,
                                                              int32_t length) {
            char name[RW_TEX_NAME_BYTES];
            if (length < RW_TEX_NAME_BYTES ||
                !RwByteStream_ReadExact(static_cast<RwByteStream*>(stream), name,
                                        RW_TEX_NAME_BYTES) ||
                nativeReads++ == failingRead)
                return 0;
            RwTex* texture = RwTex_Create(nullptr);
            RwTex_SetName(texture, name);
            *static_cast<RwTex**>(out) = texture;
            return 1;
        };
    }

    // The set is destroyed once it is written, so a later read can't succeed by finding the
    // original textures.
    ByteBuilder TwoTextureDictionary() {
        RwTexSet* set = RwTexSet_Create();
        for (const char* name : {"grass", "sand"}) {
            RwTex* texture = RwTex_Create(nullptr);
            RwTex_SetName(texture, name);
            RwTexSet_AddTex(set, texture);
        }
        ByteBuilder bytes =
            Written([&](RwByteStream* s) { return RwTexSet_Write(set, s) != nullptr; });
        RwTexSet_Destroy(set);
        return bytes;
    }

    uint16_t deviceId = 2;
    int nativeReads = 0;
    int failingRead = -1;
};

TEST_F(DictionaryTest, WritesDeviceIdAndReadsBack) {
    const ByteBuilder bytes = TwoTextureDictionary();
    // Two 12-byte headers and the 4 bytes of count and device id make 28; the textures come after
    // that.
    ASSERT_GT(bytes.size(), 28u);
    EXPECT_EQ(RwLE_GetU32(bytes.data()), RW_CHUNK_TEXTURE_SET);
    // The stored length covers the body without the header.
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 4), bytes.size() - RW_CHUNK_HEADER_BYTES);
    EXPECT_EQ(RwLE_GetU16(bytes.data() + 24), 2u);  // count
    EXPECT_EQ(RwLE_GetU16(bytes.data() + 26), 2u);  // the driver's device id

    RwTexSet* current = RwTexSet_GetCurrent();
    RwTexSet* set = RwTexSet_ReadChunk(SkipHeader(Reader(bytes)));
    ASSERT_TRUE(set);
    EXPECT_NE(RwTexSet_FindTex(set, "grass"), nullptr);
    EXPECT_NE(RwTexSet_FindTex(set, "sand"), nullptr);
    EXPECT_EQ(RwTexSet_GetCurrent(), current);
    RwTexSet_Destroy(set);
}

TEST_F(DictionaryTest, OnlyAnotherNamedDeviceIsRefused) {
    struct Case {
        uint16_t stored;
        uint16_t driver;
        bool read;
    };
    const ByteBuilder written = TwoTextureDictionary();
    // Zero on either side accepts the other, so a dictionary is refused just when both ids are set
    // and differ, as 3 and 2 do.
    for (const Case& c :
         {Case{0, 2, true}, Case{2, 0, true}, Case{2, 2, true}, Case{3, 2, false}}) {
        SCOPED_TRACE(c.stored);
        ByteBuilder bytes = written;
        // Overwrites the device id in place, which saves writing a dictionary for each case.
        RwLE_PutU16(bytes.data() + 26, c.stored);
        deviceId = c.driver;
        RwTexSet* set = RwTexSet_ReadChunk(SkipHeader(Reader(bytes)));
        EXPECT_EQ(set != nullptr, c.read);
        if (set) RwTexSet_Destroy(set);
        // A refusal because of the device is reported by the null result alone, with no fault
        // raised.
        EXPECT_EQ(TakeFault(), RW_FAULT_EMPTY);
    }
}

TEST_F(DictionaryTest, FailedTextureLeavesNoSetBehind) {
    const ByteBuilder bytes = TwoTextureDictionary();
    // The second texture fails, when the first is already built and has to be released along with
    // the set.
    failingRead = 1;
    const int32_t before = LiveTextures();
    EXPECT_EQ(RwTexSet_ReadChunk(SkipHeader(Reader(bytes))), nullptr);
    EXPECT_EQ(LiveTextures(), before);

    ByteBuilder cut;
    cut.raw(bytes.data(), bytes.size() - 20);
    // Turns the scripted failure off, so that the truncated stream is the sole reason for the next
    // read to fail.
    failingRead = -1;
    EXPECT_EQ(RwTexSet_ReadChunk(SkipHeader(Reader(cut))), nullptr);
    EXPECT_EQ(LiveTextures(), before);
}

// ---- bitmap chunk

TEST_F(TextureStreamTest, BitmapChunkReadsRowsOfAnyStoredStride) {
    // The bitmap is 3 pixels wide with rows of 4 bytes. With a stored stride of 9 a row brings 5
    // bytes too many, and they have to be skipped or the next row and the palette would start in
    // the wrong place.
    for (int32_t stride : {3, 4, 9}) {  // fewer than, equal to, more than the bitmap's 4
        SCOPED_TRACE(stride);
        ByteBuilder bytes = BitmapChunk(3, 2, 8, stride, 0x42);
        bytes.u32(0xABCD);
        RwByteStream* stream = SkipHeader(Reader(bytes));
        RwBitmap* bitmap = RwBitmap_ReadChunk(stream);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, 3);
        EXPECT_EQ(bitmap->depth, 8);
        // The last pixel of the last row, which is reached correctly only if the rows before it
        // were stepped over by the stored stride.
        EXPECT_EQ(*Pixel(bitmap, 2, 1), 0x42);
        EXPECT_EQ(Entry(bitmap, 200), (std::vector<uint8_t>{200, 200, 200, 255}));
        EXPECT_EQ(NextWord(stream), 0xABCDu);
        RwBitmap_Destroy(bitmap);
    }
}

TEST_F(TextureStreamTest, BitmapChunkSizesAreCheckedBeforeAllocating) {
    struct Case {
        int32_t width, height, depth, stride;
    };
    // In order: a depth that is refused, no width, a negative height, a stride of 8 where four
    // 32-bit pixels need 16, a negative stride, a width whose 4-byte pixels come to 2^32 bytes and
    // wrap to 0 in 32 bits, and 100000 rows of 8 bytes where the chunk holds 16 bytes.
    for (const Case& c :
         {Case{2, 2, 16, 8}, Case{0, 2, 32, 8}, Case{2, -1, 32, 8}, Case{4, 2, 32, 8},
          Case{2, 2, 8, -4}, Case{0x40000000, 1, 32, 8}, Case{2, 100000, 32, 8}}) {
        SCOPED_TRACE(c.width);
        // Rows for a 2 x 2 image only: any bigger claim lies about the chunk.
        ByteBuilder body;
        body.i32(c.width).i32(c.height).i32(c.depth).i32(c.stride).zeros(16);
        const ByteBuilder bytes = ByteBuilder().chunk(RW_CHUNK_STRUCT, body);
        // The stream begins at the struct, without a bitmap header around it, so there is nothing
        // to skip first.
        EXPECT_EQ(RwBitmap_ReadChunk(Reader(bytes)), nullptr);
        EXPECT_EQ(LiveBitmaps(), 0);
        TakeFault();
    }
}

// ---- platform-independent dictionary

ByteBuilder PortableDictionary(uint16_t form, const std::vector<ByteBuilder>& entries) {
    ByteBuilder bytes;
    // The count comes first, then the form, and there is no chunk header, so the tests pass this
    // to the reader without SkipHeader. Form 0 takes fixed records followed by images; form 1
    // takes an image count, the images and a texture chunk.
    bytes.u16(uint16_t(entries.size())).u16(form);
    for (const ByteBuilder& entry : entries) bytes.raw(entry.data(), entry.size());
    return bytes;
}

ByteBuilder RecordWithImages(const std::string& name, uint32_t word,
                             std::vector<ByteBuilder> images) {
    // The count is taken from the list and so matches the images. Tests that need a false count
    // call Record directly.
    ByteBuilder entry = Record(name, int32_t(images.size()), word);
    for (const ByteBuilder& image : images) entry.raw(image.data(), image.size());
    return entry;
}

TEST_F(TextureStreamTest, PortableRecordsChooseLevelsAndAddressing) {
    struct Case {
        uint32_t word;
        uint32_t filterAddressing;
        uint8_t mipBits;
    };
    // Addressing is filled in nibble by nibble: 0x0002 has neither and gets 1 for both, giving
    // 0x1102, while 0x2001 has V 2 and copies it to U, giving 0x2201.
    const Case cases[] = {
        {0x0002, 0x1102, 0x00},  // filter 2: no mip levels; no addressing wraps
        {0x0004, 0x1104, 0x90},  // filter 4: automatic mipmaps
        {0x0301, 0x3301, 0x00},  // a missing V takes U
        {0x2001, 0x2201, 0x00},  // a missing U takes V
    };
    std::vector<ByteBuilder> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back(RecordWithImages("t" + std::to_string(i), cases[i].word,
                                           {BitmapChunk(4, 4, 32, 16, 0x80)}));
    RwTexSet* set = RwTexSet_ReadPlatformIndependent(Reader(PortableDictionary(0, entries)));
    ASSERT_TRUE(set);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        RwTex* texture = RwTexSet_FindTex(set, ("t" + std::to_string(i)).c_str());
        ASSERT_TRUE(texture && texture->surface);
        EXPECT_EQ(texture->filterAddressing, cases[i].filterAddressing);
        // The mask picks the mipmap bit 0x80 and the automatic bit 0x10, which are expected
        // together or not at all.
        EXPECT_EQ(texture->surface->format & 0x90, cases[i].mipBits);
        EXPECT_EQ(memory->Find(texture->surface)->levels[0].pixels[0], 0x80);
    }
    RwTexSet_Destroy(set);
}

TEST_F(TextureStreamTest, PortableImagesFillTheirLevels) {
    // The same filter that leads to automatic mipmaps for a single image, but here three images of
    // 4, 2 and 1 pixels cover the whole chain, so they are used as given and nothing is rebuilt.
    const ByteBuilder entry =
        RecordWithImages("mips", 0x1104,
                         {BitmapChunk(4, 4, 32, 16, 0x10), BitmapChunk(2, 2, 32, 8, 0x20),
                          BitmapChunk(1, 1, 32, 4, 0x30)});
    RwTexSet* set = RwTexSet_ReadPlatformIndependent(Reader(PortableDictionary(0, {entry})));
    ASSERT_TRUE(set);
    RwTex* texture = RwTexSet_FindTex(set, "mips");
    const MemorySurfaces::Storage* storage = memory->Find(texture->surface);
    ASSERT_EQ(storage->levels.size(), 3u);
    EXPECT_EQ(storage->levels[1].pixels[0], 0x20);
    EXPECT_EQ(storage->levels[2].pixels[0], 0x30);
    EXPECT_EQ(memory->mipRebuilds, 0);
    RwTexSet_Destroy(set);
}

// A palettised image resized for the device can only go into a true-colour surface.
TEST_F(TextureStreamTest, ResizedPalettisedImageGetsTrueColourSurface) {
    // Makes the 3 x 3 image come out 2 pixels wide, so it has to be resized on the way to the
    // surface.
    memory->powerOfTwo = true;
    const ByteBuilder entry = RecordWithImages("odd", 0x1101, {BitmapChunk(3, 3, 8, 4, 7)});
    RwTexSet* set = RwTexSet_ReadPlatformIndependent(Reader(PortableDictionary(0, {entry})));
    ASSERT_TRUE(set);
    const RwSurface* surface = RwTexSet_FindTex(set, "odd")->surface;
    EXPECT_EQ(surface->width, 2);
    EXPECT_EQ(surface->depth, 32);
    EXPECT_EQ(surface->format & 0x0F, 5);
    RwTexSet_Destroy(set);
}

TEST_F(TextureStreamTest, PortableFormZeroFailsOnTheFirstBadRecord) {
    const ByteBuilder good = RecordWithImages("good", 0x1101, {BitmapChunk(2, 2, 32, 8, 1)});
    const ByteBuilder badSize = RecordWithImages("bad", 0x1101, {BitmapChunk(2, 2, 16, 8, 1)});
    const ByteBuilder noImages = Record("none", 0, 0x1101);
    // Claims 1000 images with none behind it, so the bytes that follow belong to the next record.
    const ByteBuilder tooMany = Record("many", 1000, 0x1101);
    const int32_t before = LiveTextures();
    // The bad record sits between two good ones: the first texture already exists and must be
    // released, and the third must not rescue the result.
    for (const ByteBuilder& bad : {badSize, noImages, tooMany}) {
        RwTexSet* set =
            RwTexSet_ReadPlatformIndependent(Reader(PortableDictionary(0, {good, bad, good})));
        EXPECT_EQ(set, nullptr);
        EXPECT_EQ(LiveTextures(), before);
        EXPECT_EQ(LiveBitmaps(), 0);
        EXPECT_TRUE(memory->surfaces.empty());
        TakeFault();
    }
}

TEST_F(TextureStreamTest, PortableTextureChunksJoinTheNewSet) {
    ByteBuilder entry;
    // In this form an entry is the image count, the bitmap chunks, then a complete texture chunk
    // with its own header.
    entry.i32(1);
    const ByteBuilder image = BitmapChunk(2, 2, 32, 8, 9);
    entry.raw(image.data(), image.size());
    const ByteBuilder chunk = TextureChunk(0x0106, "chunked");
    entry.raw(chunk.data(), chunk.size());
    RwTexSet* current = RwTexSet_GetCurrent();
    RwTexSet* set = RwTexSet_ReadPlatformIndependent(Reader(PortableDictionary(1, {entry})));
    ASSERT_TRUE(set);
    RwTex* texture = RwTexSet_FindTex(set, "chunked");
    ASSERT_TRUE(texture && texture->surface);
    // The stored 0x0106 goes through the same completion as in a plain texture chunk, V taking U's
    // 1, and filter 6 with one image asks for automatic mipmaps.
    EXPECT_EQ(texture->filterAddressing, 0x1106u);
    EXPECT_EQ(texture->surface->format & 0x90, 0x90);
    EXPECT_EQ(RwTexSet_GetCurrent(), current);
    RwTexSet_Destroy(set);

    ByteBuilder cut;
    // The entry ends in the 12-byte header of an empty extension chunk, so losing 8 bytes cuts
    // that header short. The image and the names have been read by then, which makes this a
    // failure at the very end, where the surface must be released and the current set must be
    // unchanged.
    cut.raw(entry.data(), entry.size() - 8);
    EXPECT_EQ(RwTexSet_ReadPlatformIndependent(Reader(PortableDictionary(1, {cut}))), nullptr);
    EXPECT_EQ(RwTexSet_GetCurrent(), current);
    EXPECT_TRUE(memory->surfaces.empty());
    TakeFault();
}

}  // namespace
}  // namespace test
