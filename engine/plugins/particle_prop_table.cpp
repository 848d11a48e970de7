/*
 * Keeps the property tables that describe how emitter and particle records are laid out, shared
 * between users with equal layouts through reference counts. The tables form a circular singly
 * linked list whose head lives in the particle system state. Obtaining a layout searches that list
 * and builds a table only when none matches; the last release unlinks and frees it. Reading from a
 * stream checks the stored layout and then takes the same path, so a loaded table may turn out to
 * be one already in use.
 */
#include <cstddef>
#include <cstdint>

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/particle_system_state.h"

namespace {

constexpr uint32_t kPropTableHint = RW_HINT_OBJECT | RP_PARTICLE_SYS_OWNER;
// A table's four arrays must stay addressable with 32-bit record arithmetic.
constexpr int32_t kMaxCount = 0x00FFFFFF;
// Bound of a stored table's record: a few bytes of a file must not make every
// emitter or particle of its class take a gigabyte.
constexpr int64_t kMaxStoredRecord = 0x10000;

// Mixes the count with the sum of the ids: for ids 0 and 1 this is 3 * 16 | 0 | 1 << 10 = 1072.
// Layouts with the same count and sum get the same id, so it does not prove two tables equal. The
// sum is unsigned so that it may wrap.
int32_t creationId(int32_t count, const int32_t* ids) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += uint32_t(ids[i]);
    const int32_t signedSum = int32_t(sum);
    return int32_t((uint32_t((count + 1) * 16) & 0xFFFFu) | uint32_t(signedSum >> 10) |
                   (sum << 10));
}

bool sameProperties(const RpPropTable* table, int32_t count, const int32_t* ids,
                    const int32_t* sizes) {
    if (table->count != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        // Ids are looked up rather than compared by position, so a match may hold its properties
        // in another order. Sizes are compared rounded, so its rawSizes may differ from the
        // request as well.
        const int32_t index = RpPropTable_IndexOf(table, ids[i], nullptr);
        if (index < 0 || table->sizes[index] != RpParticleSys_RoundUp4(sizes[i])) return false;
    }
    return true;
}

RpPropTable* findEqual(int32_t count, const int32_t* ids, const int32_t* sizes) {
    RpPropTable* head = RpParticleSys_State().tables;
    if (!head) return nullptr;
    RpPropTable* table = head;
    do {
        if (sameProperties(table, count, ids, sizes)) return table;
        table = table->next;
    } while (table != head);
    return nullptr;
}

// The record's bytes; -1 when a size is negative.
int64_t recordBytes(int32_t count, const int32_t* sizes) {
    // The sum is 64 bits wide so that it cannot wrap: two sizes of 0x40000000 give 0x80000000,
    // which sizesFit then turns down.
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (sizes[i] < 0) return -1;
        total += RpParticleSys_RoundUp4(sizes[i]);
    }
    return total;
}

// Sizes non-negative and the record within 32-bit arithmetic.
bool sizesFit(int32_t count, const int32_t* sizes) {
    const int64_t total = recordBytes(count, sizes);
    return total >= 0 && total <= INT32_MAX;
}

// Puts the table and its four arrays into one block, each array with one entry more than count.
// Sizes of 16, 12 and 8 give offsets 0, 16 and 28, and the extra offset holds the whole record
// size, 36. The new table starts with one reference, which belongs to the caller.
RpPropTable* create(int32_t count, const int32_t* ids, const int32_t* sizes) {
    const size_t words = size_t(count + 1);
    void* raw =
        RwKernel_Malloc(sizeof(RpPropTable) + 3 + 4 * words * sizeof(int32_t), kPropTableHint);
    if (!raw) return nullptr;
    // The three spare bytes in the allocation leave room for rounding the address up to a multiple
    // of 4. The unrounded address is kept in raw, since that is the one to free.
    auto* table =
        reinterpret_cast<RpPropTable*>((reinterpret_cast<uintptr_t>(raw) + 3) & ~uintptr_t(3));
    table->raw = raw;
    table->id = creationId(count, ids);
    table->refCount = 1;
    table->count = count;
    table->ids = reinterpret_cast<int32_t*>(table + 1);
    table->offsets = table->ids + words;
    table->sizes = table->offsets + words;
    table->rawSizes = table->sizes + words;
    int32_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        table->ids[i] = ids[i];
        table->rawSizes[i] = sizes[i];
        table->sizes[i] = RpParticleSys_RoundUp4(sizes[i]);
        table->offsets[i] = offset;
        offset += table->sizes[i];
    }
    // The closing entry has id -1 and no size.
    table->ids[count] = -1;
    table->rawSizes[count] = 0;
    table->sizes[count] = 0;
    table->offsets[count] = offset;
    RpPropTable*& head = RpParticleSys_State().tables;
    if (head) {
        // Inserting behind the head keeps the ring closed without walking it.
        table->next = head->next;
        head->next = table;
    } else {
        table->next = table;
        head = table;
    }
    return table;
}

