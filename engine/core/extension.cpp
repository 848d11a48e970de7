/*
 * Lets modules append their own blocks of bytes to an object type and have callbacks run on those
 * blocks during the object's life. A table is a doubly linked list of entries in registration
 * order, each holding an offset, a size and callbacks; the entries come from one shared pool. The
 * registry must be opened before the first registration, and registration is refused once the
 * engine is open, since a new block changes the object size. Closing frees the entries and returns
 * the remembered tables to their base size.
 */
#include "engine/core/extension.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kEntriesPerBlock = 64;

RwBlockPool* gEntryPool = nullptr;
// Every table that received a registration, so that term can reset them.
RwExtensionTable** gTables = nullptr;
uint32_t gTableCount = 0;

// Stand in for callbacks left null at registration, so the construct, destruct and copy loops can
// call without testing. Returning the object counts as success for a constructor.
void* passThrough(void* object, int32_t, int32_t) { return object; }
void* copyPassThrough(void* dst, const void*, int32_t, int32_t) { return dst; }

// Block sizes are rounded to a pointer's size so that blocks holding pointers stay aligned.
uint32_t roundBlock(int32_t size) {
    constexpr uint32_t word = alignof(void*);
    // Rounds up to a multiple of the word: with 8-byte pointers, 5 gives (5 + 7) / 8 * 8 = 8, 8
    // stays 8 and 0 stays 0.
    return (uint32_t(size) + word - 1) / word * word;
}

bool rememberTable(RwExtensionTable* table) {
    for (uint32_t i = 0; i < gTableCount; ++i)
        if (gTables[i] == table) return true;
    auto* grown = static_cast<RwExtensionTable**>(
        RwKernel_Malloc(sizeof(RwExtensionTable*) * (gTableCount + 1), RW_HINT_GLOBAL));
    // The old array is still in place here, so a failed allocation loses none of the tables
    // remembered so far.
    if (!grown) return false;
    if (gTableCount) std::memcpy(grown, gTables, sizeof(RwExtensionTable*) * gTableCount);
    grown[gTableCount++] = table;
    RwKernel_Free(gTables);
    gTables = grown;
    return true;
}

RwExtensionEntry* findEntry(const RwExtensionTable* table, uint32_t ownerId) {
    for (RwExtensionEntry* e = table->first; e; e = e->next)
        if (e->ownerId == ownerId) return e;
    return nullptr;
}

}  // namespace

bool RwExtensionTable_OpenRegistry() {
    gEntryPool = RwBlockPool_Create(sizeof(RwExtensionEntry), kEntriesPerBlock, 0, RW_HINT_GLOBAL);
    return gEntryPool != nullptr;
}

void RwExtensionTable_CloseRegistry() {
    // Needs the pool alive to take the entries back, so the pool is destroyed last. The tables
    // themselves belong to their modules and are reset, not freed, which lets them take
    // registrations again after the next open.
    for (uint32_t i = 0; i < gTableCount; ++i) {
        RwExtensionTable* table = gTables[i];
        for (RwExtensionEntry* e = table->first; e;) {
            RwExtensionEntry* next = e->next;
            RwKernel_PoolFree(gEntryPool, e);
            e = next;
        }
        table->totalSize = table->baseSize;
        table->first = table->last = nullptr;
    }
    RwKernel_Free(gTables);
    gTables = nullptr;
    gTableCount = 0;
    if (gEntryPool) RwBlockPool_Destroy(gEntryPool);
    gEntryPool = nullptr;
}

int32_t RwExtensionTable_Register(RwExtensionTable* table, int32_t size, uint32_t ownerId,
                                  RwExtCtorFn construct, RwExtCtorFn destruct, RwExtCopyFn copy) {
    if (!gEntryPool || size < 0) return -1;
    if (RwKernel_GetOpenCount() != 0) {
        RwFault_Report(0, RW_ERR_REGISTRATION, "Extension registered while the engine is open");
        return -1;
    }
    if (!rememberTable(table)) return -1;
    // A second registration by the same owner reports a fault yet returns the first block's
    // offset; the new size and callbacks are ignored.
    if (RwExtensionEntry* existing = findEntry(table, ownerId)) {
        RwFault_Report(0, RW_ERR_REGISTRATION, "Extension owner already registered");
        return int32_t(existing->offset);
    }
    const uint32_t newTotal = table->totalSize + roundBlock(size);
    // A limit of 0 means no limit. Otherwise a total equal to the limit still fits: with limit 64
    // and total 56, a block of 8 is accepted and one of 9 is refused.
    if (table->sizeLimit != 0 && table->sizeLimit < newTotal) return -1;

    auto* entry = static_cast<RwExtensionEntry*>(RwKernel_PoolAlloc(gEntryPool, RW_HINT_GLOBAL));
    if (!entry) return -1;
    *entry = RwExtensionEntry{};
    // The block starts where the object ended until now, and the total grows by the rounded size.
    // The entry keeps the unrounded size, which is what the callbacks receive.
    entry->offset = table->totalSize;
    entry->size = uint32_t(size);
    entry->ownerId = ownerId;
    entry->construct = construct ? construct : passThrough;
    entry->destruct = destruct ? destruct : passThrough;
    entry->copy = copy ? copy : copyPassThrough;
    entry->table = table;
    entry->prev = table->last;
    if (table->last)
        table->last->next = entry;
    else
        table->first = entry;
    table->last = entry;
    table->totalSize = newTotal;
    return int32_t(entry->offset);
}

