/*
 * Serves fixed-size entries from larger blocks, on top of replaceable memory functions. A pool
 * keeps its blocks in a circular list and marks used entries in a bitmap; allocation takes the
 * first clear bit it meets, and freeing finds the block through a hash index keyed on address
 * ranges. List, index and free count describe the same blocks, so they must change together. Pool
 * records come from a private pool, so RwMemory_Open has to run before pools are made. Nothing
 * here locks, so callers must serialise access.
 */
#include "engine/core/memory.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

// Block header; the usage bitmap follows it, then the aligned entries.
struct RwPoolBlock {
    // The links form a ring: a lone block points to itself both ways, so walks stop on returning
    // to the front, not on null.
    RwPoolBlock* next;
    RwPoolBlock* prev;
};

namespace {

// Entries hold pointers on a 64-bit host, so the default alignment is a pointer's.
constexpr uint32_t kDefaultAlignment = alignof(void*);
constexpr uint32_t kRecordsPerBlock = 16;

RwBlockPool gPools;       // sentinel of the global pool list (newest first)
RwBlockPool gRecordPool;  // pool of pool records, off the global list
bool gRecordPoolReady = false;
bool gPreallocate = true;

void* stdMalloc(size_t size, uint32_t) { return std::malloc(size); }
void stdFree(void* block) { std::free(block); }
void* stdRealloc(void* block, size_t size, uint32_t) { return std::realloc(block, size); }
void* stdCalloc(size_t count, size_t size, uint32_t) { return std::calloc(count, size); }

constexpr RwMemoryFuncs kDefaultFuncs{stdMalloc, stdFree, stdRealloc, stdCalloc};

// Divides instead of masking, so the multiple need not be a power of two, but it must not be zero.
// 33 rounded to 4 gives 36.
uint32_t roundUp(uint32_t value, uint32_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

uint8_t* bitmapOf(RwPoolBlock* block) { return reinterpret_cast<uint8_t*>(block + 1); }

// Entries start at the first aligned address past the bitmap. With a 16-byte header at 0x1000, 2
// bitmap bytes and alignment 4, 0x1012 becomes 0x1014.
uint8_t* entriesOf(const RwBlockPool* pool, RwPoolBlock* block) {
    uintptr_t start = reinterpret_cast<uintptr_t>(bitmapOf(block)) + pool->bitmapBytes;
    uintptr_t align = pool->alignment;
    return reinterpret_cast<uint8_t*>((start + align - 1) / align * align);
}

// The extra alignment bytes are room for the rounding in entriesOf, which can push the entries
// forward by up to alignment - 1 bytes.
size_t blockBytes(const RwBlockPool* pool) {
    return sizeof(RwPoolBlock) + pool->bitmapBytes + pool->alignment +
           size_t(pool->entriesPerBlock) * pool->entrySize;
}

size_t entriesSpan(const RwBlockPool* pool) {
    return size_t(pool->entriesPerBlock) * pool->entrySize;
}

// ---- the block index: open addressing over (bucket, block) pairs; a block's
// entries lie within at most two buckets, so it has at most two slots.

uint32_t homeSlot(const RwBlockPool* pool, uintptr_t bucket) {
    // The mask replaces a modulo and works only because slotCount is a power of two.
    return uint32_t((uint64_t(bucket) * 0x9E3779B97F4A7C15ull) >> 32) & (pool->slotCount - 1);
}

// Linear probing ends only at an empty slot, so the table must have been grown before it could
// fill up.
void placeSlot(RwBlockPool* pool, uintptr_t bucket, RwPoolBlock* block) {
    uint32_t i = homeSlot(pool, bucket);
    while (pool->slots[i].block) i = (i + 1) & (pool->slotCount - 1);
    pool->slots[i] = {bucket, block};
    ++pool->slotsUsed;
}

template <typename Visit>
void forEachBucket(const RwBlockPool* pool, RwPoolBlock* block, Visit visit) {
    const auto start = reinterpret_cast<uintptr_t>(entriesOf(pool, block));
    const uintptr_t first = start >> pool->bucketShift;
    // The - 1 names the last byte inside the span; without it, a block ending exactly on a bucket
    // boundary would also be filed under the next bucket.
    const uintptr_t last = (start + entriesSpan(pool) - 1) >> pool->bucketShift;
    visit(first);
    if (last != first) visit(last);
}

// Doubles the table and files the old pairs again, because a home slot depends on slotCount. On
// failure the old table stays as it was.
bool growIndex(RwBlockPool* pool, uint32_t hint) {
    const uint32_t count = pool->slotCount ? 2 * pool->slotCount : 16;
    auto* slots = static_cast<RwPoolSlot*>(RwKernel_Calloc(count, sizeof(RwPoolSlot), hint));
    if (!slots) return false;
    RwPoolSlot* old = pool->slots;
    const uint32_t oldCount = pool->slotCount;
    pool->slots = slots;
    pool->slotCount = count;
    pool->slotsUsed = 0;
    for (uint32_t i = 0; i < oldCount; ++i)
        if (old[i].block) placeSlot(pool, old[i].bucket, old[i].block);
    RwKernel_Free(old);
    return true;
}

// Makes room for two slots before placing either, so a block is indexed wholly or not at all. With
// 16 slots, 6 used gives 2 * 8 = 16 and fits; 7 used gives 18 and doubles the table to 32.
bool indexBlock(RwBlockPool* pool, RwPoolBlock* block, uint32_t hint) {
    // At most half full, so probes stay short.
    if (2 * (pool->slotsUsed + 2) > pool->slotCount && !growIndex(pool, hint)) return false;
    forEachBucket(pool, block, [&](uintptr_t bucket) { placeSlot(pool, bucket, block); });
    return true;
}

// Empties slot i and moves later slots of its probe run back into the gap.
void eraseSlot(RwBlockPool* pool, uint32_t i) {
    const uint32_t mask = pool->slotCount - 1;
    for (uint32_t j = (i + 1) & mask; pool->slots[j].block; j = (j + 1) & mask) {
        const uint32_t home = homeSlot(pool, pool->slots[j].bucket);
        // An entry may stay only if its home lies after the gap and no later than its own slot;
        // otherwise a lookup starting at its home would stop at the gap. With the gap at 5 and an
        // entry at 6, home 6 stays and home 5 moves. The second form covers a run that wraps past
        // the table's end: gap 15, entry 0, home 15 moves.
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        pool->slots[i] = pool->slots[j];
        i = j;
    }
    pool->slots[i] = {0, nullptr};
    --pool->slotsUsed;
}

void unindexBlock(RwBlockPool* pool, RwPoolBlock* block) {
    forEachBucket(pool, block, [&](uintptr_t bucket) {
        // There is no stop at an empty slot, so the block must be in the index. The return leaves
        // only the lambda, and a second bucket is still visited.
        for (uint32_t i = homeSlot(pool, bucket);; i = (i + 1) & (pool->slotCount - 1)) {
            if (pool->slots[i].block != block || pool->slots[i].bucket != bucket) continue;
            eraseSlot(pool, i);
            return;
        }
    });
}

// The block whose entries hold the address, or null.
RwPoolBlock* blockHolding(const RwBlockPool* pool, const uint8_t* address) {
    if (!pool->slotCount) return nullptr;
    const uintptr_t bucket = reinterpret_cast<uintptr_t>(address) >> pool->bucketShift;
    for (uint32_t i = homeSlot(pool, bucket); pool->slots[i].block;
         i = (i + 1) & (pool->slotCount - 1)) {
        if (pool->slots[i].bucket != bucket) continue;
        // Two blocks can share a bucket, so a bucket match is only a candidate and the address
        // range decides.
        RwPoolBlock* block = pool->slots[i].block;
        const uint8_t* start = entriesOf(pool, block);
        if (address >= start && address < start + entriesSpan(pool)) return block;
    }
    return nullptr;
}

// Only for a block already unlinked and with no entry in use: used entries are not in freeEntries,
// so subtracting the full block would make the count too low.
void releaseBlock(RwBlockPool* pool, RwPoolBlock* block) {
    unindexBlock(pool, block);
    pool->freeEntries -= pool->entriesPerBlock;
    RwKernel_Free(block);
}

void linkFront(RwBlockPool* pool, RwPoolBlock* block) {
    if (!pool->blocks) {
        block->next = block->prev = block;
    } else {
        RwPoolBlock* head = pool->blocks;
        block->next = head;
        block->prev = head->prev;
        head->prev->next = block;
        head->prev = block;
    }
    pool->blocks = block;
    pool->openFrom = block;  // empty and frontmost
}

void unlink(RwBlockPool* pool, RwPoolBlock* block) {
    // The walk start must not keep pointing at a block that may be freed; null sends the next
    // allocation back to the front.
    if (pool->openFrom == block) pool->openFrom = nullptr;
    if (block->next == block) {
        pool->blocks = nullptr;
        return;
    }
    block->prev->next = block->next;
    block->next->prev = block->prev;
    if (pool->blocks == block) pool->blocks = block->next;
}

RwPoolBlock* newBlock(RwBlockPool* pool, uint32_t hint) {
    auto* block = static_cast<RwPoolBlock*>(RwKernel_Malloc(blockBytes(pool), hint));
    if (!block) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate a pool block");
        return nullptr;
    }
    std::memset(bitmapOf(block), 0, pool->bitmapBytes);
    // The block joins the list and the free count only once it is indexed, so a failure here has
    // just its memory to give back.
    if (!indexBlock(pool, block, hint)) {
        RwKernel_Free(block);
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate a pool block");
        return nullptr;
    }
    linkFront(pool, block);
    pool->freeEntries += pool->entriesPerBlock;
    return block;
}

// Drops the index whole instead of erasing slots block by block. The pool ends up empty but
// usable, with openFrom cleared by unlink.
void freeAllBlocks(RwBlockPool* pool) {
    while (pool->blocks) {
        RwPoolBlock* block = pool->blocks;
        unlink(pool, block);
        RwKernel_Free(block);
    }
    pool->freeEntries = 0;
    RwKernel_Free(pool->slots);
    pool->slots = nullptr;
    pool->slotCount = pool->slotsUsed = 0;
}

bool bitmapEmpty(const RwBlockPool* pool, RwPoolBlock* block) {
    const uint8_t* bits = bitmapOf(block);
    for (uint32_t i = 0; i < pool->bitmapBytes; ++i)
        if (bits[i]) return false;
    return true;
}

// Index of the first clear bit within the pool's entries, or -1.
int32_t firstFree(const RwBlockPool* pool, const uint8_t* bits) {
    // Counts the entries not yet examined, so padding bits in the last byte are not handed out.
    // With 10 entries and bytes FF C0, the full byte leaves 2, both are set in the second byte,
    // and the result is -1.
    uint32_t left = pool->entriesPerBlock;
    for (uint32_t byte = 0; byte < pool->bitmapBytes; ++byte) {
        if (bits[byte] == 0xFF) {
            left = left > 8 ? left - 8 : 0;
            continue;
        }
        for (uint32_t bit = 0; bit < 8 && left > 0; ++bit, --left)
            if (!(bits[byte] & (0x80u >> bit))) return int32_t(byte * 8 + bit);
    }
    return -1;
}

// Entry 0 is the top bit of byte 0; index 10 sets 0x80 >> 2 = 0x20 in byte 1. The search, the free
// and the used-entry walk rely on this bit order.
void markUsed(uint8_t* bits, uint32_t index) { bits[index / 8] |= uint8_t(0x80u >> (index % 8)); }

void linkPool(RwBlockPool* pool) {
    pool->next = gPools.next;
    pool->prev = &gPools;
    gPools.next->prev = pool;
    gPools.next = pool;
}

void unlinkPool(RwBlockPool* pool) {
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
}

void releaseRecord(RwBlockPool* pool) {
    if (pool->flags & RW_POOL_CALLER_STORAGE) return;
    if (gRecordPoolReady)
        RwBlockPool_Free(&gRecordPool, pool);
    else
        RwKernel_Free(pool);
}

void setUp(RwBlockPool* pool, uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment) {
    pool->alignment = alignment;
    pool->entrySize = roundUp(entrySize, alignment);
    pool->entriesPerBlock = entriesPerBlock;
    pool->bitmapBytes = (entriesPerBlock + 7) / 8;
    pool->blocks = nullptr;
    pool->freeEntries = 0;
    pool->openFrom = nullptr;
    pool->slots = nullptr;
    pool->slotCount = pool->slotsUsed = 0;
    // Grows to the smallest power of two not below the entries' span, which is what limits a block
    // to two buckets. 16 entries of 36 bytes span 576, so the shift ends at 10.
    pool->bucketShift = 0;
    while ((size_t(1) << pool->bucketShift) < entriesSpan(pool)) ++pool->bucketShift;
}

}  // namespace