void unlink(RpPropTable* table) {
    RpPropTable*& head = RpParticleSys_State().tables;
    // The links run one way, so the predecessor is found by going once round the ring. The table
    // must be in the list, or the walk would not end.
    RpPropTable* previous = table;
    while (previous->next != table) previous = previous->next;
    // A table that is its own predecessor was the only one.
    if (previous == table) {
        head = nullptr;
        return;
    }
    previous->next = table->next;
    if (head == table) head = previous;
}

// Property 0 leads with the header of one kind, and every property the
// callbacks know is large enough for what they write into it.
bool usable(int32_t count, const int32_t* ids, const int32_t* sizes) {
    if (count < 1 || ids[0] != 0) return false;
    // The size of property 0 tells emitter tables from particle tables, and with that which
    // minimum sizes apply.
    const bool emitterTable = sizes[0] == RP_EMITTER_HEADER_BYTES;
    if (!emitterTable && sizes[0] != RP_PARTICLE_HEADER_BYTES) return false;
    for (int32_t i = 1; i < count; ++i)
        if (RpParticleSys_RoundUp4(sizes[i]) < RpParticleSys_MinPropSize(emitterTable, ids[i]))
            return false;
    const int64_t total = recordBytes(count, sizes);
    return total >= 0 && total <= kMaxStoredRecord;
}

// Emitter data older than version 3 stored the standard property 4 bytes short.
void fixOldSizes(int32_t count, const int32_t* ids, int32_t* sizes) {
    // Particle tables are left alone, since the same id number means another property there. For
    // an emitter table a stored 168 becomes 172.
    if (RpParticleSys_State().streamVersion >= 3 || sizes[0] == RP_PARTICLE_HEADER_BYTES) return;
    for (int32_t i = 0; i < count; ++i)
        if (ids[i] == rpEMITTERSTANDARD && sizes[i] <= INT32_MAX - 4) sizes[i] += 4;
}

}  // namespace

// Hands the caller one reference, whether the table was found or built, to be given back with
// RpPropTable_Release. Null means a bad count, sizes that do not fit or no memory.
RpPropTable* RpPropTable_Obtain(int32_t count, const int32_t* ids, const int32_t* sizes) {
    if (count < 0 || count > kMaxCount || !sizesFit(count, sizes)) return nullptr;
    if (RpPropTable* table = findEqual(count, ids, sizes)) {
        ++table->refCount;
        return table;
    }
    return create(count, ids, sizes);
}

int RpPropTable_Release(RpPropTable* table) {
    if (!table) return 0;
    if (--table->refCount > 0) return 1;
    // Unlinked before the hook runs, so a search can no longer return the dying table, while its
    // contents stay readable until the block is freed.
    unlink(table);
    RpParticleSysState& state = RpParticleSys_State();
    if (state.tableDestroyHook) state.tableDestroyHook(table);
    RpParticleSys_ForgetTable(table);
    RwKernel_Free(table->raw);
    return 1;
}

// Null may be passed for anything not wanted. The arrays belong to the table and last only as long
// as it does; the sizes are the rounded ones.
void RpPropTable_GetArrays(const RpPropTable* table, int32_t* count, const int32_t** ids,
                           const int32_t** offsets, const int32_t** sizes) {
    if (count) *count = table->count;
    if (ids) *ids = table->ids;
    if (offsets) *offsets = table->offsets;
    if (sizes) *sizes = table->sizes;
}

