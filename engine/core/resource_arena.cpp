/*
 * Serves variable-sized entries from one preallocated buffer and evicts the least recently used
 * ones when a request does not fit. A block header serves two structures at once: the heap, walked
 * by size and prev, and a list link that orders entries by use. New and touched entries go to the
 * head of the current list, and the end of a frame puts that list in front of the older entries,
 * so evicting from the tail takes the stalest first. Buffer and lists are set up when the engine
 * instance opens and torn down when it closes.
 */
#include "engine/core/resource_arena.h"

#include "engine/core/fault.h"
#include "engine/core/link.h"

namespace {

constexpr uint32_t kArenaBufferHint = RW_HINT_GLOBAL | RW_OWNER_RESOURCE_ARENA;
constexpr uintptr_t kUnit = 32;
constexpr uint32_t kSplitSlack = 64;  // a block is split only when this much more is left

// Heap block header. The heap's own links are offsets from the buffer (the next
// block follows the data, blocks being contiguous), which leaves room for the
// list link and byte count of the entry the block holds: so the header stays
// 32 bytes and the entry header 24 with 8-byte pointers.
struct ArenaBlock {
    // Must stay the first member, because blockOfLink casts a link straight to its block.
    // Meaningless while the block is free.
    RwLink link;    // the entry's place in the older or current list
    // 0 can stand for "none" because ArenaHeap lies at the buffer's start, so no block begins
    // there.
    uint32_t prev;  // offset of the previous block, 0 for the first
    uint32_t size;  // data bytes, a multiple of 32
    uint32_t inUse;
    // Leaves out the 24-byte entry header and the rounding: a request of 100 bytes has entrySize
    // 100 but needs a size of 128.
    uint32_t entrySize;  // the entry's own byte count
};
static_assert(sizeof(ArenaBlock) == kUnit, "the heap's arithmetic assumes 32-byte headers");
static_assert(sizeof(RwResEntry) == 24, "entries take their data size plus 24 bytes");

// The buffer's first word; the first block follows at the next 32-byte boundary.
struct ArenaHeap {
    ArenaBlock* hint;  // the lowest free block, null when none
};

int32_t gArenaOffset = -1;

RwResCache* cache() { return static_cast<RwResCache*>(RwKernel_Block(gArenaOffset)); }

// The block exists only in the open instance (zeroed there until start sets up
// the lists), so outside start..stop there is no arena to use.
RwResCache* openCache() {
    if (RwEngine->state < RW_STATE_OPENED) return nullptr;
    RwResCache* c = cache();
    return c->current ? c : nullptr;
}

uintptr_t roundUpToUnit(uintptr_t n) { return (n + kUnit - 1) & ~(kUnit - 1); }
uintptr_t roundDown(uintptr_t n) { return n & ~(kUnit - 1); }

ArenaHeap* heapOf(const RwResCache* c) { return reinterpret_cast<ArenaHeap*>(c->buffer); }

uint8_t* dataOf(ArenaBlock* block) { return reinterpret_cast<uint8_t*>(block + 1); }

// Rounded down, so up to 31 bytes at the buffer's end go unused and the last block ends exactly
// here.
uint8_t* heapEnd(const RwResCache* c) {
    return reinterpret_cast<uint8_t*>(
        roundDown(reinterpret_cast<uintptr_t>(c->buffer) + c->budget));
}

uint32_t offsetOf(const RwResCache* c, const ArenaBlock* block) {
    return uint32_t(reinterpret_cast<const uint8_t*>(block) - c->buffer);
}

ArenaBlock* nextOf(const RwResCache* c, ArenaBlock* block) {
    uint8_t* next = dataOf(block) + block->size;
    return next < heapEnd(c) ? reinterpret_cast<ArenaBlock*>(next) : nullptr;
}

ArenaBlock* prevOf(const RwResCache* c, const ArenaBlock* block) {
    return block->prev ? reinterpret_cast<ArenaBlock*>(c->buffer + block->prev) : nullptr;
}

// keep takes in the block that follows it.
void absorbNext(const RwResCache* c, ArenaBlock* keep, const ArenaBlock* gone) {
    // The absorbed header becomes data too: 64 bytes taking in a block of 96 gives 64 + 96 + 32 =
    // 192. The block after it must then point back to keep, or prevOf would land inside keep's
    // data.
    keep->size += gone->size + uint32_t(kUnit);
    if (ArenaBlock* after = nextOf(c, keep)) after->prev = offsetOf(c, keep);
}

// Makes the whole buffer one free block. If the buffer starts on a 32-byte boundary, the least
// budget that passes is 96: heap word, header and one unit of data, each in its own 32 bytes.
bool layHeap(const RwResCache* c) {
    const auto base = reinterpret_cast<uintptr_t>(c->buffer);
    const uintptr_t start = roundUpToUnit(base + sizeof(ArenaHeap));
    const uintptr_t end = roundDown(base + c->budget);
    if (end < start + 2 * kUnit) return false;  // no room for one header and one unit

    auto* first = reinterpret_cast<ArenaBlock*>(start);
    first->prev = 0;
    first->size = uint32_t(end - start - kUnit);
    first->inUse = 0;
    heapOf(c)->hint = first;
    return true;
}

// First fit from the lowest free block upwards. n is 64 bits wide, so rounding up a size near the
// 32-bit limit cannot wrap to a small request.
ArenaBlock* heapAlloc(const RwResCache* c, uint64_t n) {
    n = (n + kUnit - 1) & ~uint64_t(kUnit - 1);
    ArenaHeap* heap = heapOf(c);
    ArenaBlock* block = heap->hint;
    while (block && (block->inUse || block->size < n)) block = nextOf(c, block);
    if (!block) return nullptr;

    // With n = 64, a block of 160 has 96 left and is split, giving a free block of 96 - 32 = 64. A
    // block of 128 has just 64 left and is handed out whole.
    if (block->size - n > kSplitSlack) {
        auto* rest = reinterpret_cast<ArenaBlock*>(dataOf(block) + n);
        rest->prev = offsetOf(c, block);
        rest->size = block->size - uint32_t(n) - uint32_t(kUnit);
        rest->inUse = 0;
        block->size = uint32_t(n);
        if (ArenaBlock* after = nextOf(c, rest)) {
            after->prev = offsetOf(c, rest);
            if (!after->inUse) absorbNext(c, rest, after);
        }
    }
    // No free block lies below the hint, so once that block is taken the next free one is found by
    // walking up from it.
    if (block == heap->hint) {
        ArenaBlock* next = nextOf(c, block);
        while (next && next->inUse) next = nextOf(c, next);
        heap->hint = next;
    }
    block->inUse = 1;
    return block;
}

// Merges with free neighbours on both sides, so that no two free blocks stay side by side. After a
// merge with the previous block, block stands for the merged one.
void heapFree(const RwResCache* c, ArenaBlock* block) {
    block->inUse = 0;
    ArenaHeap* heap = heapOf(c);
    if (!heap->hint || block < heap->hint) heap->hint = block;
    if (ArenaBlock* prev = prevOf(c, block); prev && !prev->inUse) {
        absorbNext(c, prev, block);
        block = prev;
    }
    if (ArenaBlock* next = nextOf(c, block); next && !next->inUse) absorbNext(c, block, next);
}

RwLink* listLast(RwLink* head) { return head->prev != head ? head->prev : nullptr; }

ArenaBlock* blockOfLink(RwLink* link) { return reinterpret_cast<ArenaBlock*>(link); }
ArenaBlock* blockOfEntry(RwResEntry* entry) { return reinterpret_cast<ArenaBlock*>(entry) - 1; }
RwResEntry* entryOf(ArenaBlock* block) { return reinterpret_cast<RwResEntry*>(dataOf(block)); }

bool inArena(const RwResCache* c, const RwResEntry* entry) {
    if (!c || !c->buffer) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(entry);
    return p >= c->buffer && p < heapEnd(c);
}

// The callback runs while the entry and the owner's pointer to it are still intact.
void releaseEntry(RwResEntry* entry) {
    if (entry->destroy) entry->destroy(entry);
    if (entry->backRef) *entry->backRef = nullptr;
}

// heapFree comes last: a merge can turn this header into a neighbour's free data, so link and
// entrySize are used before it.
void destroyBlock(RwResCache* c, ArenaBlock* block) {
    releaseEntry(entryOf(block));
    RwLink_Unlink(&block->link);
    c->bytesInUse -= block->entrySize;
    heapFree(c, block);
}

void destroyList(RwResCache* c, RwLink* head) {
    for (RwLink* link = head->next; link != head;) {
        RwLink* next = link->next;
        destroyBlock(c, blockOfLink(link));
        link = next;
    }
    RwLink_Init(head);
}

void* openArena(void* instance, int32_t offset, int32_t) {
    auto* c = reinterpret_cast<RwResCache*>(static_cast<uint8_t*>(instance) + offset);
    c->budget = static_cast<RwKernel*>(instance)->arenaSize;
    c->bytesInUse = 0;
    c->buffer = nullptr;
    RwLink_Init(&c->lists[0]);
    RwLink_Init(&c->lists[1]);
    c->current = &c->lists[0];
    c->older = &c->lists[1];
    // A budget of 0 still opens, with empty lists and no buffer; RwResCache_Alloc then fails on
    // each call.
    if (c->budget == 0) return instance;

    c->buffer = static_cast<uint8_t*>(RwKernel_Malloc(c->budget, kArenaBufferHint));
    if (!c->buffer) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate the resource arena");
        return nullptr;
    }
    if (!layHeap(c)) {
        RwKernel_Free(c->buffer);
        c->buffer = nullptr;
        RwFault_Report(RW_OWNER_CORE, RW_CORE_ARENA_FULL, "Resource arena too small");
        return nullptr;
    }
    return instance;
}

