/*
 * Serves short-lived allocations by carving chunks out of large blocks. A request is rounded up to
 * 32 bytes and taken from the free list, searched from its end; when nothing fits, a new block is
 * added and carved. Freeing joins a chunk with its free neighbours, while a reset lays the blocks
 * out afresh without walking their chunks. Free-list entries and chunk headers point at each
 * other, so a change to one side has to be matched on the other.
 */
#include "engine/core/pipe_heap.h"

#include <new>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kHeapHint = 0x40409;
constexpr uint32_t kBlockHint = 0x1040409;
constexpr uint32_t kFreeListHint = 0x1030409;
constexpr uint32_t kMinBlock = 1024;
constexpr uint32_t kHeader = sizeof(RwPipeHeapChunk);
constexpr uint32_t kBlockOverhead = 3 * kHeader;  // start, first free and end headers
constexpr uint32_t kDataAlign = 128;
constexpr uint32_t kFreeGrowth = 32;
constexpr uint32_t kWholeChunkSlack = 256;  // a smaller remainder is not split off
// Keeps rounding and the added block overhead from wrapping in 32 bits: 0x40000000 + 96 still
// fits.
constexpr uint32_t kMaxRequest = 0x40000000;

uint32_t roundUp32(uint32_t bytes) { return (bytes + 31u) & ~31u; }

RwPipeHeapChunk* chunkAt(uint8_t* address, RwPipeHeapChunk* prev, RwPipeHeapChunk* next,
                         uint32_t size) {
    return new (address) RwPipeHeapChunk{prev, next, size, -1};
}

RwPipeHeapBlock* makeBlock(uint32_t size) {
    // The extra 127 bytes leave room to move the data up to a 128-byte boundary wherever the
    // allocation starts.
    void* raw = RwKernel_Malloc(sizeof(RwPipeHeapBlock) + kDataAlign - 1 + size, kBlockHint);
    if (!raw) return nullptr;
    auto* block = new (raw) RwPipeHeapBlock{nullptr, size, nullptr};
    const uintptr_t data =
        (reinterpret_cast<uintptr_t>(block + 1) + kDataAlign - 1) & ~uintptr_t{kDataAlign - 1};
    block->data = reinterpret_cast<uint8_t*>(data);
    return block;
}

RwPipeHeapChunk* endHeader(const RwPipeHeapBlock* block) {
    return reinterpret_cast<RwPipeHeapChunk*>(block->data + block->size - kHeader);
}

// Start header (linked behind `before`), one free chunk, end header; answers the free chunk.
RwPipeHeapChunk* layOut(RwPipeHeapBlock* block, RwPipeHeapChunk* before) {
    uint8_t* data = block->data;
    RwPipeHeapChunk* start = chunkAt(data, before, nullptr, 0);
    RwPipeHeapChunk* end = chunkAt(data + block->size - kHeader, nullptr, nullptr, 0);
    // In a block of 4096 bytes the start header is at 0, this header at 32, its 4000 data bytes
    // run from 64 to 4064, and the end header is at 4064.
    RwPipeHeapChunk* free = chunkAt(data + kHeader, start, end, block->size - kBlockOverhead);
    start->next = free;
    end->prev = free;
    if (before) before->next = start;
    return free;
}

bool addFree(RwPipeHeap* heap, RwPipeHeapChunk* chunk) {
    if (heap->freeCount == heap->freeCapacity) {
        const uint32_t capacity = heap->freeCapacity + kFreeGrowth;
        void* grown =
            RwKernel_Realloc(heap->freeList, capacity * sizeof(RwPipeHeapFree), kFreeListHint);
        // The old list and its capacity are still intact here, and the chunk keeps freeEntry -1,
        // so its neighbours treat it as in use.
        if (!grown) return false;
        heap->freeList = static_cast<RwPipeHeapFree*>(grown);
        heap->freeCapacity = capacity;
    }
    chunk->freeEntry = static_cast<int32_t>(heap->freeCount);
    heap->freeList[heap->freeCount++] = RwPipeHeapFree{chunk->size, chunk};
    return true;
}

// The last entry moves into the removed one's place.
void removeFree(RwPipeHeap* heap, int32_t index) {
    const uint32_t last = --heap->freeCount;
    if (static_cast<uint32_t>(index) != last) {
        heap->freeList[index] = heap->freeList[last];
        // The moved chunk has to learn its new index, or a later merge would change the wrong
        // entry.
        heap->freeList[index].chunk->freeEntry = index;
    }
}

// Takes `bytes`, a multiple of 32 no larger than the chunk, from the chunk's front. From 4000
// bytes, a request of 128 leaves 3872, so a 3840-byte chunk is split off behind a new header and
// takes over the free entry. A request of 3776 leaves only 224, so the whole chunk is handed out.
void* carve(RwPipeHeap* heap, int32_t index, uint32_t bytes) {
    RwPipeHeapChunk* chunk = heap->freeList[index].chunk;
    const uint32_t rest = chunk->size - bytes;
    if (rest < kWholeChunkSlack) {
        removeFree(heap, index);
    } else {
        uint8_t* behind = reinterpret_cast<uint8_t*>(chunk) + kHeader + bytes;
        RwPipeHeapChunk* split = chunkAt(behind, chunk, chunk->next, rest - kHeader);
        chunk->next->prev = split;
        chunk->next = split;
        chunk->size = bytes;
        split->freeEntry = index;
        heap->freeList[index] = RwPipeHeapFree{split->size, split};
    }
    chunk->freeEntry = -1;
    heap->used = 1;
    return chunk + 1;
}

