/*
 * Builds, searches and destroys sets of named entries whose type is known only through the
 * callbacks in their kind record. A chunk is read into an empty set that is already in its kind's
 * list, and entries are added one at a time until the stored count is met. The set can be
 * destroyed from the start, so a failure midway goes through the ordinary destructor.
 * RtNamedSetKind_Init has to come before reading, because the kind's list must exist.
 */
#include "engine/core/named_set.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

uint32_t objectHint(const RtNamedSetKind* kind) { return kind->ownerId | RW_HINT_OBJECT; }
uint32_t listHint(const RtNamedSetKind* kind) { return kind->ownerId | RW_HINT_GLOBAL; }

void** pointers(const RwGrowArray* array) { return static_cast<void**>(array->data); }

bool appendPointer(RwGrowArray* array, void* pointer, uint32_t hint) {
    auto* slot = static_cast<void**>(RwGrowArray_Append(array, hint));
    if (!slot) return false;
    *slot = pointer;
    return true;
}

// The last set takes the removed one's place.
void removeFromList(RtNamedSetKind* kind, const RtNamedSet* set) {
    RwGrowArray* sets = kind->sets;
    if (!sets) return;
    void** list = pointers(sets);
    for (uint32_t i = 0; i < sets->count; ++i) {
        if (list[i] == set) {
            // Order is not kept: removing A from A, B, C leaves C, B. The last set is simply
            // copied onto itself before the shrink.
            list[i] = list[sets->count - 1];
            RwGrowArray_Shrink(sets, 1);
            return;
        }
    }
}

// An empty set, already in its kind's list.
RtNamedSet* createSet(RtNamedSetKind* kind) {
    auto* set = static_cast<RtNamedSet*>(RwKernel_Malloc(sizeof(RtNamedSet), objectHint(kind)));
    if (!set) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate a named set");
        return nullptr;
    }
    set->kind = kind;
    set->entries = RwGrowArray_Create(sizeof(void*), objectHint(kind));
    // Joining the list is the last step that can fail, so the cleanup below never has to take the
    // set out of it.
    if (set->entries && appendPointer(kind->sets, set, listHint(kind))) return set;
    if (set->entries) RwGrowArray_Destroy(set->entries);
    RwKernel_Free(set);
    return nullptr;
}

// Reads one entry into the set; the set keeps the reference the reader made.
bool readOneEntry(RtNamedSet* set, RwByteStream* stream) {
    RtNamedSetKind* kind = set->kind;
    if (!RwByteStream_FindChunk(stream, kind->entryChunkType, nullptr, nullptr)) return false;
    void* entry = kind->readEntry(stream);
    if (!entry) return false;
    if (!appendPointer(set->entries, entry, objectHint(kind))) {
        // The set did not take the entry, so the reader's reference is dropped here or it would
        // leak.
        kind->release(entry);
        return false;
    }
    kind->addRef(entry);
    kind->release(entry);
    return true;
}

}  // namespace

RtNamedSetKind* RtNamedSetKind_Init(RtNamedSetKind* kind) {
    kind->sets = RwGrowArray_Create(sizeof(RtNamedSet*), listHint(kind));
    kind->current = nullptr;
    return kind->sets ? kind : nullptr;
}

int RtNamedSetKind_Term(RtNamedSetKind* kind) {
    if (kind->sets) RwGrowArray_Destroy(kind->sets);
    // With the list null, RtNamedSet_ReadChunk returns null, while RtNamedSet_Destroy still works
    // and skips the list.
    kind->sets = nullptr;
    return 1;
}

RtNamedSetKind* RtNamedSetKind_SetCurrent(RtNamedSetKind* kind, RtNamedSet* set) {
    kind->current = set;
    return kind;
}

RtNamedSet* RtNamedSetKind_GetCurrent(const RtNamedSetKind* kind) { return kind->current; }

void* RtNamedSet_Find(const RtNamedSet* set, const char* name) {
    if (!set || !name) return nullptr;
    const RtNamedSetKind* kind = set->kind;
    void** entries = pointers(set->entries);
    for (uint32_t i = 0; i < set->entries->count; ++i) {
        const char* entryName = kind->getName(entries[i]);
        // An entry without a name is passed over, so it cannot be found here.
        if (entryName && RwEngine->strings.strcmp(entryName, name) == 0) return entries[i];
    }
    return nullptr;
}

int RtNamedSet_Destroy(RtNamedSet* set) {
    if (!set) return 1;
    RtNamedSetKind* kind = set->kind;
    // Cleared so that the kind does not go on pointing at a freed set.
    if (kind->current == set) kind->current = nullptr;
    removeFromList(kind, set);
    void** entries = pointers(set->entries);
    for (uint32_t i = 0; i < set->entries->count; ++i) kind->release(entries[i]);
    RwGrowArray_Destroy(set->entries);
    RwKernel_Free(set);
    return 1;
}

RtNamedSet* RtNamedSet_ReadChunk(RtNamedSetKind* kind, RwByteStream* stream) {
    uint32_t length = 0;
    uint32_t version = 0;
    if (!kind->sets || !RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, &version)) {
        return nullptr;
    }
    // The legacy reader takes over right after the struct header, with the body still unread.
    if (version < kind->minVersion) return kind->readLegacy ? kind->readLegacy(stream) : nullptr;

    uint32_t count = 0;
    // The length check keeps the subtraction from wrapping below zero. A longer struct is
    // accepted: of 12 bytes, 4 are the count and 8 are skipped.
    if (length < sizeof count || !RwByteStream_ReadU32(stream, &count, 1) ||
        !RwByteStream_Skip(stream, length - uint32_t(sizeof count))) {
        return nullptr;
    }
    RtNamedSet* set = createSet(kind);
    if (!set) return nullptr;
    // The count is not trusted: entries are read one by one until it is reached
    // or the stream fails.
    for (uint32_t i = 0; i < count; ++i) {
        if (!readOneEntry(set, stream)) {
            RtNamedSet_Destroy(set);
            return nullptr;
        }
    }
    return set;
}