void* closeArena(void* instance, int32_t offset, int32_t) {
    auto* c = reinterpret_cast<RwResCache*>(static_cast<uint8_t*>(instance) + offset);
    // The entries go before the buffer, since their headers and callbacks' data lie in it.
    destroyList(c, c->current);
    destroyList(c, c->older);
    if (c->buffer) RwKernel_Free(c->buffer);
    c->buffer = nullptr;
    c->current = c->older = nullptr;
    return instance;
}

}  // namespace

bool RwResCache_AttachModule() {
    gArenaOffset = RwKernel_RegisterExtension(sizeof(RwResCache), RW_OWNER_RESOURCE_ARENA,
                                              openArena, closeArena);
    return gArenaOffset >= 0;
}

RwResEntry* RwResCache_Alloc(void* owner, RwResEntry** backRef, uint32_t size,
                             RwResDestroyFn destroy) {
    RwResCache* c = openCache();
    ArenaBlock* block = nullptr;
    // Each failed try evicts one entry, from current only once older is empty. Freed neighbours
    // merge, so room can build up over several evictions; a request larger than the whole arena
    // empties it before failing.
    while (c && c->buffer && !(block = heapAlloc(c, uint64_t(size) + sizeof(RwResEntry)))) {
        RwLink* victim = listLast(c->older);
        if (!victim) victim = listLast(c->current);
        if (!victim) break;
        destroyBlock(c, blockOfLink(victim));
    }
    if (!block) {
        if (backRef) *backRef = nullptr;
        RwFault_Report(RW_OWNER_CORE, RW_CORE_ARENA_FULL, "Resource arena full");
        return nullptr;
    }

    RwLink_InsertHead(c->current, &block->link);
    block->entrySize = size;
    c->bytesInUse += size;
    RwResEntry* entry = entryOf(block);
    entry->owner = owner;
    entry->backRef = backRef;
    entry->destroy = destroy;
    if (backRef) *backRef = entry;
    return entry;
}