int32_t RwExtensionTable_GetOffset(const RwExtensionTable* table, uint32_t ownerId) {
    const RwExtensionEntry* e = findEntry(table, ownerId);
    return e ? int32_t(e->offset) : -1;
}

int32_t RwExtensionTable_SetStream(RwExtensionTable* table, uint32_t ownerId, RwExtStreamFn read,
                                   RwExtStreamFn write, RwExtSizeFn size) {
    RwExtensionEntry* e = findEntry(table, ownerId);
    if (!e) return -1;
    // Replaces all three callbacks together, so passing null for one removes it. The owner must
    // already be registered.
    e->read = read;
    e->write = write;
    e->streamSize = size;
    return int32_t(e->offset);
}

int32_t RwExtensionTable_SetAfterRead(RwExtensionTable* table, uint32_t ownerId,
                                      RwExtAfterReadFn callback) {
    RwExtensionEntry* e = findEntry(table, ownerId);
    if (!e) return -1;
    e->afterRead = callback;
    return int32_t(e->offset);
}

int32_t RwExtensionTable_SetRenderClaim(RwExtensionTable* table, uint32_t ownerId,
                                        RwExtRenderClaimFn callback) {
    RwExtensionEntry* e = findEntry(table, ownerId);
    if (!e) return -1;
    e->renderClaim = callback;
    return int32_t(e->offset);
}

RwExtensionTable* RwExtensionTable_ConstructAll(RwExtensionTable* table, void* object) {
    for (RwExtensionEntry* e = table->first; e; e = e->next) {
        if (e->construct(object, int32_t(e->offset), int32_t(e->size))) continue;
        // Undoes the blocks built before the failing one, newest first. The failing entry's own
        // destructor is not run, so a constructor that returns null must release what it had
        // acquired.
        for (RwExtensionEntry* undo = e->prev; undo; undo = undo->prev)
            undo->destruct(object, int32_t(undo->offset), int32_t(undo->size));
        return nullptr;
    }
    return table;
}

RwExtensionTable* RwExtensionTable_DestructAll(RwExtensionTable* table, void* object) {
    // Runs last to first, so a block is torn down while the blocks registered before it still
    // stand.
    for (RwExtensionEntry* e = table->last; e; e = e->prev)
        e->destruct(object, int32_t(e->offset), int32_t(e->size));
    return table;
}

RwExtensionTable* RwExtensionTable_CopyAll(RwExtensionTable* table, void* dst, const void* src) {
    // The copy callbacks' answers are ignored, so a copy that fails cannot stop the loop or be
    // seen by the caller.
    for (RwExtensionEntry* e = table->first; e; e = e->next)
        e->copy(dst, src, int32_t(e->offset), int32_t(e->size));
    return table;
}

int32_t RwExtensionTable_GetStreamSize(const RwExtensionTable* table, const void* object) {
    int32_t total = 0;
    for (const RwExtensionEntry* e = table->first; e; e = e->next) {
        if (!e->streamSize) continue;
        int32_t s = e->streamSize(object, int32_t(e->offset), int32_t(e->size));
        // Adds the 12-byte header in front of a block's data; a block reporting zero or less takes
        // no space. Blocks of 8 and 0 bytes give 20. The extension chunk's own header is left to
        // the caller, as the camera's size function does.
        if (s > 0) total += s + 12;
    }
    return total;
}

RwExtensionTable* RwExtensionTable_InvokeRenderClaim(RwExtensionTable* table, uint32_t ownerId,
                                                     void* object, uint32_t extra) {
    RwExtensionEntry* e = findEntry(table, ownerId);
    // Null stands for three cases the caller cannot tell apart: unknown owner, no callback set, or
    // a callback that declined.
    if (!e || !e->renderClaim) return nullptr;
    return e->renderClaim(object, int32_t(e->offset), int32_t(e->size), extra) ? table : nullptr;
}
