/*
 * Checks the arena that holds resource entries: how entries are sized and placed, which ones give
 * way when it is full, and how freed blocks join up again. Each entry belongs to an owner and is
 * stored through a slot pointer, which the arena sets back to null when the entry goes. The
 * destroy callback logs owners in order, so tests can read the order of eviction. Most tests start
 * the kernel with an arena of just three entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/resource_arena.h"
#include "tests/support/scripted_driver.h"

namespace {

// Only its address matters, as the window argument for RwKernel_Open.
int gWindow;
std::vector<void*> gDestroyedOwners;  // owners, in the order their entries died

void recordDestroy(RwResEntry* entry) { gDestroyedOwners.push_back(entry->owner); }

// An arena of 256 bytes has 192 bytes of data room. Entries of up to 8 bytes
// take one 32-byte unit behind a 32-byte block header; the third takes the
// last 64 bytes whole (a block is split only when more than 64 bytes remain),
// so three such entries fill it.
constexpr uint32_t kThreeEntries = 256;
constexpr uint32_t kDataRoom = 192;

class ResourceArenaTest : public ::testing::Test {
protected:
    // Also runs after tests that have stopped the kernel themselves, so stopping twice has to
    // work.
    void TearDown() override { test::StopEngine(); }

    // The driver goes in before Init, which refuses to run without one, and the arena size is
    // fixed at Init. A failed ASSERT leaves only this helper; the calling test carries on.
    void Start(uint32_t arenaSize) {
        gDestroyedOwners.clear();
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, arenaSize));
        ASSERT_TRUE(RwKernel_Open(&gWindow));
        ASSERT_TRUE(RwKernel_Start());
    }
    // Looked up on each call because a test may stop and restart the kernel, so an older pointer
    // is not kept.
    static const RwResCache* Cache() {
        return static_cast<const RwResCache*>(RwKernel_Block(RwKernel_GetExtensionOffset(0x40B)));
    }
    // Owner i's entry, stored through its back-reference.
    RwResEntry* Alloc(int owner, uint32_t size) {
        return RwResCache_Alloc(&owners[owner], &slots[owner], size, recordDestroy);
    }
    static ptrdiff_t Distance(const RwResEntry* a, const RwResEntry* b) {
        return reinterpret_cast<const char*>(b) - reinterpret_cast<const char*>(a);
    }

    // The contents are never used; the addresses serve as distinct owners to compare against.
    int owners[8] = {};
    // Written by the arena: the entry on allocation, null on eviction, free or failure.
    RwResEntry* slots[8] = {};
};

TEST_F(ResourceArenaTest, EntriesTakeTheirSizePlus24InWhole32ByteUnits) {
    Start(0x1000);
    struct Case {
        uint32_t size;
        ptrdiff_t units;
    };
    // With the 24-byte entry header, 8 bytes make 32 and fit one unit, while 9 make 33 and need
    // two. Likewise 40 make 64 and still fit two, and 41 need three.
    for (const Case& c : {Case{0, 1}, Case{8, 1}, Case{9, 2}, Case{40, 2}, Case{41, 3}}) {
        RwResEntry* a = Alloc(0, c.size);
        // An empty entry placed right behind the first, so that the distance shows the first one's
        // block size including the 32-byte block header.
        RwResEntry* b = Alloc(1, 0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Distance(a, b), 32 + 32 * c.units) << "size " << c.size;
        EXPECT_EQ(static_cast<char*>(RwResEntry_Data(a)), reinterpret_cast<char*>(a) + 24);
        EXPECT_EQ(slots[0], a);
        EXPECT_EQ(a->owner, &owners[0]);
        // Counts the bytes asked for, without header or rounding, so the empty second entry adds
        // nothing.
        EXPECT_EQ(Cache()->bytesInUse, c.size);
        RwResCache_FreeEntry(a);
        RwResCache_FreeEntry(b);
        EXPECT_EQ(slots[0], nullptr);
    }
    EXPECT_EQ(Cache()->bytesInUse, 0u);
}

TEST_F(ResourceArenaTest, EvictsTheOldestFrameFirstInAllocationOrder) {
    Start(kThreeEntries);
    ASSERT_NE(Alloc(0, 8), nullptr);  // frame 1
    ASSERT_NE(Alloc(1, 8), nullptr);
    RwResCache_EndFrame();
    ASSERT_NE(Alloc(2, 8), nullptr);  // frame 2: the arena is full now
    EXPECT_TRUE(gDestroyedOwners.empty());

    // Each of these evicts one entry. Owners 0 and 1 go first as the older frame; then owner 2
    // goes before 3 and 4, which were allocated later in the same frame.
    ASSERT_NE(Alloc(3, 8), nullptr);
    ASSERT_NE(Alloc(4, 8), nullptr);
    ASSERT_NE(Alloc(5, 8), nullptr);
    EXPECT_EQ(gDestroyedOwners, (std::vector<void*>{&owners[0], &owners[1], &owners[2]}));
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_NE(slots[3], nullptr);
    EXPECT_EQ(Cache()->bytesInUse, 24u);
}

TEST_F(ResourceArenaTest, TouchedEntrySurvivesWhileOlderOnesRemain) {
    Start(kThreeEntries);
    Alloc(0, 8);
    Alloc(1, 8);
    RwResCache_EndFrame();
    // Moves the entry into the current frame, ahead of owner 2, which is allocated after it. Owner
    // 1 is then the only one left in the older frame.
    RwResCache_Touch(slots[0]);
    Alloc(2, 8);

    Alloc(3, 8);
    EXPECT_EQ(gDestroyedOwners, (std::vector<void*>{&owners[1]}));
    EXPECT_NE(slots[0], nullptr);
    Alloc(4, 8);  // nothing older left: the touched entry goes before the newer one
    EXPECT_EQ(gDestroyedOwners, (std::vector<void*>{&owners[1], &owners[0]}));
}

TEST_F(ResourceArenaTest, NothingToEvictFailsWithCode12AndNullsTheSlot) {
    Start(kThreeEntries);
    slots[0] = reinterpret_cast<RwResEntry*>(&owners[7]);  // stale value
    // With the 24-byte header this needs 216 bytes, more than the 192 there are, and the arena
    // holds nothing it could evict.
    EXPECT_EQ(Alloc(0, kDataRoom), nullptr);
    EXPECT_EQ(slots[0], nullptr);
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
    EXPECT_EQ(fault.code, RW_CORE_ARENA_FULL);
}

TEST_F(ResourceArenaTest, FreedNeighboursMergeIntoOneBlock) {
    // Freeing the middle block last joins it on both sides, the second order joins first forwards
    // and then backwards, and the third joins forwards each time.
    const int orders[][3] = {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    for (const auto& order : orders) {
        Start(kThreeEntries);
        RwResEntry* first = Alloc(0, 8);
        Alloc(1, 8);
        Alloc(2, 8);
        for (int i : order) RwResCache_FreeEntry(slots[i]);
        // Only one free block of all the room takes this without evicting.
        EXPECT_EQ(Alloc(3, kDataRoom - 24), first);
        // Three destroys come from the frees above; a fourth would mean the large allocation had
        // to evict.
        EXPECT_EQ(gDestroyedOwners.size(), 3u);
        test::StopEngine();
    }
}

// A size of zero still lets the kernel start, unlike one that is merely too small; allocations
// then fail as if the arena were full.
TEST_F(ResourceArenaTest, ZeroBudgetRefusesEveryAllocation) {
    Start(0);
    slots[0] = reinterpret_cast<RwResEntry*>(&owners[7]);
    EXPECT_EQ(Alloc(0, 8), nullptr);
    EXPECT_EQ(slots[0], nullptr);
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
    EXPECT_EQ(fault.code, RW_CORE_ARENA_FULL);
}

// Goes through the steps by hand, because Start() would assert on the very failure expected here.
TEST_F(ResourceArenaTest, ArenaTooSmallForOneUnitFailsTheStart) {
    test::ScriptedDriver::Install();
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 63));
    ASSERT_TRUE(RwKernel_Open(&gWindow));
    EXPECT_FALSE(RwKernel_Start());
}

// An entry allocated on the heap must be recognised as such and released there, not linked into
// the arena's blocks. The callback and the clearing of the slot work as for arena entries.
TEST_F(ResourceArenaTest, EntryBuiltOutsideTheArenaIsDestroyedAndFreed) {
    Start(kThreeEntries);
    auto* entry = static_cast<RwResEntry*>(RwKernel_Malloc(sizeof(RwResEntry) + 16, 0x3050D));
    *entry = RwResEntry{&owners[0], &slots[0], recordDestroy};
    // Set by hand, since no arena allocation has stored the entry in its slot.
    slots[0] = entry;
    EXPECT_EQ(RwResCache_FreeEntry(entry), 1);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(gDestroyedOwners, (std::vector<void*>{&owners[0]}));
}

TEST_F(ResourceArenaTest, StopDestroysEveryEntry) {
    Start(kThreeEntries);
    Alloc(0, 8);
    // Puts owner 0's entry into the previous frame, so that both the older and the current list
    // have something to destroy at stop.
    RwResCache_EndFrame();
    Alloc(1, 8);
    RwKernel_Stop();
    EXPECT_EQ(gDestroyedOwners,
              (std::vector<void*>{&owners[1], &owners[0]}));  // current list first
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
}

}  // namespace