int RwResCache_FreeEntry(RwResEntry* entry) {
    if (!entry) return 1;
    RwResCache* c = openCache();
    if (inArena(c, entry)) {
        destroyBlock(c, blockOfEntry(entry));
    } else {
        releaseEntry(entry);
        RwKernel_Free(entry);
    }
    return 1;
}

void RwResCache_Touch(RwResEntry* entry) {
    RwResCache* c = openCache();
    // An entry built outside the arena has no ArenaBlock in front of it, so the address test must
    // come before blockOfEntry.
    if (!entry || !inArena(c, entry)) return;
    RwLink* link = &blockOfEntry(entry)->link;
    RwLink_Unlink(link);
    RwLink_InsertHead(c->current, link);
}

void RwResCache_EndFrame() {
    RwResCache* c = openCache();
    if (!c) return;
    RwLink* joined = c->current;
    RwLink* aged = c->older;
    // Joins older behind current, then swaps the two heads' roles. With C2, C1 in current and O2,
    // O1 in older, the result is C2, C1, O2, O1, and O1 is evicted first. An empty older list
    // points to itself and is skipped, or its head would be linked in as an entry.
    if (aged->next != aged) {
        joined->prev->next = aged->next;
        aged->next->prev = joined->prev;
        aged->prev->next = joined;
        joined->prev = aged->prev;
        RwLink_Init(aged);
    }
    c->older = joined;
    c->current = aged;
}

void RwResCache_Empty() {
    RwResCache* c = openCache();
    if (!c) return;
    destroyList(c, c->current);
    destroyList(c, c->older);
}
