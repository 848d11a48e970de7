/*
 * Streams materials and material lists out and back in, and checks both the bytes in between and
 * the objects that result. Textures are stored by name, and a read callback installed by the
 * fixture makes up a texture for a name, so no image data is needed. Other tests alter single
 * words or cut the stream short and expect a refusal that leaves nothing allocated. Lists are read
 * into one shared global list, which a test has to release after a successful read that gave it
 * entries.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/image/texture.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "engine/world/material_list_stream.h"
#include "engine/world/material_stream.h"
#include "tests/engine/world/stream_test.h"

namespace test {
namespace {

// Textures named in streams are "read" as surfaceless textures of that name;
// "missing" cannot be read.
RwTex* nameOnlyTexture(const char* name, const char*) {
    if (std::strcmp(name, "missing") == 0) return nullptr;
    RwTex* texture = RwTex_Create(nullptr);
    RwTex_SetName(texture, name);
    return texture;
}

// The reader passed to Read takes just a stream, so the list to fill has to live outside it.
RpSurfaceMatList gList;

RpSurfaceMatList* readList(RwByteStream* stream) {
    // Starts from an empty list on every read without releasing what was there, so entries of an
    // earlier read must be released first.
    RpSurfaceMatList_Init(&gList);
    return RpSurfaceMatList_StreamRead(stream, &gList);
}

class MaterialStreamTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        // Set in the fixture so that each test here resolves texture names the same way.
        RwTex_SetReadCallback(nameOnlyTexture);
    }

    // The three coefficients all differ, so a reader that mixes them up is noticed. The caller
    // owns the one reference to the result.
    static RpSurfaceMat* Material(uint8_t red, const char* texture = nullptr) {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        material->colour = RwColour32{red, 20, 30, 200};
        material->ambient = 0.25f;
        material->specular = 0.5f;
        material->diffuse = 0.75f;
        if (texture) {
            RwTex* tex = nameOnlyTexture(texture, "");
            RpSurfaceMat_SetTexture(material, tex);
            // The material has its own reference by now, so dropping this one leaves it the sole
            // holder.
            RwTex_Release(tex);
        }
        return material;
    }

    static Bytes WriteMaterial(RpSurfaceMat* material) {
        return Write(
            [&](RwByteStream* s) { return RpSurfaceMat_StreamWrite(material, s) != nullptr; });
    }

    static Bytes WriteList(const RpSurfaceMatList* list) {
        return Write(
            [&](RwByteStream* s) { return RpSurfaceMatList_StreamWrite(list, s) != nullptr; });
    }
};

TEST_F(MaterialStreamTest, MaterialRoundTripKeepsColourCoefficientsAndTexture) {
    // The cast gives both list elements the type const char*; a bare nullptr next to a string
    // would not compile here.
    for (const char* texture : {static_cast<const char*>(nullptr), "brick"}) {
        RpSurfaceMat* material = Material(10, texture);
        const Bytes bytes = WriteMaterial(material);
        EXPECT_EQ(bytes.size(), 12 + RpSurfaceMat_GetStreamSize(material));
        ExpectWellFormed(bytes);
        // The word at offset 12 of the struct tells the reader whether a texture chunk follows.
        EXPECT_EQ(U32At(bytes, BodyOf(bytes, RW_CHUNK_STRUCT) + 12), texture ? 1u : 0u);

        RpSurfaceMat* read = Read(bytes, RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->colour.red, 10);
        EXPECT_EQ(read->colour.alpha, 200);
        EXPECT_EQ(read->ambient, 0.25f);
        EXPECT_EQ(read->specular, 0.5f);
        EXPECT_EQ(read->diffuse, 0.75f);
        EXPECT_EQ(read->refCount, 1);
        if (texture) {
            ASSERT_NE(read->texture, nullptr);
            EXPECT_STREQ(read->texture->name, "brick");
            // The read material is the only holder: the reader kept no reference of its own.
            EXPECT_EQ(read->texture->refCount, 1);
        } else {
            EXPECT_EQ(read->texture, nullptr);
        }
        RpSurfaceMat_Destroy(read);
        RpSurfaceMat_Destroy(material);
    }
}

TEST_F(MaterialStreamTest, TextureThatCannotBeReadLeavesMaterialUntextured) {
    RpSurfaceMat* material = Material(10, "missing-to-be");
    Bytes bytes = WriteMaterial(material);
    // Rename the stored texture to one the read callback refuses.
    const size_t name = BodyOf(bytes, RW_CHUNK_STRING);
    // The eight bytes include the terminator, which lands on the first dash and ends the name
    // there. The chunk keeps its length, so no header has to change.
    std::memcpy(&bytes[name], "missing\0", 8);
    RpSurfaceMat* read = Read(bytes, RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead);
    // A texture that cannot be found is no error for the material, unlike a texture chunk that is
    // absent altogether.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->texture, nullptr);
    RpSurfaceMat_Destroy(read);
    RpSurfaceMat_Destroy(material);
}

TEST_F(MaterialStreamTest, SharedMaterialIsWrittenOnceAndReferencedTwice) {
    RpSurfaceMat* first = Material(1, "brick");
    RpSurfaceMat* second = Material(2);
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    for (RpSurfaceMat* material : {first, second, first}) RpSurfaceMatList_Append(&list, material);
    const Bytes bytes = WriteList(&list);
    EXPECT_EQ(bytes.size(), 12 + RpSurfaceMatList_GetStreamSize(&list));
    ExpectWellFormed(bytes);

    const size_t entries = BodyOf(bytes, RW_CHUNK_STRUCT);
    // The count comes first, then one word per entry. -1 means that the material itself follows in
    // the stream; any other value is the index of an earlier entry, so the third entry stores 0.
    EXPECT_EQ(U32At(bytes, entries), 3u);
    EXPECT_EQ(int32_t(U32At(bytes, entries + 4)), -1);
    EXPECT_EQ(int32_t(U32At(bytes, entries + 8)), -1);
    EXPECT_EQ(int32_t(U32At(bytes, entries + 12)), 0);

    RpSurfaceMatList* read = Read(bytes, RW_CHUNK_MATERIAL_LIST, readList);
    ASSERT_EQ(read, &gList);
    ASSERT_EQ(gList.count, 3);
    // Reading reserves exactly the stored count, not the 20 slots that appending would start with.
    EXPECT_EQ(gList.capacity, 3);
    EXPECT_EQ(gList.materials[0], gList.materials[2]);
    EXPECT_NE(gList.materials[0], gList.materials[1]);
    // One reference for each of its two entries and none left over from reading.
    EXPECT_EQ(gList.materials[0]->refCount, 2);
    EXPECT_EQ(gList.materials[1]->colour.red, 2);
    EXPECT_STREQ(gList.materials[0]->texture->name, "brick");
    // Each release drops the references of one list; the two destroys then drop those of the
    // creator.
    RpSurfaceMatList_Release(&gList);
    RpSurfaceMatList_Release(&list);
    RpSurfaceMat_Destroy(first);
    RpSurfaceMat_Destroy(second);
}

TEST_F(MaterialStreamTest, EmptyListReadsEmpty) {
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    const Bytes bytes = WriteList(&list);
    // The list's chunk header takes 12 bytes; the struct inside it takes 12 for its header and 4
    // for a count of 0.
    EXPECT_EQ(bytes.size(), 12u + 16u);
    ASSERT_EQ(Read(bytes, RW_CHUNK_MATERIAL_LIST, readList), &gList);
    EXPECT_EQ(gList.count, 0);
    EXPECT_EQ(gList.materials, nullptr);
}

TEST_F(MaterialStreamTest, ListEntryNamingNoEarlierEntryIsRefused) {
    RpSurfaceMat* material = Material(1);
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    RpSurfaceMatList_Append(&list, material);
    // The same material twice makes the stored words 2, -1, 0, so the entry damaged below starts
    // out as a valid reference to entry 0.
    RpSurfaceMatList_Append(&list, material);
    const Bytes good = WriteList(&list);
    const size_t entries = BodyOf(good, RW_CHUNK_STRUCT);
    const int64_t before = live;
    // Entry 1 names itself, a later entry, or an index that is no entry.
    for (int32_t damaged : {1, 2, -2, 1000}) {
        Bytes bytes = good;
        // Offset 8 skips the count and the word of entry 0.
        PutU32(&bytes, entries + 8, uint32_t(damaged));
        EXPECT_EQ(Read(bytes, RW_CHUNK_MATERIAL_LIST, readList), nullptr) << damaged;
        EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VALUE) << damaged;
        EXPECT_EQ(live, before) << damaged;
    }
    // A count the struct cannot hold.
    Bytes bytes = good;
    // The struct holds 12 bytes, the count and two entries, while a count of 3 would need 16.
    PutU32(&bytes, entries, 3);
    EXPECT_EQ(Read(bytes, RW_CHUNK_MATERIAL_LIST, readList), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_SHORT_READ);
    EXPECT_EQ(live, before);
    RpSurfaceMatList_Release(&list);
    RpSurfaceMat_Destroy(material);
}

TEST_F(MaterialStreamTest, MissingTextureChunkFailsTheMaterial) {
    RpSurfaceMat* material = Material(1);
    Bytes bytes = WriteMaterial(material);
    PutU32(&bytes, BodyOf(bytes, RW_CHUNK_STRUCT) + 12, 1);  // textured, but no texture chunk
    const int64_t before = live;
    EXPECT_EQ(Read(bytes, RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead), nullptr);
    EXPECT_EQ(live, before);
    RpSurfaceMat_Destroy(material);
}

TEST_F(MaterialStreamTest, EveryTruncationFailsWithoutLeaks) {
    // Covers a textured and a plain material plus a repeated entry, so the cuts fall into each
    // kind of content a list can store here.
    RpSurfaceMat* first = Material(1, "brick");
    RpSurfaceMat* second = Material(2);
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    for (RpSurfaceMat* material : {first, second, first}) RpSurfaceMatList_Append(&list, material);
    ExpectTruncationsFail(WriteMaterial(first), RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead);
    ExpectTruncationsFail(WriteList(&list), RW_CHUNK_MATERIAL_LIST, readList);
    RpSurfaceMatList_Release(&list);
    RpSurfaceMat_Destroy(first);
    RpSurfaceMat_Destroy(second);
}

}  // namespace
}  // namespace test
