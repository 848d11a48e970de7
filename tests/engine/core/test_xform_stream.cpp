/*
 * Writes frame lists and matrices to memory streams, reads them back, and feeds the readers
 * malformed lists. Written captures what a writer produces as a byte vector, and ReadFrom opens
 * such bytes and moves past the leading header before running the reader. Where a writer would not
 * produce the wanted input, FrameList and ByteBuilder assemble the chunks by hand. Extension
 * callbacks on the frames keep gLiveFrames, which shows whether a read left frames behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/stream.h"
#include "engine/core/xform_stream.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

using test::TakeFault;

using test::ByteBuilder;

// Frames carry a counted extension block, so a failed read shows whether it
// left frames behind.
int gLiveFrames = 0;

void* construct(void* object, int32_t, int32_t) {
    ++gLiveFrames;
    return object;
}

void* destruct(void* object, int32_t, int32_t) {
    --gLiveFrames;
    return object;
}

class XformStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLiveFrames = 0;
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
        // No copy callback is given, as these tests clone no frames.
        ASSERT_GE(RwXform_RegisterExtension(4, 0x7F02, construct, destruct, nullptr), 0);
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { test::StopEngine(); }

    // Runs body on a memory stream over bytes, positioned after a leading header.
    template <typename Body>
    static auto ReadFrom(const std::vector<uint8_t>& bytes, uint32_t headerType, Body body) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        // EXPECT is used because gtest's ASSERT macros need a function returning void, and this
        // one returns the body's result.
        EXPECT_TRUE(RwByteStream_FindChunk(stream, headerType, nullptr, nullptr));
        auto result = body(stream);
        RwByteStream_Close(stream, nullptr);
        return result;
    }

    template <typename Body>
    static std::vector<uint8_t> Written(Body body) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(body(stream));
        RwStreamMemory memory{};
        // Closing hands the written buffer over through memory. It then belongs to this function,
        // which copies it and frees it with RwKernel_Free.
        RwByteStream_Close(stream, &memory);
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }
};

// Appends one 56-byte record: twelve floats (48 bytes), then the parent index at offset 48 and a
// flag word. The position is always 1, 2, 3.
ByteBuilder& Record(ByteBuilder& b, RwVec3 right, RwVec3 up, RwVec3 at, int32_t parent) {
    for (RwVec3 v : {right, up, at, RwVec3{1, 2, 3}}) b.f32(v.x).f32(v.y).f32(v.z);
    return b.i32(parent).u32(0x20003);
}

// A frame-list chunk of records (count as given) and one empty extension
// chunk per record.
std::vector<uint8_t> FrameList(uint32_t count, const std::vector<int32_t>& parents,
                               RwVec3 right = {1, 0, 0}) {
    ByteBuilder body;
    // The count is written as given and not taken from parents, so a test can claim more records
    // than follow.
    body.u32(count);
    for (int32_t parent : parents) Record(body, right, {0, 1, 0}, {0, 0, 1}, parent);
    ByteBuilder list;
    list.chunk(RW_CHUNK_STRUCT, body);
    for (size_t i = 0; i < parents.size(); ++i) list.chunk(RW_CHUNK_EXTENSION, 0);
    return ByteBuilder().chunk(RW_CHUNK_FRAME_LIST, list).bytes();
}

TEST_F(XformStreamTest, ListOrderPutsSiblingsBeforeChildrenAndRoundTrips) {
    RwXform* root = RwXform_Create();
    RwXform* a = RwXform_Create();
    RwXform* b = RwXform_Create();
    RwXform* c = RwXform_Create();
    RwXform_AddChild(root, a);
    RwXform_AddChild(root, b);  // newest: first in the child list
    RwXform_AddChild(a, c);
    const RwVec3 offset{0, 0, 7};
    RwXform_Translate(c, &offset, RW_COMBINE_REPLACE);

    RwXformList list{};
    // Parents come before their children, so a stored parent index refers back to an earlier
    // entry, or is -1 for the root.
    ASSERT_EQ(RwXformList_FromTree(&list, root), &list);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.frames[0], root);
    EXPECT_EQ(list.frames[1], b);
    EXPECT_EQ(list.frames[2], a);
    EXPECT_EQ(list.frames[3], c);
    int32_t index = -1;
    EXPECT_EQ(RwXformList_IndexOf(&list, c, &index), 1);
    EXPECT_EQ(index, 3);
    // 16 is the 12-byte struct header plus the 4-byte count. Then come four 56-byte records and
    // four empty 12-byte extension chunks: 16 + 224 + 48 = 288, without the list's own header.
    EXPECT_EQ(RwXformList_GetStreamSize(&list), 16u + 56 * 4 + 12 * 4);

    const std::vector<uint8_t> bytes =
        Written([&](RwByteStream* s) { return RwXformList_WriteChunk(&list, s) != nullptr; });
    // Releasing the list does not destroy the frames it names, so the tree is destroyed
    // separately.
    RwXformList_Release(&list);
    RwXform_DestroyTree(root);
    ASSERT_EQ(bytes.size(), 12u + 16 + 56 * 4 + 12 * 4);
    EXPECT_EQ(RwLE_GetU32(&bytes[0]), RW_CHUNK_FRAME_LIST);
    EXPECT_EQ(RwLE_GetU32(&bytes[4]), 16u + 56 * 4 + 12 * 4);
    EXPECT_EQ(RwLE_GetU32(&bytes[16]), 4u + 56 * 4);  // struct length
    EXPECT_EQ(RwLE_GetU32(&bytes[24]), 4u);           // count
    // c is entry 3 and its parent a is entry 2; a and b both name entry 0.
    const int32_t expectedParents[4] = {-1, 0, 0, 2};
    // Records start at byte 28, after two 12-byte headers and the count, and the parent sits 48
    // bytes into each.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RwLE_GetI32(&bytes[28 + 56 * i + 48]), expectedParents[i]);

    RwXformList read{};
    ASSERT_EQ(ReadFrom(bytes, RW_CHUNK_FRAME_LIST,
                       [&](RwByteStream* s) { return RwXformList_ReadChunk(s, &read); }),
              &read);
    ASSERT_EQ(read.count, 4);
    EXPECT_EQ(read.frames[1]->parent, read.frames[0]);
    EXPECT_EQ(read.frames[2]->parent, read.frames[0]);
    EXPECT_EQ(read.frames[3]->parent, read.frames[2]);
    EXPECT_EQ(read.frames[0]->firstChild, read.frames[1]);  // children keep their order
    EXPECT_EQ(read.frames[1]->nextSibling, read.frames[2]);
    EXPECT_EQ(read.frames[3]->modelling.flags, RW_MATRIX_ORTHONORMAL);
    // Frames just read are dirty, so their world matrices still have to be computed, as the next
    // request does.
    EXPECT_NE(RwXform_IsDirty(read.frames[0]), 0u);
    EXPECT_EQ(RwXform_GetWorldMatrix(read.frames[3])->pos.z, 7.0f);
    RwXform_DestroyTree(read.frames[0]);
    RwXformList_Release(&read);
    EXPECT_EQ(gLiveFrames, 0);
}

// Every record here stores the same flag word, 0x20003, so the different flags read back come from
// measuring the rows. The mirror has unit-length rows and is refused for its handedness alone.
TEST_F(XformStreamTest, StoredMatricesAreTrustedOnlyWhenTheyMeasureOrthonormal) {
    struct Case {
        RwVec3 right;
        uint32_t flags;
    };
    const Case cases[] = {
        {{1, 0, 0}, RW_MATRIX_ORTHONORMAL},
        {{-1, 0, 0}, 0},    // a mirror: determinant -1
        {{1.2f, 0, 0}, 0},  // not unit length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right.x);
        RwXformList list{};
        ASSERT_NE(ReadFrom(FrameList(1, {-1}, c.right), RW_CHUNK_FRAME_LIST,
                           [&](RwByteStream* s) { return RwXformList_ReadChunk(s, &list); }),
                  nullptr);
        EXPECT_EQ(list.frames[0]->modelling.flags, c.flags);
        // The frame is destroyed first, while the list can still name it.
        RwXform_DestroyTree(list.frames[0]);
        RwXformList_Release(&list);
    }
}

TEST_F(XformStreamTest, BadListsFailWithoutLeavingFrames) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t fault;
    };
    std::vector<uint8_t> truncated = FrameList(3, {-1, 0, 1});
    // Keeps the list header, struct header, count and two whole records, 140 bytes in all, while
    // the count and chunk lengths still promise three records.
    truncated.resize(12 + 12 + 4 + 56 * 2);  // the third record is cut off
    // A parent index must be -1 or lower than the record's own index. In the first case record 1
    // names 1, in the second it names 2; both are bad values, while missing data is a short read.
    const Case cases[] = {
        {"parent names itself", FrameList(2, {-1, 1}), RW_ERR_BAD_VALUE},
        {"parent names a later frame", FrameList(3, {-1, 2, 0}), RW_ERR_BAD_VALUE},
        {"parent below -1", FrameList(2, {-1, -2}), RW_ERR_BAD_VALUE},
        {"count beyond the chunk", FrameList(0x10000000u, {-1, 0}), RW_ERR_SHORT_READ},
        {"records cut short", truncated, RW_ERR_SHORT_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RwXformList list{};
        EXPECT_EQ(ReadFrom(c.bytes, RW_CHUNK_FRAME_LIST,
                           [&](RwByteStream* s) { return RwXformList_ReadChunk(s, &list); }),
                  nullptr);
        EXPECT_EQ(TakeFault().code, c.fault);
        EXPECT_EQ(gLiveFrames, 0);
        // The head pointing at itself means that no frame from the failed read is still listed.
        EXPECT_EQ(RwEngine->dirtyFrames.next, &RwEngine->dirtyFrames);
    }
}

TEST_F(XformStreamTest, MatrixChunkOrthonormalisesTypeThree) {
    // Builds a matrix chunk around a struct chunk of twelve floats and a type word. The rows are
    // slightly off unit length and not quite perpendicular, so a reader that orthonormalises them
    // must change them.
    const auto matrixChunk = [](uint32_t type) {
        ByteBuilder body;
        for (RwVec3 v :
             {RwVec3{1.02f, 0.01f, 0}, RwVec3{0, 0.98f, 0}, RwVec3{0, 0, 1}, RwVec3{4, 5, 6}}) {
            body.f32(v.x).f32(v.y).f32(v.z);
        }
        body.u32(type);
        return ByteBuilder()
            .chunk(RW_CHUNK_MATRIX, ByteBuilder().chunk(RW_CHUNK_STRUCT, body))
            .bytes();
    };
    RwXformMatrix m{};
    ASSERT_EQ(ReadFrom(matrixChunk(3), RW_CHUNK_MATRIX,
                       [&](RwByteStream* s) { return RwXformMatrix_ReadChunk(s, &m); }),
              &m);
    EXPECT_EQ(m.flags, RW_MATRIX_ORTHONORMAL);
    EXPECT_LT(RwXformMatrix_NormalError(&m), 1e-5f);
    // Orthonormalising changes the three rows and leaves the position alone.
    EXPECT_EQ(m.pos.z, 6.0f);

    // With a null destination the reader creates the matrix, and the caller must destroy it. Type
    // 0 keeps the rows as stored, so 1.02 comes back exactly.
    RwXformMatrix* fresh = ReadFrom(matrixChunk(0), RW_CHUNK_MATRIX, [&](RwByteStream* s) {
        return RwXformMatrix_ReadChunk(s, nullptr);
    });
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->flags, 0u);
    EXPECT_EQ(fresh->right.x, 1.02f);
    RwXformMatrix_Destroy(fresh);

    // Written back orthonormalised because it is flagged so; body 64 bytes.
    m.right.x *= 1.01f;
    const std::vector<uint8_t> bytes =
        Written([&](RwByteStream* s) { return RwXformMatrix_WriteChunk(&m, s) != nullptr; });
    // The 64 bytes are a 12-byte struct header and a 52-byte body: 48 for the floats and 4 for the
    // type.
    ASSERT_EQ(bytes.size(), 12u + 64);
    EXPECT_EQ(RwLE_GetU32(&bytes[4]), 64u);
    EXPECT_EQ(RwLE_GetU32(&bytes[16]), 52u);
    EXPECT_NEAR(RwLE_GetF32(&bytes[24]), 1.0f, 1e-3f);
    // Both headers take 24 bytes and the floats 48, which puts the type word at byte 72.
    EXPECT_EQ(RwLE_GetU32(&bytes[24 + 48]), 3u);
}

}  // namespace
