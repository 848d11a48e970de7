/*
 * Checks the block pool and the engine's fault slot. The pool tests allocate and free in chosen
 * orders, then judge the result by the distance between returned pointers and by the number of
 * blocks in the pool's ring. Together they pin down that new blocks go to the front, that the
 * search starts there, and that a block is given back with its last used entry. The fault tests
 * report and take faults in turn to show when the slot is filled and emptied. Most tests need a
 * started engine, while two set it up themselves because the way it starts is what they test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "tests/support/scripted_driver.h"

namespace {

class BlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }
};

// Walks the ring once: the last block links back to the first, so the walk ends on meeting the
// first again and not on null. A pool without blocks has a null head, which must be caught before
// the loop reads through it.
int countBlocks(const RwBlockPool* pool) {
    if (!pool->blocks) return 0;
    int n = 0;
    const RwPoolBlock* b = pool->blocks;
    do {
        ++n;
        b = *reinterpret_cast<RwPoolBlock* const*>(b);  // next is the block's first field
    } while (b != pool->blocks);
    return n;
}

TEST_F(BlockPoolTest, NewBlockGoesToTheFrontAndIsSearchedFirst) {
    RwBlockPool* pool = RwBlockPool_Create(12, 10, 0, 0x40000);
    ASSERT_NE(pool, nullptr);
    // One bit for each of the 10 entries, rounded up to whole bytes.
    EXPECT_EQ(pool->bitmapBytes, 2u);
    EXPECT_EQ(countBlocks(pool), 1);
    std::vector<void*> entries;
    for (int i = 0; i < 10; ++i) entries.push_back(RwBlockPool_Alloc(pool, 0x40000));
    // The requested 12 bytes are rounded up, so neighbours lie 16 bytes apart.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(static_cast<char*>(entries[i]) - static_cast<char*>(entries[i - 1]), 16);
    void* eleventh = RwBlockPool_Alloc(pool, 0x40000);
    EXPECT_EQ(countBlocks(pool), 2);
    // Opens a hole in the older block, to show that the next allocation still prefers the newer
    // one.
    RwBlockPool_Free(pool, entries[3]);
    void* twelfth = RwBlockPool_Alloc(pool, 0x40000);
    EXPECT_EQ(static_cast<char*>(twelfth) - static_cast<char*>(eleventh), 16);  // front block first
    RwBlockPool_Destroy(pool);
}

// Allocation takes the first free entry from the front, whichever blocks
// were filled or freed since: blocks 2 and 0 (the oldest, at the back) get
// holes, then each allocation fills the frontmost hole, then a new block.
TEST_F(BlockPoolTest, HolesAreFilledFromTheFrontWhateverTheOrderOfFrees) {
    RwBlockPool* pool = RwBlockPool_Create(8, 4, 0, 0x40000);
    std::vector<void*> entries;  // blocks 0, 1, 2 hold entries 0-3, 4-7, 8-11
    for (int i = 0; i < 12; ++i) entries.push_back(RwBlockPool_Alloc(pool, 0x40000));
    RwBlockPool_Free(pool, entries[1]);
    EXPECT_EQ(RwBlockPool_Alloc(pool, 0x40000), entries[1]);  // the only hole, at the back
    RwBlockPool_Free(pool, entries[2]);
    RwBlockPool_Free(pool, entries[9]);
    RwBlockPool_Free(pool, entries[6]);
    // Entries were freed in the order 2, 9, 6 but come back as 9, 6, 2, which is the order of
    // their blocks from the front: 2, 1, 0.
    EXPECT_EQ(RwBlockPool_Alloc(pool, 0x40000), entries[9]);
    EXPECT_EQ(RwBlockPool_Alloc(pool, 0x40000), entries[6]);
    EXPECT_EQ(RwBlockPool_Alloc(pool, 0x40000), entries[2]);
    // All twelve entries are in use again, so this one needs a fourth block.
    void* fresh = RwBlockPool_Alloc(pool, 0x40000);
    EXPECT_EQ(countBlocks(pool), 4);
    RwBlockPool_Free(pool, entries[5]);
    EXPECT_EQ(RwBlockPool_Alloc(pool, 0x40000),
              static_cast<char*>(fresh) + 8);  // front block first
    RwBlockPool_Destroy(pool);
}

TEST_F(BlockPoolTest, LastFreedEntryFreesItsBlock) {
    RwBlockPool* pool = RwBlockPool_Create(8, 4, 0, 0x40000);
    void* entry = RwBlockPool_Alloc(pool, 0x40000);
    EXPECT_EQ(countBlocks(pool), 1);
    // Free returns the pool on success and null when it refuses the pointer.
    ASSERT_EQ(RwBlockPool_Free(pool, entry), pool);
    EXPECT_EQ(countBlocks(pool), 0);
    // Purging a pool that has no blocks left must do no harm.
    RwBlockPool_Purge(pool);
    EXPECT_EQ(countBlocks(pool), 0);
    RwBlockPool_Destroy(pool);
}

TEST_F(BlockPoolTest, AlignmentRoundsEntrySizeAndStart) {
    RwBlockPool* pool = RwBlockPool_Create(20, 8, 16, 0x40000);
    // 20 rounded up to a multiple of 16 is 32; this keeps every later entry aligned once the first
    // one is.
    EXPECT_EQ(pool->entrySize, 32u);
    auto* a = static_cast<char*>(RwBlockPool_Alloc(pool, 0x40000));
    auto* b = static_cast<char*>(RwBlockPool_Alloc(pool, 0x40000));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(b - a, 32);
    RwBlockPool_Destroy(pool);
}

TEST_F(BlockPoolTest, ForeignOrMisplacedPointersAreRefused) {
    RwBlockPool* pool = RwBlockPool_Create(16, 4, 0, 0x40000);
    auto* entry = static_cast<char*>(RwBlockPool_Alloc(pool, 0x40000));
    int local = 0;
    EXPECT_EQ(RwBlockPool_Free(pool, &local), nullptr);
    // Inside the block, but 4 bytes into an entry and so not at the start of one.
    EXPECT_EQ(RwBlockPool_Free(pool, entry + 4), nullptr);
    // The refused frees must not have marked the entry unused, or its block would have gone.
    EXPECT_EQ(countBlocks(pool), 1);
    EXPECT_EQ(RwBlockPool_Free(pool, entry), pool);
    RwBlockPool_Destroy(pool);
}

// Many blocks freed in a scattered order: each free finds its own block,
// every block goes once empty, and a pointer between two blocks' entries
// or into another pool's block is refused.
TEST_F(BlockPoolTest, ScatteredFreesAcrossManyBlocksFindTheirBlocks) {
    RwBlockPool* pool = RwBlockPool_Create(24, 5, 0, 0x40000);
    RwBlockPool* other = RwBlockPool_Create(24, 5, 0, 0x40000);
    auto* foreign = static_cast<char*>(RwBlockPool_Alloc(other, 0x40000));
    std::vector<char*> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back(static_cast<char*>(RwBlockPool_Alloc(pool, 0)));
    // 1000 entries at 5 to a block fill exactly 200 blocks.
    EXPECT_EQ(countBlocks(pool), 200);
    EXPECT_EQ(RwBlockPool_Free(pool, foreign), nullptr);
    EXPECT_EQ(RwBlockPool_Free(pool, entries[0] + 5 * 24), nullptr);  // just past a block's entries
    for (size_t step = 0; step < entries.size(); ++step) {
        // 617 shares no factor with 1000, so the steps reach each index once, in the scattered
        // order 0, 617, 234, 851 and so on.
        const size_t i = step * 617 % entries.size();
        ASSERT_EQ(RwBlockPool_Free(pool, entries[i]), pool) << i;
        // 8 bytes into the entry just freed: either off the grid of a block that remains, or in a
        // block that went with this very entry. Both must be refused.
        EXPECT_EQ(RwBlockPool_Free(pool, entries[i] + 8), nullptr);
    }
    EXPECT_EQ(countBlocks(pool), 0);
    // The refused free above left this entry in use, so its own pool still accepts it.
    EXPECT_EQ(RwBlockPool_Free(other, foreign), other);
    RwBlockPool_Destroy(other);
    RwBlockPool_Destroy(pool);
}

TEST_F(BlockPoolTest, ForEachUsedVisitsInOrderAndAllowsFreeing) {
    RwBlockPool* pool = RwBlockPool_Create(8, 3, 0, 0x40000);
    std::vector<void*> entries;
    for (int i = 0; i < 7; ++i) entries.push_back(RwBlockPool_Alloc(pool, 0x40000));
    struct Visit {
        RwBlockPool* pool;
        int count;
    } visit{pool, 0};
    // Seven entries at three to a block span three blocks. Freeing the last used entry of a block
    // releases that block during the walk, so the walk must not read it after the callback
    // returns.
    RwBlockPool_ForEachUsed(
        pool,
        [](void* entry, void* data) {
            auto* v = static_cast<Visit*>(data);
            ++v->count;
            RwBlockPool_Free(v->pool, entry);
        },
        &visit);
    EXPECT_EQ(visit.count, 7);
    EXPECT_EQ(countBlocks(pool), 0);
    RwBlockPool_Destroy(pool);
}

TEST_F(BlockPoolTest, PurgeFreesOnlyEmptyBlocks) {
    // The 3 asks for three blocks at creation, all empty.
    RwBlockPool* pool = RwBlockPool_Make(8, 2, 0, 3, nullptr, 0x40000);
    EXPECT_EQ(countBlocks(pool), 3);
    RwBlockPool_Alloc(pool, 0x40000);
    RwBlockPool_PurgeAll();
    // The block holding the one used entry stays; the other two go.
    EXPECT_EQ(countBlocks(pool), 1);
    RwBlockPool_Destroy(pool);
}

TEST(BlockPoolDirectTest, InitFlagBypassesPools) {
    // Started here and not in the fixture, because the flag has to be given when the engine
    // starts.
    ASSERT_TRUE(test::StartEngine(1));
    RwBlockPool* pool = RwBlockPool_Create(24, 16, 0, 0x40000);
    EXPECT_EQ(countBlocks(pool), 0);  // no blocks ahead without pre-allocation
    void* entry = RwKernel_PoolAlloc(pool, 0x40000);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(countBlocks(pool), 0);  // a plain heap block
    RwKernel_PoolFree(pool, entry);
    RwBlockPool_Destroy(pool);
    test::StopEngine();
}

// Adds nothing to the pool fixture; it borrows the engine start and stop under its own test name.
class FaultTest : public BlockPoolTest {};

TEST_F(FaultTest, FirstFaultWinsUntilTaken) {
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, 0u);
    EXPECT_EQ(fault.code, RW_FAULT_EMPTY);

    RwFault_Report(5, RW_ERR_NO_MEMORY);
    // Dropped, because the slot still holds the fault reported just before.
    RwFault_Report(RW_OWNER_CORE, RW_CORE_ZERO_VECTOR);
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, 0u);  // generic codes are stored with owner 0
    EXPECT_EQ(fault.code, RW_ERR_NO_MEMORY);

    // Accepted this time, as taking the fault emptied the slot. A code belonging to an owner keeps
    // that owner.
    RwFault_Report(RW_OWNER_CORE, RW_CORE_ZERO_VECTOR);
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
    EXPECT_EQ(fault.code, RW_CORE_ZERO_VECTOR);
    RwFault_Take(&fault);
    EXPECT_EQ(fault.code, RW_FAULT_EMPTY);
}

TEST(FaultNoSlotTest, FaultsOutsideStartAreNotRecorded) {
    test::ScriptedDriver::Install();
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    // Reported after initialisation but before the engine is open, so there is nowhere to keep it
    // and the later start must not bring it up.
    RwFault_Report(RW_OWNER_CORE, RW_CORE_ZERO_VECTOR);
    int window = 0;
    ASSERT_TRUE(RwKernel_Open(&window));
    ASSERT_TRUE(RwKernel_Start());
    RwFault fault;
    EXPECT_EQ(RwFault_Take(&fault)->code, RW_FAULT_EMPTY);
    test::StopEngine();
}

}  // namespace
