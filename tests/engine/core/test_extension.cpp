/*
 * Tests the tables that append owner-tagged blocks to engine objects, from registration to
 * streaming. The first fixture covers offsets, size limits and the order of constructors and
 * destructors, which the callbacks record in gEvents. The second registers two blocks, attaches
 * stream callbacks per test, and writes or reads extension chunks through memory streams. Tables
 * are registered after the kernel is initialised and are emptied when it terminates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/extension.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

// Constructors add their id and destructors the negated id, so one list shows both the calls and
// their order.
std::vector<int> gEvents;

// The event is recorded before the result is chosen, so the failing constructor, id 3, still
// appears in the list.
template <int Id>
void* construct(void* object, int32_t, int32_t) {
    gEvents.push_back(Id);
    return Id == 3 ? nullptr : object;
}

template <int Id>
void* destruct(void* object, int32_t, int32_t) {
    gEvents.push_back(-Id);
    return object;
}

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global, so events of an earlier test must be dropped here.
        gEvents.clear();
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    }
    void TearDown() override { test::StopEngine(); }
    // Tables stay registered until term, so they live as long as the fixture.
    RwExtensionTable table = RwExtensionTable_For(16);
    // Objects start at 16 bytes and may grow to 24, which leaves room for one 8 byte block.
    RwExtensionTable limited = RwExtensionTable_For(16, 24);
};

TEST_F(ExtensionTest, BlocksAreRoundedToAPointerSize) {
    // The first block lands at 16, directly behind the base object. Its 1 byte is rounded up to a
    // pointer, so with 8 byte pointers the next offset is 24.
    EXPECT_EQ(RwExtensionTable_Register(&table, 1, 0x100, nullptr, nullptr, nullptr), 16);
    EXPECT_EQ(table.totalSize, 16u + sizeof(void*));
    EXPECT_EQ(RwExtensionTable_Register(&table, 4, 0x101, nullptr, nullptr, nullptr),
              int32_t(16 + sizeof(void*)));
    EXPECT_EQ(RwExtensionTable_GetOffset(&table, 0x101), int32_t(16 + sizeof(void*)));
    // An owner that never registered gives -1, which cannot be a valid offset.
    EXPECT_EQ(RwExtensionTable_GetOffset(&table, 0x102), -1);
}

TEST_F(ExtensionTest, DuplicateOwnerAnswersTheFirstOffset) {
    const int32_t first = RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr);
    const uint32_t total = table.totalSize;
    // Registering again neither adds a block nor grows the object, so callers may repeat it and
    // still get a usable offset.
    EXPECT_EQ(RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr), first);
    EXPECT_EQ(table.totalSize, total);
}

TEST_F(ExtensionTest, SizeLimitRefusesWithoutFault) {
    EXPECT_EQ(RwExtensionTable_Register(&limited, 8, 0x100, nullptr, nullptr, nullptr), 16);
    // The first block filled bytes 16 to 24, so nothing is left and the answer is -1.
    EXPECT_EQ(RwExtensionTable_Register(&limited, 8, 0x101, nullptr, nullptr, nullptr), -1);
}

TEST_F(ExtensionTest, FailingConstructorUndoesEarlierBlocksInReverse) {
    RwExtensionTable_Register(&table, 4, 1, construct<1>, destruct<1>, nullptr);
    RwExtensionTable_Register(&table, 4, 2, construct<2>, destruct<2>, nullptr);
    RwExtensionTable_Register(&table, 4, 3, construct<3>, destruct<3>, nullptr);
    RwExtensionTable_Register(&table, 4, 4, construct<4>, destruct<4>, nullptr);
    RwExtensionTable_Register(&table, 4, 5, construct<5>, destruct<5>, nullptr);
    // Five pointer-sized blocks behind a 16 byte base need 56 bytes with 8 byte pointers, so the
    // buffer is large enough.
    char object[128];
    EXPECT_EQ(RwExtensionTable_ConstructAll(&table, object), nullptr);
    // Block 3 fails, so its own destructor is not run and blocks 4 and 5 are never started. Only 2
    // and 1 are undone, newest first.
    EXPECT_EQ(gEvents, (std::vector<int>{1, 2, 3, -2, -1}));
}

TEST_F(ExtensionTest, DestructRunsInReverseAndCopyInOrder) {
    RwExtensionTable_Register(&table, 4, 1, construct<1>, destruct<1>, nullptr);
    RwExtensionTable_Register(&table, 4, 2, construct<2>, destruct<2>, nullptr);
    char object[64];
    ASSERT_EQ(RwExtensionTable_ConstructAll(&table, object), &table);
    RwExtensionTable_DestructAll(&table, object);
    // Reverse order lets a block rely on those registered before it until its own destructor has
    // run.
    EXPECT_EQ(gEvents, (std::vector<int>{1, 2, -2, -1}));
}

TEST_F(ExtensionTest, TermResetsEveryTable) {
    RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RwKernel_Term());
    // Termination takes the table back to its bare object size and drops its blocks, so after a
    // new init the same owner gets offset 16 again.
    EXPECT_EQ(table.totalSize, table.baseSize);
    EXPECT_EQ(table.first, nullptr);
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    EXPECT_EQ(RwExtensionTable_Register(&table, 8, 0x100, nullptr, nullptr, nullptr), 16);
}

}  // namespace

namespace {

int gAfterReads;
uint32_t gReadValue;

// Takes one word whatever length it is given, which lets a test leave part of a sub-chunk unread.
RwByteStream* readWord(RwByteStream* stream, int32_t, void*, int32_t, int32_t) {
    return RwByteStream_ReadU32(stream, &gReadValue, 1);
}
RwByteStream* writeWord(RwByteStream* stream, int32_t, void*, int32_t, int32_t) {
    const uint32_t value = 0xC0FFEE;
    return RwByteStream_WriteU32(stream, &value, 1);
}
int32_t sizeNone(const void*, int32_t, int32_t) { return 0; }
// Counts calls across both owners; the count also serves as a non-zero result.
int afterRead(void*, int32_t, int32_t) { return ++gAfterReads; }

class ExtensionChunkTest : public ::testing::Test {
protected:
    void SetUp() override {
        gAfterReads = 0;
        gReadValue = 0;
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
        RwExtensionTable_Register(&table, 4, 0x100, nullptr, nullptr, nullptr);
        RwExtensionTable_Register(&table, 4, 0x101, nullptr, nullptr, nullptr);
        RwExtensionTable_SetAfterRead(&table, 0x100, afterRead);
        RwExtensionTable_SetAfterRead(&table, 0x101, afterRead);
        int window = 0;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { test::StopEngine(); }

    // Reads one extension chunk from the start of the bytes into the fixture's object. Consumed is
    // fetched before the close, because the stream cannot be asked afterwards.
    RwExtensionTable* readBack(const test::ByteBuilder& bytes) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        RwExtensionTable* result = RwExtensionTable_ReadChunk(&table, stream, object);
        consumed = RwByteStream_Consumed(stream);
        RwByteStream_Close(stream, nullptr);
        return result;
    }

    RwExtensionTable table = RwExtensionTable_For(16);
    char object[64] = {};
    uint32_t consumed = 0;
};

TEST_F(ExtensionChunkTest, EmptyExtensionsWriteAnEmptyChunkAndReadRunsAfterReads) {
    // A size callback that answers 0 suppresses the sub-chunk, header included, even though a
    // writer is set. The 12 bytes written are the outer header alone.
    RwExtensionTable_SetStream(&table, 0x100, readWord, writeWord, sizeNone);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_EQ(RwExtensionTable_WriteChunk(&table, stream, object), &table);
    RwStreamMemory written{};
    RwByteStream_Close(stream, &written);
    ASSERT_EQ(written.size, 12u);
    test::ByteBuilder bytes;
    bytes.raw(written.buffer, written.size);
    RwKernel_Free(written.buffer);
    EXPECT_EQ(bytes.bytes(), test::ByteBuilder().chunk(3, 0).bytes());

    ASSERT_EQ(readBack(bytes), &table);
    // Both owners get their after-read call although neither had data in the chunk.
    EXPECT_EQ(gAfterReads, 2);
}

TEST_F(ExtensionChunkTest, UnknownSubChunksAndUnreadBytesAreSkipped) {
    RwExtensionTable_SetStream(&table, 0x100, readWord, writeWord, nullptr);
    test::ByteBuilder body;
    body.chunk(0x999, test::ByteBuilder().u32(1).u32(2));  // nobody owns it
    body.chunk(0x100, test::ByteBuilder().u32(7).u32(8));  // reader takes one word of two
    test::ByteBuilder bytes;
    bytes.chunk(3, body).u32(0xABCD);
    ASSERT_EQ(readBack(bytes), &table);
    EXPECT_EQ(gReadValue, 7u);
    // The chunk is a 12 byte header and two sub-chunks of 12 + 8 bytes, 52 in all. The trailing
    // word makes 56, so the reader must stop 4 bytes before the end.
    EXPECT_EQ(consumed, bytes.size() - 4);  // stops exactly at the next object
}

TEST_F(ExtensionChunkTest, SubChunkLongerThanItsChunkIsRefused) {
    test::ByteBuilder bytes;
    // The outer chunk holds 16 bytes. The inner header uses 12 of them and claims 100 more where
    // only 4 remain.
    bytes.chunk(3, 16).chunk(0x999, 100).u32(0).u32(0).u32(0).u32(0);
    EXPECT_EQ(readBack(bytes), nullptr);
    // A refused chunk must not trigger the after-read callbacks, not even for owners that had no
    // data.
    EXPECT_EQ(gAfterReads, 0);
}

TEST_F(ExtensionChunkTest, WrittenSubChunksReadBack) {
    // Owner 0x100 has no stream callbacks and adds nothing, so the size is one 12 byte sub-chunk
    // header plus 4 bytes of data. The outer header is not counted.
    RwExtensionTable_SetStream(&table, 0x101, readWord, writeWord,
                               [](const void*, int32_t, int32_t) { return int32_t(4); });
    EXPECT_EQ(RwExtensionTable_GetStreamSize(&table, object), 16);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_EQ(RwExtensionTable_WriteChunk(&table, stream, object), &table);
    RwStreamMemory written{};
    RwByteStream_Close(stream, &written);
    test::ByteBuilder bytes;
    bytes.raw(written.buffer, written.size);
    RwKernel_Free(written.buffer);
    EXPECT_EQ(bytes.bytes(),
              test::ByteBuilder().chunk(3, 16).chunk(0x101, 4).u32(0xC0FFEE).bytes());
    ASSERT_EQ(readBack(bytes), &table);
    EXPECT_EQ(gReadValue, 0xC0FFEEu);
}

}  // namespace