bool RwMemory_Open(const RwMemoryFuncs* funcs) {
    RwEngine->memory = funcs ? *funcs : kDefaultFuncs;
    gPools.next = gPools.prev = &gPools;
    setUp(&gRecordPool, sizeof(RwBlockPool), kRecordsPerBlock, kDefaultAlignment);
    gRecordPool.flags = RW_POOL_CALLER_STORAGE | RW_POOL_FREE_EMPTY;
    gRecordPool.next = gRecordPool.prev = nullptr;
    gRecordPoolReady = true;
    return true;
}

// Destroys pools from the front until the sentinel points to itself. Records not in caller storage
// go back to gRecordPool, so that pool is emptied last; being off the global list keeps it out of
// this loop.
void RwMemory_Close() {
    while (gPools.next != &gPools) RwBlockPool_Destroy(gPools.next);
    freeAllBlocks(&gRecordPool);
    gRecordPoolReady = false;
}

// Affects pools made afterwards; with it off, their first block comes with the first allocation.
void RwBlockPool_SetPreallocate(bool on) { gPreallocate = on; }

RwBlockPool* RwBlockPool_Make(uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment,
                              uint32_t blocksAhead, RwBlockPool* storage, uint32_t hint) {
    if (!gPreallocate) blocksAhead = 0;
    if (alignment == 0) alignment = kDefaultAlignment;
    if (entriesPerBlock == 0) return nullptr;

    RwBlockPool* pool = storage;
    uint8_t flags = RW_POOL_CALLER_STORAGE | RW_POOL_FREE_EMPTY;
    if (!pool) {
        flags = RW_POOL_FREE_EMPTY;
        // Keeps only the lifetime bits, so 0x30412 becomes 0x30000.
        uint32_t recordHint = hint & 0xFF0000u;
        pool = static_cast<RwBlockPool*>(gRecordPoolReady
                                             ? RwBlockPool_Alloc(&gRecordPool, recordHint)
                                             : RwKernel_Malloc(sizeof(RwBlockPool), recordHint));
        if (!pool) return nullptr;
    }
    setUp(pool, entrySize, entriesPerBlock, alignment);
    pool->flags = flags;

    for (uint32_t i = 0; i < blocksAhead; ++i) {
        if (!newBlock(pool, hint)) {
            // The pool is not on the global list yet, so undoing it needs no unlinkPool.
            freeAllBlocks(pool);
            releaseRecord(pool);
            return nullptr;
        }
    }
    linkPool(pool);
    return pool;
}