int32_t RpPropTable_IndexOf(const RpPropTable* table, int32_t id, int* found) {
    for (int32_t i = 0; i < table->count; ++i)
        if (table->ids[i] == id) {
            if (found) *found = 1;
            return i;
        }
    if (found) *found = 0;
    return -1;
}

// Absence is -1, because 0 is the valid offset of the first property.
int32_t RpEmitterClass_GetPropOffset(const RpPropTable* table, int32_t id) {
    const int32_t index = RpPropTable_IndexOf(table, id, nullptr);
    return index < 0 ? -1 : table->offsets[index];
}

// Adds no reference. Ids can coincide, in which case the first match from the head wins.
RpPropTable* RpPropTable_FindById(int32_t id) {
    RpPropTable* head = RpParticleSys_State().tables;
    if (!head) return nullptr;
    RpPropTable* table = head;
    do {
        if (table->id == id) return table;
        table = table->next;
    } while (table != head);
    return nullptr;
}

// Id and count take 8 bytes and each property 8 more, so three properties make 32.
int32_t RpPropTable_StreamSize(const RpPropTable* table) { return 8 + 8 * table->count; }

// Writes the unrounded sizes, in the order RpPropTable_StreamRead expects: id, count, ids, sizes.
RwByteStream* RpPropTable_StreamWrite(const RpPropTable* table, RwByteStream* stream) {
    const uint32_t count = uint32_t(table->count);
    if (!RwChunkHead_Write(stream, RP_CHUNK_PARTICLE_SYS,
                           uint32_t(RpPropTable_StreamSize(table))) ||
        !RwByteStream_WriteI32(stream, &table->id, 1) ||
        !RwByteStream_WriteI32(stream, &table->count, 1) ||
        !RwByteStream_WriteI32(stream, table->ids, count) ||
        !RwByteStream_WriteI32(stream, table->rawSizes, count))
        return nullptr;
    return stream;
}

RpPropTable* RpPropTable_StreamRead(RwByteStream* stream) {
    uint32_t length = 0;
    int32_t head[2];
    if (!RwByteStream_FindChunk(stream, RP_CHUNK_PARTICLE_SYS, &length, nullptr) || length < 8 ||
        !RwByteStream_ReadI32(stream, head, 2))
        return nullptr;
    const int32_t count = head[1];
    // The count is bounded before it is multiplied, so 8 * count cannot wrap, and the stream must
    // be able to deliver the data before memory is asked for.
    if (count < 1 || count > kMaxCount || length != 8 + 8 * uint32_t(count) ||
        !RwByteStream_CanDeliver(stream, 8 * uint64_t(count)))
        return nullptr;
    // One scratch block holds the ids and then the sizes; create copies both, so no table points
    // into it.
    auto* ids = reinterpret_cast<int32_t*>(RpParticleSys_Scratch(0, 8 * uint32_t(count)));
    if (!ids) return nullptr;
    int32_t* sizes = ids + count;
    if (!RwByteStream_ReadI32(stream, ids, uint32_t(count)) ||
        !RwByteStream_ReadI32(stream, sizes, uint32_t(count)))
        return nullptr;
    // Must come before usable, which has to judge the corrected sizes.
    fixOldSizes(count, ids, sizes);
    if (!usable(count, ids, sizes)) return nullptr;
    RpPropTable* table = RpPropTable_Obtain(count, ids, sizes);
    RpParticleSysState& state = RpParticleSys_State();
    if (table && state.tableReadHook) table = state.tableReadHook(table);
    // The stored id goes to the table the hook settled on, not to one it refitted.
    if (table) table->id = head[0];
    return table;
}

// Consumes the caller's reference to the old table, even when the result is null. The new table is
// obtained first because the old one's ids are still being read, and so that an unchanged layout
// survives the release.
RpPropTable* RpPropTable_Refit(RpPropTable* table, const int32_t* rawSizes) {
    RpPropTable* fitted = usable(table->count, table->ids, rawSizes)
                              ? RpPropTable_Obtain(table->count, table->ids, rawSizes)
                              : nullptr;
    RpPropTable_Release(table);
    return fitted;
}
