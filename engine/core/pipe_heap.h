#pragma once
// The pipeline heap: a growable arena for memory that lives for one pipeline
// run or one immediate-mode batch. Each block's data is a doubly linked chain
// of chunks behind 32-byte headers, bounded by an in-use start and end header
// so that chunks of different blocks never merge; free chunks are listed in a
// free list that grows 32 entries at a time.

#include <cstdint>

// 32 bytes with 8-byte pointers as with 4-byte ones, so every allocation stays
// 32-byte aligned and a multiple of 32 bytes long.
struct alignas(32) RwPipeHeapChunk {
    RwPipeHeapChunk* prev;
    RwPipeHeapChunk* next;
    uint32_t size;      // bytes of data behind the header
    int32_t freeEntry;  // index in the free list; -1 while in use
};
static_assert(sizeof(RwPipeHeapChunk) == 32);

struct RwPipeHeapBlock {
    uint8_t* data;  // first 128-byte boundary behind this header
    uint32_t size;
    RwPipeHeapBlock* next;
};

struct RwPipeHeapFree {
    uint32_t bytes;
    RwPipeHeapChunk* chunk;
};

struct RwPipeHeap {
    uint32_t blockSize;       // minimum size of every block
    RwPipeHeapBlock* blocks;  // newest first
    uint8_t* firstData;
    RwPipeHeapFree* freeList;
    uint32_t freeCapacity;
    uint32_t freeCount;
    uint32_t used;  // set by every allocation, cleared by a reset
};

// Blocks of at least 1024 bytes, rounded up to a multiple of 32.
RwPipeHeap* RwPipeHeap_Create(uint32_t size);
void RwPipeHeap_Destroy(RwPipeHeap* heap);
// At least `bytes` bytes, 32-byte aligned; null when out of memory.
void* RwPipeHeap_Alloc(RwPipeHeap* heap, uint32_t bytes);
void RwPipeHeap_Free(RwPipeHeap* heap, void* pointer);
// Every block becomes one free chunk again; 0 when the free list could not be rebuilt.
int RwPipeHeap_Reset(RwPipeHeap* heap);
