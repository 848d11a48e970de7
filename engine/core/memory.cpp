#include "engine/core/memory.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

// Block header; the usage bitmap follows it, then the aligned entries.
struct RwPoolBlock {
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

uint32_t roundUp(uint32_t value, uint32_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

uint8_t* bitmapOf(RwPoolBlock* block) { return reinterpret_cast<uint8_t*>(block + 1); }

uint8_t* entriesOf(const RwBlockPool* pool, RwPoolBlock* block) {
    uintptr_t start = reinterpret_cast<uintptr_t>(bitmapOf(block)) + pool->bitmapBytes;
    uintptr_t align = pool->alignment;
    return reinterpret_cast<uint8_t*>((start + align - 1) / align * align);
}

size_t blockBytes(const RwBlockPool* pool) {
    return sizeof(RwPoolBlock) + pool->bitmapBytes + pool->alignment +
           size_t(pool->entriesPerBlock) * pool->entrySize;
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
}

void unlink(RwBlockPool* pool, RwPoolBlock* block) {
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
    linkFront(pool, block);
    return block;
}

void freeAllBlocks(RwBlockPool* pool) {
    while (pool->blocks) {
        RwPoolBlock* block = pool->blocks;
        unlink(pool, block);
        RwKernel_Free(block);
    }
}

bool bitmapEmpty(const RwBlockPool* pool, RwPoolBlock* block) {
    const uint8_t* bits = bitmapOf(block);
    for (uint32_t i = 0; i < pool->bitmapBytes; ++i)
        if (bits[i]) return false;
    return true;
}

// Index of the first clear bit within the pool's entries, or -1.
int32_t firstFree(const RwBlockPool* pool, const uint8_t* bits) {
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

void RwMemory_Close() {
    while (gPools.next != &gPools) RwBlockPool_Destroy(gPools.next);
    freeAllBlocks(&gRecordPool);
    gRecordPoolReady = false;
}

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

void* RwBlockPool_Alloc(RwBlockPool* pool, uint32_t hint) {
    if (RwPoolBlock* head = pool->blocks) {
        RwPoolBlock* block = head;
        do {
            uint8_t* bits = bitmapOf(block);
            int32_t index = firstFree(pool, bits);
            if (index >= 0) {
                markUsed(bits, uint32_t(index));
                return entriesOf(pool, block) + size_t(index) * pool->entrySize;
            }
            block = block->next;
        } while (block != head);
    }
    RwPoolBlock* block = newBlock(pool, hint);
    if (!block) return nullptr;
    markUsed(bitmapOf(block), 0);
    return entriesOf(pool, block);
}

RwBlockPool* RwBlockPool_Free(RwBlockPool* pool, void* entry) {
    RwPoolBlock* head = pool->blocks;
    if (!head || !entry) return nullptr;
    const auto* target = static_cast<const uint8_t*>(entry);
    const size_t span = size_t(pool->entriesPerBlock) * pool->entrySize;
    RwPoolBlock* block = head;
    do {
        const uint8_t* start = entriesOf(pool, block);
        if (target >= start && target < start + span) {
            size_t offset = size_t(target - start);
            if (offset % pool->entrySize) return nullptr;  // not an entry's start
            uint32_t index = uint32_t(offset / pool->entrySize);
            bitmapOf(block)[index / 8] &= uint8_t(~(0x80u >> (index % 8)));
            if ((pool->flags & RW_POOL_FREE_EMPTY) && bitmapEmpty(pool, block)) {
                unlink(pool, block);
                RwKernel_Free(block);
            }
            return pool;
        }
        block = block->next;
    } while (block != head);
    return nullptr;
}

void RwBlockPool_Purge(RwBlockPool* pool) {
    RwPoolBlock* kept = nullptr;
    while (pool->blocks) {
        RwPoolBlock* block = pool->blocks;
        unlink(pool, block);
        if (bitmapEmpty(pool, block)) {
            RwKernel_Free(block);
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
