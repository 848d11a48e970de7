/*
 * Checks the pipe heap's block sizes, chunk splitting, merging and reset through its headers and
 * free list. Each chunk has a 32-byte header before its data, and a block adds a start and an end
 * header, so a fresh block offers its size less 96 bytes. Tests create their own heap in the
 * fixture's pointer, and TearDown destroys whatever is left there before stopping the engine.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/pipe_heap.h"
#include "tests/support/scripted_driver.h"

namespace {

RwPipeHeapChunk* headerOf(void* allocation) {
    return static_cast<RwPipeHeapChunk*>(allocation) - 1;
}

uint32_t blockCount(const RwPipeHeap* heap) {
    uint32_t count = 0;
    for (const RwPipeHeapBlock* block = heap->blocks; block; block = block->next) ++count;
    return count;
}

class PipeHeapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override {
        RwPipeHeap_Destroy(heap);
        test::StopEngine();
    }
    RwPipeHeap* heap = nullptr;
};

TEST_F(PipeHeapTest, BlockSizeIsAtLeast1024AndAMultipleOf32) {
    // Sizes round up to a multiple of 32 with 1024 as the floor: 1025 becomes 33 * 32 = 1056, and
    // 0 becomes 1024.
    const struct {
        uint32_t asked, block;
    } cases[] = {{0, 1024}, {1000, 1024}, {1024, 1024}, {1025, 1056}, {4096, 4096}};
    for (const auto& c : cases) {
        heap = RwPipeHeap_Create(c.asked);
        ASSERT_TRUE(heap);
        EXPECT_EQ(heap->blockSize, c.block) << c.asked;
        EXPECT_EQ(heap->blocks->size, c.block);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(heap->blocks->data) % 128, 0u);
        EXPECT_EQ(heap->firstData, heap->blocks->data);
        // One free chunk between the start and end headers.
        ASSERT_EQ(heap->freeCount, 1u);
        EXPECT_EQ(heap->freeList[0].bytes, c.block - 96);
        EXPECT_EQ(heap->used, 0u);
        RwPipeHeap_Destroy(heap);
        // Keeps TearDown from destroying the same heap again.
        heap = nullptr;
    }
}

TEST_F(PipeHeapTest, AllocationsAreWholeAlignedChunks) {
    heap = RwPipeHeap_Create(1024);
    void* one = RwPipeHeap_Alloc(heap, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(one) % 32, 0u);
    EXPECT_EQ(headerOf(one)->size, 32u);
    EXPECT_EQ(headerOf(one)->freeEntry, -1);
    EXPECT_EQ(heap->used, 1u);
    // The rest was split off behind it.
    EXPECT_EQ(heap->freeList[0].bytes, 928u - 32 - 32);
    EXPECT_EQ(static_cast<void*>(heap->freeList[0].chunk), static_cast<uint8_t*>(one) + 32);
}

TEST_F(PipeHeapTest, SmallRemainderIsTakenWithTheChunk) {
    heap = RwPipeHeap_Create(1024);  // free chunk of 928
    void* first = RwPipeHeap_Alloc(heap, 288);
    // The first request leaves 928 - 288 - 32 = 608, the last 32 being the header of the split-off
    // chunk.
    void* filler = RwPipeHeap_Alloc(heap, 576);  // 608 left: 32 over, taken whole
    ASSERT_TRUE(first && filler);
    EXPECT_EQ(headerOf(filler)->size, 608u);
    EXPECT_EQ(heap->freeCount, 0u);

    RwPipeHeap_Free(heap, first);  // a free chunk of 288 between used neighbours
    ASSERT_EQ(heap->freeCount, 1u);
    void* again = RwPipeHeap_Alloc(heap, 64);  // 288 - 64 = 224 is below 256
    EXPECT_EQ(again, first);
    EXPECT_EQ(headerOf(again)->size, 288u);
    EXPECT_EQ(heap->freeCount, 0u);
}

TEST_F(PipeHeapTest, OversizeRequestAddsAFittingBlock) {
    heap = RwPipeHeap_Create(1024);
    void* big = RwPipeHeap_Alloc(heap, 2000);  // 2016 after rounding
    ASSERT_TRUE(big);
    EXPECT_EQ(blockCount(heap), 2u);
    EXPECT_EQ(heap->blocks->size, 2016u + 96);
    EXPECT_EQ(headerOf(big)->size, 2016u);
    // The first block's chunk is untouched and still free.
    ASSERT_EQ(heap->freeCount, 1u);
    EXPECT_EQ(heap->freeList[0].bytes, 928u);

    // 900 rounds up to 928, an exact fit that leaves no free chunk.
    void* medium = RwPipeHeap_Alloc(heap, 900);  // takes the first block's chunk
    EXPECT_EQ(blockCount(heap), 2u);
    // With no free chunk left, a small request adds a block of the block size.
    void* small = RwPipeHeap_Alloc(heap, 100);
    ASSERT_TRUE(medium && small);
    EXPECT_EQ(blockCount(heap), 3u);
    EXPECT_EQ(heap->blocks->size, 1024u);

    // Blocks are chained through their end and start headers, never merged.
    RwPipeHeap_Free(heap, big);
    // The small request took 128 of its block's 928 bytes and left a free chunk of 768. Freeing
    // big and medium therefore brings the count to 3, and freeing small merges with that remainder
    // instead of adding a fourth.
    RwPipeHeap_Free(heap, medium);
    RwPipeHeap_Free(heap, small);
    EXPECT_EQ(heap->freeCount, 3u);
}

TEST_F(PipeHeapTest, NeighbouringFreeChunksMerge) {
    heap = RwPipeHeap_Create(1024);
    void* a = RwPipeHeap_Alloc(heap, 32);
    void* b = RwPipeHeap_Alloc(heap, 32);
    void* c = RwPipeHeap_Alloc(heap, 32);
    RwPipeHeap_Free(heap, a);
    EXPECT_EQ(heap->freeCount, 2u);
    // The rest is 928 - 3 * 64 = 736 bytes. Merging also regains a header, so c and the rest
    // become 32 + 32 + 736 = 800.
    RwPipeHeap_Free(heap, c);  // joins the rest behind it
    EXPECT_EQ(heap->freeCount, 2u);
    RwPipeHeap_Free(heap, b);  // joins both sides
    ASSERT_EQ(heap->freeCount, 1u);
    EXPECT_EQ(heap->freeList[0].bytes, 928u);
    // The merged chunk keeps the header at the lowest address, which is that of a.
    EXPECT_EQ(heap->freeList[0].chunk, headerOf(a));
    EXPECT_EQ(headerOf(a)->size, 928u);
}

TEST_F(PipeHeapTest, FreeListGrowsPast32Entries) {
    heap = RwPipeHeap_Create(8192);
    void* chunks[80];
    for (void*& chunk : chunks) chunk = RwPipeHeap_Alloc(heap, 32);
    for (int k = 0; k < 80; k += 2) RwPipeHeap_Free(heap, chunks[k]);  // 40 separate holes
    // The used odd chunks keep the 40 holes apart, and the unused tail of the block is the 41st
    // entry.
    EXPECT_EQ(heap->freeCount, 41u);
    EXPECT_GE(heap->freeCapacity, 64u);
    // Each free chunk records its own position in the list, and this must still hold after the
    // list has grown.
    for (uint32_t i = 0; i < heap->freeCount; ++i)
        EXPECT_EQ(heap->freeList[i].chunk->freeEntry, static_cast<int32_t>(i));
    // Each of these has a free chunk on both sides, so each call turns two entries into one: 41 -
    // 40 = 1.
    for (int k = 1; k < 80; k += 2) RwPipeHeap_Free(heap, chunks[k]);
    EXPECT_EQ(heap->freeCount, 1u);
}

TEST_F(PipeHeapTest, ResetMakesEveryBlockOneFreeChunk) {
    heap = RwPipeHeap_Create(1024);
    // Saved now because heap->blocks moves on to each newly added block.
    uint8_t* oldest = heap->blocks->data;
    ASSERT_TRUE(RwPipeHeap_Alloc(heap, 100));
    // The first block has 928 - 128 - 32 = 768 bytes left, too few for 1504.
    ASSERT_TRUE(RwPipeHeap_Alloc(heap, 1500));  // a block of 1504 + 96
    ASSERT_TRUE(RwPipeHeap_Alloc(heap, 3000));  // a block of 3008 + 96
    ASSERT_EQ(blockCount(heap), 3u);
    EXPECT_EQ(RwPipeHeap_Reset(heap), 1);
    EXPECT_EQ(heap->used, 0u);
    ASSERT_EQ(heap->freeCount, 3u);
    uint32_t total = 0;
    // Adding the 96 bytes of headers back to each chunk gives whole block sizes, so the sum holds
    // whatever the order of the list.
    for (uint32_t i = 0; i < 3; ++i) total += heap->freeList[i].bytes + 96;
    EXPECT_EQ(total, 1024u + 1600 + 3104);
    // The second newest block is laid out first.
    EXPECT_EQ(heap->firstData, heap->blocks->next->data);
    EXPECT_NE(heap->firstData, oldest);
}

}  // namespace