RwBlockPool* RwBlockPool_Create(uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment,
                                uint32_t hint) {
    return RwBlockPool_Make(entrySize, entriesPerBlock, alignment, 1, nullptr, hint);
}

RwBlockPool* RwBlockPool_CreateIn(uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment,
                                  uint32_t blocksAhead, RwBlockPool* storage, uint32_t hint) {
    return RwBlockPool_Make(entrySize, entriesPerBlock, alignment, blocksAhead, storage, hint);
}

int RwBlockPool_Destroy(RwBlockPool* pool) {
    unlinkPool(pool);
    freeAllBlocks(pool);
    releaseRecord(pool);
    return 1;
}

// Takes the first free entry found from openFrom onwards, and adds a block when the free count is
// zero. The entry's bytes are not cleared; null means a new block could not be made.
void* RwBlockPool_Alloc(RwBlockPool* pool, uint32_t hint) {
    if (RwPoolBlock* head = pool->freeEntries ? pool->blocks : nullptr) {
        RwPoolBlock* block = pool->openFrom ? pool->openFrom : head;
        do {
            uint8_t* bits = bitmapOf(block);
            int32_t index = firstFree(pool, bits);
            if (index >= 0) {
                pool->openFrom = block;
                --pool->freeEntries;
                markUsed(bits, uint32_t(index));
                return entriesOf(pool, block) + size_t(index) * pool->entrySize;
            }
            block = block->next;
        } while (block != head);
    }
    RwPoolBlock* block = newBlock(pool, hint);
    if (!block) return nullptr;
    markUsed(bitmapOf(block), 0);
    --pool->freeEntries;
    return entriesOf(pool, block);
}