// A new newest block, chained behind the previous newest one.
bool addBlock(RwPipeHeap* heap, uint32_t bytes) {
    // A large request gets a block of its own size: with 4096-byte blocks, 8192 bytes need a block
    // of 8288.
    const uint32_t size =
        bytes + kBlockOverhead > heap->blockSize ? bytes + kBlockOverhead : heap->blockSize;
    RwPipeHeapBlock* block = makeBlock(size);
    if (!block) return false;
    // Has to run before heap->blocks changes, because the end header of the block that is still
    // newest is the tail of the chunk chain.
    RwPipeHeapChunk* free = layOut(block, endHeader(heap->blocks));
    block->next = heap->blocks;
    heap->blocks = block;
    return addFree(heap, free);
}

void unlink(RwPipeHeapChunk* chunk) {
    chunk->prev->next = chunk->next;
    chunk->next->prev = chunk->prev;
}

}  // namespace

RwPipeHeap* RwPipeHeap_Create(uint32_t size) {
    if (size > kMaxRequest) return nullptr;
    auto* heap = static_cast<RwPipeHeap*>(RwKernel_Malloc(sizeof(RwPipeHeap), kHeapHint));
    if (!heap) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate the pipeline heap");
        return nullptr;
    }
    *heap = RwPipeHeap{
        size < kMinBlock ? kMinBlock : roundUp32(size), nullptr, nullptr, nullptr, 0, 0, 0};
    heap->blocks = makeBlock(heap->blockSize);
    if (heap->blocks) {
        heap->firstData = heap->blocks->data;
        if (addFree(heap, layOut(heap->blocks, nullptr))) return heap;
    }
    RwKernel_Free(heap->blocks);
    RwKernel_Free(heap);
    RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate the pipeline heap");
    return nullptr;
}

void RwPipeHeap_Destroy(RwPipeHeap* heap) {
    if (!heap) return;
    RwKernel_Free(heap->freeList);
    for (RwPipeHeapBlock* block = heap->blocks; block;) {
        RwPipeHeapBlock* next = block->next;
        RwKernel_Free(block);
        block = next;
    }
    RwKernel_Free(heap);
}

void* RwPipeHeap_Alloc(RwPipeHeap* heap, uint32_t bytes) {
    if (bytes > kMaxRequest) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    const uint32_t wanted = roundUp32(bytes);
    for (uint32_t i = heap->freeCount; i-- > 0;)
        if (heap->freeList[i].bytes >= wanted) return carve(heap, static_cast<int32_t>(i), wanted);
    if (!addBlock(heap, wanted)) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    // addFree appended the new block's chunk, so it is the last entry.
    return carve(heap, static_cast<int32_t>(heap->freeCount - 1), wanted);
}

void RwPipeHeap_Free(RwPipeHeap* heap, void* pointer) {
    if (!pointer) return;
    // The header lies directly before the data, so the pointer must come from this heap's
    // RwPipeHeap_Alloc and must not have been given up by a reset since.
    RwPipeHeapChunk* chunk = static_cast<RwPipeHeapChunk*>(pointer) - 1;
    RwPipeHeapChunk* prev = chunk->prev;
    RwPipeHeapChunk* next = chunk->next;
    const bool prevFree = prev->freeEntry >= 0;
    const bool nextFree = next->freeEntry >= 0;
    if (prevFree && nextFree) {
        // removeFree may move prev's entry into the gap, so prev->freeEntry is used only
        // afterwards. Sizes 256, 64 and 512 become 896, as two headers turn into data.
        removeFree(heap, next->freeEntry);
        prev->size += chunk->size + next->size + 2 * kHeader;
        unlink(chunk);
        unlink(next);
        heap->freeList[prev->freeEntry].bytes = prev->size;
    } else if (prevFree) {
        prev->size += chunk->size + kHeader;
        unlink(chunk);
        heap->freeList[prev->freeEntry].bytes = prev->size;
    } else if (nextFree) {
        chunk->size += next->size + kHeader;
        // The freed chunk takes over next's entry, so this path needs no room in the list and
        // cannot fail.
        chunk->freeEntry = next->freeEntry;
        unlink(next);
        heap->freeList[chunk->freeEntry] = RwPipeHeapFree{chunk->size, chunk};
    } else {
        addFree(heap, chunk);  // no room in the list: unusable until the next reset
    }
}

int RwPipeHeap_Reset(RwPipeHeap* heap) {
    heap->freeCount = 0;
    heap->firstData = nullptr;
    RwPipeHeapChunk* before = nullptr;
    bool rebuilt = true;
    auto layOutFree = [&](RwPipeHeapBlock* block) {
        if (!heap->firstData) heap->firstData = block->data;
        // addFree stands before the && so that the remaining blocks are still laid out after one
        // has failed.
        rebuilt = addFree(heap, layOut(block, before)) && rebuilt;
        before = endHeader(block);
    };
    // The blocks behind the newest in list order, the newest last.
    for (RwPipeHeapBlock* block = heap->blocks->next; block; block = block->next) layOutFree(block);
    // Coming last makes its end header the tail of the chain, which is where addBlock attaches the
    // next block.
    layOutFree(heap->blocks);
    heap->used = 0;
    return rebuilt ? 1 : 0;
}
