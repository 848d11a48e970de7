/*
 * Checks the named, typed arrays that can be attached to frames and materials: adding them,
 * setting strings, streaming, cloning and reading damaged data. Write turns a frame's extension
 * data into bytes and Read builds a new frame from bytes, so a round trip is one call after the
 * other. Chunk wraps a hand-built body in correct headers, which lets a test damage the body
 * alone. Frames made on the way are collected in one list and destroyed in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/material.h"
#include "tests/engine/plugins/plugin_test.h"
#include "tests/support/byte_builder.h"

namespace {

class UserTagTest : public test::PluginTest {
protected:
    void SetUp() override {
        test::PluginTest::SetUp();
        frame = RwXform_Create();
        ASSERT_NE(frame, nullptr);
    }
    // The frames have to go before the base TearDown, while the engine they were created in is
    // still running.
    void TearDown() override {
        for (RwXform* f : frames) RwXform_Destroy(f);
        RwXform_Destroy(frame);
        test::PluginTest::TearDown();
    }

    // The frame's extension chunk.
    static std::vector<uint8_t> Write(RwXform* from) {
        // Without a memory block to write to, the stream makes its own buffer. Closing it hands
        // that buffer over through memory, and the caller must free it with RwKernel_Free once the
        // bytes are copied out.
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(RwExtensionTable_WriteChunk(RwXform_ExtensionTable(), stream, from));
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        // GetStreamSize counts only the body, so the 12 bytes of the chunk header are added.
        EXPECT_EQ(bytes.size(),
                  12u + uint32_t(RwExtensionTable_GetStreamSize(RwXform_ExtensionTable(), from)));
        return bytes;
    }

    // A new frame read from an extension chunk, or null when the read failed.
    RwXform* Read(std::vector<uint8_t> bytes) {
        RwXform* to = RwXform_Create();
        // Recorded before the read, so a frame whose read fails is still destroyed in TearDown.
        frames.push_back(to);
        // The stream reads straight from the by-value vector, which therefore has to live until
        // the stream is closed.
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        const bool read =
            RwExtensionTable_ReadChunk(RwXform_ExtensionTable(), stream, to) != nullptr;
        RwByteStream_Close(stream, nullptr);
        return read ? to : nullptr;
    }

    // An extension chunk holding one user-tag sub-chunk with this body.
    static std::vector<uint8_t> Chunk(const test::ByteBuilder& body) {
        test::ByteBuilder sub;
        sub.chunk(RP_OWNER_USER_TAG, body);
        test::ByteBuilder chunk;
        chunk.chunk(RW_CHUNK_EXTENSION, sub);
        return chunk.bytes();
    }

    // Building a std::string from a null pointer is undefined, so null gets a visible text of its
    // own. This also keeps it apart from an empty string in a failure message.
    static std::string Text(const char* s) { return s ? s : "(null)"; }

    RwXform* frame = nullptr;
    std::vector<RwXform*> frames;
};

TEST_F(UserTagTest, AddGrowsTheArrayAndReusesAFreeEntry) {
    EXPECT_EQ(RpUserTag_CountOnXform(frame), 0);
    EXPECT_EQ(RpUserTag_GetOnXform(frame, 0), nullptr);
    // Add returns the index of the new entry, or -1 when it fails, as the refused allocation below
    // shows.
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "name", RP_USER_TAG_STRING, 2), 0);
    RpUserTag* names = RpUserTag_GetOnXform(frame, 0);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(RpUserTag_GetName(names), "name");
    EXPECT_EQ(RpUserTag_GetCount(names), 2);
    // String elements start out as null until they are set.
    EXPECT_EQ(RpUserTag_GetString(names, 1), nullptr);
    RpUserTag_SetString(names, 1, "crane");
    // Setting an element again replaces the earlier string.
    RpUserTag_SetString(names, 1, "hoist");
    EXPECT_STREQ(RpUserTag_GetString(names, 1), "hoist");

    // The array grows by one entry, then the element block fails: the new
    // entry stays free, is not counted, and the next add takes its index.
    test::TestMemory::RefuseFrom(2);
    EXPECT_EQ(RpUserTag_AddOnXform(frame, "lost", RP_USER_TAG_INT, 4), -1);
    // Allocation has to work again before the next add, which needs a block for its elements.
    test::TestMemory::RefuseNothing();
    EXPECT_EQ(RpUserTag_CountOnXform(frame), 1);
    // Get and Count differ here: index 1 is inside the array and returns an entry, but its null
    // data marks it as free and Count leaves it out.
    ASSERT_NE(RpUserTag_GetOnXform(frame, 1), nullptr);
    EXPECT_EQ(RpUserTag_GetOnXform(frame, 1)->data, nullptr);
    EXPECT_EQ(RpUserTag_AddOnXform(frame, "found", RP_USER_TAG_FLOAT, 1), 1);
    EXPECT_EQ(RpUserTag_CountOnXform(frame), 2);
    EXPECT_STREQ(RpUserTag_GetName(RpUserTag_GetOnXform(frame, 1)), "found");
    // Index 2 is past the end, so the last add filled the free entry and did not grow the array.
    EXPECT_EQ(RpUserTag_GetOnXform(frame, 2), nullptr);
}

TEST_F(UserTagTest, StreamKeepsTypedEntriesWithNullsInPlace) {
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "scratch", RP_USER_TAG_NONE, 3), 0);
    EXPECT_EQ(Write(frame).size(), 12u) << "typeless entries are not written";

    // A null name is allowed, and it has to come back as null rather than as an empty string.
    ASSERT_EQ(RpUserTag_AddOnXform(frame, nullptr, RP_USER_TAG_STRING, 3), 1);
    RpUserTag* strings = RpUserTag_GetOnXform(frame, 1);
    RpUserTag_SetString(strings, 0, "first");
    // Element 1 is left null and element 2 is set to an empty string, so the round trip can show
    // that the two stay distinct and keep their places.
    RpUserTag_SetString(strings, 2, "");
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "ints", RP_USER_TAG_INT, 2), 2);
    int32_t* ints = static_cast<int32_t*>(RpUserTag_GetOnXform(frame, 2)->data);
    ints[0] = -7;
    ints[1] = 0x12345678;
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "floats", RP_USER_TAG_FLOAT, 1), 3);
    static_cast<float*>(RpUserTag_GetOnXform(frame, 3)->data)[0] = 2.5f;

    const std::vector<uint8_t> bytes = Write(frame);
    RwXform* copy = Read(bytes);
    ASSERT_NE(copy, nullptr);
    // Four entries were added but the typeless one is not written, so the others move down by one:
    // strings from 1 to 0, ints from 2 to 1, floats from 3 to 2.
    ASSERT_EQ(RpUserTag_CountOnXform(copy), 3);
    const RpUserTag* s = RpUserTag_GetOnXform(copy, 0);
    EXPECT_EQ(RpUserTag_GetName(s), nullptr);
    ASSERT_EQ(RpUserTag_GetCount(s), 3);
    EXPECT_EQ(Text(RpUserTag_GetString(s, 0)), "first");
    EXPECT_EQ(RpUserTag_GetString(s, 1), nullptr);
    EXPECT_EQ(Text(RpUserTag_GetString(s, 2)), "");
    const RpUserTag* i = RpUserTag_GetOnXform(copy, 1);
    EXPECT_STREQ(RpUserTag_GetName(i), "ints");
    EXPECT_EQ(static_cast<int32_t*>(i->data)[0], -7);
    EXPECT_EQ(static_cast<int32_t*>(i->data)[1], 0x12345678);
    EXPECT_EQ(static_cast<float*>(RpUserTag_GetOnXform(copy, 2)->data)[0], 2.5f);
    // Writing the copy gives the same size, since the dropped entry took no space the first time
    // either.
    EXPECT_EQ(Write(copy).size(), bytes.size());
}

TEST_F(UserTagTest, CloneCopiesNamesIndependently) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMat* clone = RpSurfaceMat_Create();
    ASSERT_EQ(RpUserTag_AddOnSurfaceMat(material, "name", RP_USER_TAG_STRING, 1), 0);
    RpUserTag_SetString(RpUserTag_GetOnSurfaceMat(material, 0), 0, "brick");
    // The target comes before the source in this call.
    RwExtensionTable_CopyAll(RpSurfaceMat_ExtensionTable(), clone, material);
    ASSERT_EQ(RpUserTag_CountOnSurfaceMat(clone), 1);
    RpUserTag* cloned = RpUserTag_GetOnSurfaceMat(clone, 0);
    EXPECT_STREQ(RpUserTag_GetName(cloned), "name");
    // If both materials shared one string or one element block, this change would show up in the
    // original.
    RpUserTag_SetString(cloned, 0, "glass");
    EXPECT_STREQ(RpUserTag_GetString(RpUserTag_GetOnSurfaceMat(material, 0), 0), "brick");
    EXPECT_STREQ(RpUserTag_GetString(cloned, 0), "glass");
    RpSurfaceMat_Destroy(clone);
    RpSurfaceMat_Destroy(material);

    // Frames clone through the same copy.
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "name", RP_USER_TAG_STRING, 1), 0);
    RpUserTag_SetString(RpUserTag_GetOnXform(frame, 0), 0, "gantry");
    RwXform* copy = RwXform_Clone(frame);
    ASSERT_NE(copy, nullptr);
    frames.push_back(copy);
    // Clearing the string in the copy must neither free nor clear the one in the original.
    RpUserTag_SetString(RpUserTag_GetOnXform(copy, 0), 0, nullptr);
    EXPECT_STREQ(RpUserTag_GetString(RpUserTag_GetOnXform(frame, 0), 0), "gantry");
}

// Every count and length is held to the sub-chunk; what was read before a
// damaged entry is kept, the rest stays free.
TEST_F(UserTagTest, ReaderStaysInsideItsSubChunk) {
    test::ByteBuilder body;
    // The body starts with the number of entries. Each entry is a name length, the name, a type,
    // an element count and the elements. The name length of 5 includes the terminator, while "abc"
    // has length 3 without one, so the reader must end that string itself.
    body.i32(3)
        .i32(5)
        .text("name")
        .u8(0)
        .i32(RP_USER_TAG_STRING)
        .i32(1)
        .i32(3)
        .text("abc")  // unterminated
        .i32(0)
        .i32(RP_USER_TAG_INT)
        .i32(1)
        .i32(42)
        .i32(0)
        .i32(9)
        .i32(0);  // a type the reader does not know
    RwXform* read = Read(Chunk(body));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RpUserTag_CountOnXform(read), 2);
    EXPECT_EQ(Text(RpUserTag_GetString(RpUserTag_GetOnXform(read, 0), 0)), "abc");
    EXPECT_EQ(static_cast<int32_t*>(RpUserTag_GetOnXform(read, 1)->data)[0], 42);
    ASSERT_NE(RpUserTag_GetOnXform(read, 2), nullptr);
    EXPECT_EQ(RpUserTag_GetOnXform(read, 2)->data, nullptr);
    // The array was sized for all three announced entries, and the unknown type left the third one
    // free, so the next add takes index 2.
    EXPECT_EQ(RpUserTag_AddOnXform(read, "next", RP_USER_TAG_INT, 1), 2);

    // Huge counts and lengths claim more than the sub-chunk holds.
    const test::ByteBuilder damaged[] = {
        test::ByteBuilder().i32(0x7FFFFFFF).i32(0).i32(RP_USER_TAG_INT).i32(1).i32(1),
        test::ByteBuilder().i32(1).i32(0x7FFFFFF0).text("x"),
        test::ByteBuilder().i32(1).i32(0).i32(RP_USER_TAG_INT).i32(0x40000000).i32(1),
        test::ByteBuilder().i32(1).i32(0).i32(RP_USER_TAG_STRING).i32(1).i32(-2),
        test::ByteBuilder().i32(1).i32(0).i32(RP_USER_TAG_STRING).i32(2).i32(0).i32(100).text("ab"),
    };
    // The first body announces a huge number of entries but holds one whole entry, which is kept.
    // In the third, 0x40000000 elements of 4 bytes make 2^32, which is 0 in 32 bits, so a size
    // check must not rely on such a product. In the last, one string that is too long drops the
    // entire entry, including the element before it.
    const int expected[] = {1, 0, 0, 0, 0};
    for (size_t c = 0; c < std::size(damaged); ++c) {
        RwXform* f = Read(Chunk(damaged[c]));
        // Damaged tags do not fail the read; the frame is returned with fewer entries.
        ASSERT_NE(f, nullptr) << c;
        EXPECT_EQ(RpUserTag_CountOnXform(f), expected[c]) << c;
    }

    // A body cut anywhere reads whole entries up to the cut.
    const std::vector<uint8_t> whole = body.bytes();
    // Chunk writes lengths that fit the shortened body, so only the entries are cut and the
    // headers stay consistent. At cut 0 even the entry count is absent. The bound is 2 because the
    // third entry has an unknown type and is not counted at any length.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        test::ByteBuilder part;
        part.raw(whole.data(), cut);
        RwXform* f = Read(Chunk(part));
        ASSERT_NE(f, nullptr) << cut;
        EXPECT_LE(RpUserTag_CountOnXform(f), 2) << cut;
    }
}

}  // namespace
