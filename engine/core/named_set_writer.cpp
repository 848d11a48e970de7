/*
 * Serialises a named set as one outer chunk holding an entry count and then the entries, which the
 * kind's own callbacks measure and write. The body length is computed before anything is written,
 * because the outer header comes first and carries it.
 */
#include "engine/core/named_set_writer.h"

#include "engine/core/chunk.h"
#include "engine/core/grow_array.h"
#include "engine/core/named_set.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kCountBytes = 4;

}  // namespace

uint32_t RtNamedSetKind_GetChunkSize(const RtNamedSetKind* kind, void* const* entries,
                                     uint32_t count) {
    // The set's own header is not counted. An empty set gives RW_CHUNK_HEADER_BYTES + 4;
    // streamSize must leave out an entry's header, which the loop adds.
    uint32_t size = RW_CHUNK_HEADER_BYTES + kCountBytes;
    for (uint32_t i = 0; i < count; ++i)
        size += RW_CHUNK_HEADER_BYTES + kind->streamSize(entries[i]);
    return size;
}

bool RtNamedSetKind_WriteChunk(const RtNamedSetKind* kind, void* const* entries, uint32_t count,
                               RwByteStream* stream) {
    if (!RwChunkHead_Write(stream, kind->ownerId,
                           RtNamedSetKind_GetChunkSize(kind, entries, count)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kCountBytes) ||
        !RwByteStream_WriteU32(stream, &count, 1))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!kind->writeEntry(entries[i], stream)) return false;
    return true;
}

bool RtNamedSet_WriteChunk(const RtNamedSet* set, RwByteStream* stream) {
    return RtNamedSetKind_WriteChunk(set->kind, static_cast<void* const*>(set->entries->data),
                                     set->entries->count, stream);
}