// Null means the pointer was null, lies in none of this pool's blocks, or is not at an entry's
// start. Emptying a block gives its memory back at once if RW_POOL_FREE_EMPTY is set.
RwBlockPool* RwBlockPool_Free(RwBlockPool* pool, void* entry) {
    if (!entry) return nullptr;
    const auto* target = static_cast<const uint8_t*>(entry);
    RwPoolBlock* block = blockHolding(pool, target);
    if (!block) return nullptr;
    const size_t offset = size_t(target - entriesOf(pool, block));
    if (offset % pool->entrySize) return nullptr;  // not an entry's start
    const uint32_t index = uint32_t(offset / pool->entrySize);
    uint8_t& bits = bitmapOf(block)[index / 8];
    const uint8_t bit = uint8_t(0x80u >> (index % 8));
    if (!(bits & bit)) return pool;  // already free: counted once
    bits &= uint8_t(~bit);
    ++pool->freeEntries;
    // A block before the walk's start may have a free entry now.
    if (block != pool->openFrom) pool->openFrom = nullptr;
    if ((pool->flags & RW_POOL_FREE_EMPTY) && bitmapEmpty(pool, block)) {
        // Unlinking comes first because it reads the block's links, and releaseBlock frees them.
        unlink(pool, block);
        releaseBlock(pool, block);
    }
    return pool;
}

