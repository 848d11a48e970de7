#pragma once
// Memory functions and block pools: every engine allocation passes through
// the instance's memory functions with a hint naming what it is for.

#include <cstddef>
#include <cstdint>

struct RwMemoryFuncs {
    void* (*malloc)(size_t size, uint32_t hint);
    void (*free)(void* block);
    void* (*realloc)(void* block, size_t size, uint32_t hint);
    void* (*calloc)(size_t count, size_t size, uint32_t hint);
};

// Hint: bits 0-15 chunk type or owner id, bits 16-23 lifetime, bit 24 resizable.
enum : uint32_t {
    RW_HINT_TEMPORARY = 0x10000u,
    RW_HINT_OBJECT = 0x30000u,
    RW_HINT_GLOBAL = 0x40000u,
    RW_HINT_RESIZABLE = 0x1000000u,
};

struct RwPoolBlock;

// One slot of a pool's block index: a block under one address bucket it covers.
struct RwPoolSlot {
    uintptr_t bucket;
    RwPoolBlock* block;  // null: empty
};

struct RwBlockPool {
    uint32_t entrySize;  // rounded up to the alignment
    uint32_t entriesPerBlock;
    uint32_t bitmapBytes;  // (entriesPerBlock + 7) / 8
    uint32_t alignment;
    RwPoolBlock* blocks;  // circular list, front first
    uint8_t flags;        // RW_POOL_CALLER_STORAGE | RW_POOL_FREE_EMPTY
    RwBlockPool* next;    // global list of pools
    RwBlockPool* prev;
    // Blocks by the address buckets their entries cover, so a free finds
    // its block without walking the list.
    RwPoolSlot* slots;  // open addressing, slotCount a power of two (0: none yet)
    uint32_t slotCount;
    uint32_t slotsUsed;
    uint32_t bucketShift;  // a bucket of 1 << bucketShift bytes holds a block's entries
    // Free entries over all blocks, and where an allocation's walk may start
    // (every block before it is full; null: the front), so that filling a
    // pool block after block walks none of the full ones.
    uint32_t freeEntries;
    RwPoolBlock* openFrom;
};

enum : uint8_t {
    RW_POOL_CALLER_STORAGE = 0x1,
    RW_POOL_FREE_EMPTY = 0x2,
};

bool RwMemory_Open(const RwMemoryFuncs* funcs);
void RwMemory_Close();

RwBlockPool* RwBlockPool_Make(uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment,
                              uint32_t blocksAhead, RwBlockPool* storage, uint32_t hint);
RwBlockPool* RwBlockPool_Create(uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment,
                                uint32_t hint);
RwBlockPool* RwBlockPool_CreateIn(uint32_t entrySize, uint32_t entriesPerBlock, uint32_t alignment,
                                  uint32_t blocksAhead, RwBlockPool* storage, uint32_t hint);
int RwBlockPool_Destroy(RwBlockPool* pool);
void* RwBlockPool_Alloc(RwBlockPool* pool, uint32_t hint);
RwBlockPool* RwBlockPool_Free(RwBlockPool* pool, void* entry);
void RwBlockPool_Purge(RwBlockPool* pool);
void RwBlockPool_PurgeAll();
RwBlockPool* RwBlockPool_ForEachUsed(RwBlockPool* pool, void (*callback)(void* entry, void* data),
                                     void* data);
void RwBlockPool_SetPreallocate(bool on);