// Frees blocks with no used entry, such as those made ahead and never drawn on, and keeps the rest
// in order. Parking reverses them and linkFront reverses them back: A, B, C parks as C, B, A and
// returns as A, B, C.
void RwBlockPool_Purge(RwBlockPool* pool) {
    RwPoolBlock* kept = nullptr;
    while (pool->blocks) {
        RwPoolBlock* block = pool->blocks;
        unlink(pool, block);
        if (bitmapEmpty(pool, block)) {
            releaseBlock(pool, block);
            continue;
        }
        block->next = kept;  // park in a singly linked list, relinked below
        kept = block;
    }
    while (kept) {
        RwPoolBlock* next = kept->next;
        linkFront(pool, kept);
        kept = next;
    }
}

void RwBlockPool_PurgeAll() {
    for (RwBlockPool* pool = gPools.next; pool != &gPools; pool = pool->next)
        RwBlockPool_Purge(pool);
}

// Visits the entries that were in use when their block was reached. Each block's bitmap is copied
// first, so the callback can free the entry it is given without upsetting the scan. Null is
// returned only when the copy cannot be allocated.
RwBlockPool* RwBlockPool_ForEachUsed(RwBlockPool* pool, void (*callback)(void* entry, void* data),
                                     void* data) {
    if (!pool->blocks) return pool;
    auto* copy = static_cast<uint8_t*>(RwKernel_Malloc(pool->bitmapBytes, RW_HINT_TEMPORARY));
    if (!copy) return nullptr;
    // Count first: the callback may free the current block, which is then unlinked.
    uint32_t count = 0;
    RwPoolBlock* block = pool->blocks;
    do {
        ++count;
        block = block->next;
    } while (block != pool->blocks);

    for (block = pool->blocks; count > 0; --count) {
        // Taken before the callbacks, since freeing the last used entry can release this block and
        // its links.
        RwPoolBlock* next = block->next;
        std::memcpy(copy, bitmapOf(block), pool->bitmapBytes);
        uint8_t* entries = entriesOf(pool, block);
        for (uint32_t i = 0; i < pool->entriesPerBlock; ++i)
            if (copy[i / 8] & (0x80u >> (i % 8)))
                callback(entries + size_t(i) * pool->entrySize, data);
        block = next;
    }
    RwKernel_Free(copy);
    return pool;
}
